#pragma once
// Leaf area that dies today because it has lived one leaf life span in
// thermal time.
#include "main/engine/DayArray.h"

namespace qelm::engine {

class clsCalculateLeafLife {
 public:
  // GDDcum and LAIday are the season's day arrays of cumulated thermal time
  // and new leaf area. Only the days FirstDay .. ToDay - 1 (the days of this
  // season already simulated) are searched; every other slot counts as 0, as
  // in a freshly started program, so values another pass left there never
  // decide today's dead leaf area. Throws std::out_of_range unless
  // 1 <= FirstDay <= ToDay <= 365.
  void CalculateDeadLAI(const DayArray<float>& GDDcum, const DayArray<float>& LAIday, float GDDLeafLife, int ToDay,
                        int FirstDay);

  float GetDeadLAI() const { return DeadLAI; }

 private:
  float DeadLAI = 0;
};

}  // namespace qelm::engine
