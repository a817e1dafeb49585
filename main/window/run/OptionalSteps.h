#pragma once
// The optional modules of a day (dynamic water balance, floodwater
// temperature at the apex, blast, cold sterility). The daily loop decides
// when each runs and calls it at its place in the day; an implementation
// creates its engine objects in StartPass and writes its results into the
// run state. The base class does nothing: with it the loop runs the core
// steps alone. EngineOptionalSteps is the implementation every pass uses
// unless its caller hands the loop other steps.
#include "main/window/run/RunState.h"

namespace qelm::window {

class OptionalSteps {
 public:
  virtual ~OptionalSteps() = default;

  // Pass start: create the modules' objects and initialise the soil layers.
  virtual void StartPass(RunState&) {}

  // Day step 2, flooded field with a dynamic level and soil simulation on:
  // sets DailyWaterLevel[day]. Returning false ends the pass at once.
  virtual bool DynamicWaterBalance(RunState&, int /*day*/) { return true; }

  // Day step 3, flooded field whose apex was under water yesterday: may write
  // the floodwater temperatures over Tmax[day] and Tmin[day].
  virtual void ApexTemperature(RunState&, int /*day*/) {}

  // Day step 4, from the second simulated day when blast simulation is on.
  virtual void Blast(RunState&, int /*day*/) {}

  // Inside day step 9, after AGBday[day] is stored, when Infection = 1.
  virtual void BlastGrowthReduction(RunState&, int /*day*/) {}

  // Day step 10, when 0.6 <= DVS[day] <= 0.9 and SterilityActive = 1.
  virtual void ColdSterility(RunState&, int /*day*/) {}

  // Inside day step 12, after the dead leaf area is settled, when Infection = 1.
  virtual void BlastSenescence(RunState&, int /*day*/, float& /*DeadLAIday*/) {}
};

}  // namespace qelm::window
