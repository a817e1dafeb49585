#pragma once
// Leaf-area forcing of one day: the leaf biomass that an observed leaf area
// index means at the day's specific leaf area, and the total, stem and
// panicle biomass rescaled so that the organ shares of the simulated state
// stay as they were.

namespace qelm::engine {

class clsForcingLAI {
 public:
  // Arguments in g/m2, except ndviLAI (m2/m2) and SLA (m2/g); DVS takes no
  // part. Returns false, and stores zeros, when the simulated state has no
  // leaf biomass to take the shares from (no run yet, or a day before
  // emergence) or the specific leaf area is not positive: such a day cannot
  // be forced. Throws qelm::NumericError when a result is not finite.
  bool NDVItoForceLAI(float ndviLAI, float AGB, float agbLeaves, float agbStems, float AGBpanicles, float DVS,
                      float SLA);

  float GetndviAGB() const { return ndviAGB; }
  float GetndviAGBleaves() const { return ndviAGBleaves; }
  float GetndviAGBstems() const { return ndviAGBstems; }
  float GetndviAGBpanicles() const { return ndviAGBpanicles; }

 private:
  float ndviAGB = 0;
  float ndviAGBleaves = 0;
  float ndviAGBstems = 0;
  float ndviAGBpanicles = 0;
};

}  // namespace qelm::engine
