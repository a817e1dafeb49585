#include "main/engine/clsCalculateLeafLife.h"

#include <stdexcept>

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

void clsCalculateLeafLife::CalculateDeadLAI(const DayArray<float>& GDDcum, const DayArray<float>& LAIday,
                                            float GDDLeafLife, int ToDay, int FirstDay) {
  if (FirstDay < 1 || ToDay < FirstDay || ToDay > LastDayOfYear)
    throw std::out_of_range("CalculateDeadLAI: day " + std::to_string(ToDay) +
                            " is outside the season starting on day " + std::to_string(FirstDay));
  const char* op = "CalculateDeadLAI";
  const float target = storeSingle(double(GDDcum[ToDay - 1]) - GDDLeafLife, op);
  DeadLAI = 0;
  if (target < 0) return;
  const float upper = storeSingle(double(target) + 18.0, op);
  const auto simulated = [&](int day) { return day >= FirstDay && day <= ToDay - 1; };
  // The first day whose cumulated thermal time lies in target .. target + 18
  // (both inclusive) gives the leaf area born the day before it.
  for (int j = 1; j <= LastDayOfYear; ++j) {
    const float g = simulated(j) ? GDDcum[j] : 0.0f;
    if (target <= g && g <= upper) {
      if (simulated(j - 1)) DeadLAI = LAIday[j - 1];
      return;
    }
  }
}

}  // namespace qelm::engine
