#pragma once
// The run driver of the main window: the input copy from the five readers
// into the run state, and one whole simulation run (reset, daily loop, the
// two output charts, the daily report, the evaluation names).
#include <functional>

#include "main/window/readers/clsInputWeather.h"
#include "main/window/run/OptionalSteps.h"
#include "main/window/run/RunState.h"
#include "platform/chart/Chart.h"

namespace qelm::window {

class frmMain;

// What a run may call beyond the core daily loop.
struct RunHooks {
  // The optional modules of a day; the engine's (soil water balance, apex
  // temperature, blast, cold sterility) when null.
  OptionalSteps* steps = nullptr;
  // The evaluation against measured data and its fitting-grid row, called
  // when an evaluation variable is chosen.
  std::function<void()> evaluate;
};

// Reads the window through the five readers and copies their values into
// the run state. Returns AllInputsSpecified. Incomplete or unusable inputs
// (each reported in a message) leave the run state as it was but this flag.
// The weather's messages name it as `weatherName` says (clsInputWeather.h).
bool ReadAllInputs(frmMain& form, RunState& state, const char* weatherName = kOnlyWeather);

// The diseases settings as the window holds them now (the blast variety
// class saved in the diseases window, the fungicide chosen) into the run
// state.
void CopyDiseaseChoices(const frmMain& form, RunState& state);

// One whole simulation run. Returns true when the season was simulated and
// charts and report were built; false when it stopped (every stop but an
// incomplete input is reported in a message). A stopped run clears the two
// output charts, so that an earlier run's results are not taken for its own.
bool RunSimulation(frmMain& form, RunState& state, const RunHooks& hooks = {});

// The last run no longer stands for the window's inputs (a stopped run, or a
// configuration opened since): it is marked as not done, so forcing and
// evaluation ask for a run first, and the two output charts are cleared.
void ForgetRun(frmMain& form, RunState& state);

// Steps 4 to 7 of a run: the two chart tables of the run state and the two
// charts, one point per simulated day labelled with its day of year.
void FillCharts(frmMain& form, RunState& state);

// Shows a table of daily points (row 0 holds firstDay) with `columns`
// series, each point labelled with its day of year.
void ShowDailyChart(platform::Chart& chart, platform::Chart::Table data, int columns, int firstDay);

}  // namespace qelm::window
