// The calibration's window adapters on the example window: the main window
// read before the calibration, the values written back into the crop boxes
// of their keys (and nothing on an error or a cancel), and an experiment's
// weather sheet read by the weather reader.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "main/calibration/tests/RecoveryChecks.h"
#include "main/window/calibration/CalibrationFromWindow.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::calibration;
using namespace qelm::calibration::testing;
using qelm::window::RunState;

namespace {

// The bundled example typed into a main window (unflooded) and read into a
// run state through the input readers.
struct ExampleWindow {
  // Members initialise in declaration order, so the scripted doubles exist before `services` is
  // taken from them, and `services` exists before the form that is built on it.
  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  qelm::window::frmMain form{services};
  std::unique_ptr<RunState> state = std::make_unique<RunState>();

  // The order matters: the window is loaded, then filled with the example and set to unflooded,
  // and only then read, so the run state holds the unflooded example.
  ExampleWindow() {
    form.load();
    qelm::window::FillExampleWindow(form);
    form.cmbFlooded.setText("Unflooded");
    qelm::window::ReadAllInputs(form, *state);
  }
};

class CalibrationsFromTheWindow : public ::testing::Test {
 protected:
  ExampleWindow example;
  // This reference into the example's state must be declared after `example` and before
  // `measured`, because the measured rows are derived from it.
  RunState& state = *example.state;
  qelm::window::frmMain& form = example.form;
  const std::vector<MeasuredRow> measured = KnownSetBiomass(state);

  CalibrationSettings RueAndLeafLife() const { return qelm::calibration::testing::RueAndLeafLife(measured); }

  // These are the example's RUE and leaf-life texts as typed, so any write-back would change at
  // least one of them.
  void ExpectCropBoxesUntouched() {
    EXPECT_EQ(form.txtRUE.text(), "2.3");
    EXPECT_EQ(form.txtLeafDuration.text(), "950");
  }
};

// Simplex is run on RUE and leaf life; each value must appear in its box in the services' number
// format, while Topt keeps its example text of 28.
TEST_F(CalibrationsFromTheWindow, FromTheWindowTheValuesReachTheCropBoxes) {
  const CalibrationResult r =
      CalibrateFromWindow(form, state, RueAndLeafLife(), Method::Simplex, Scope::MainWindowExperiment);
  ExpectRecovered(r);
  const auto& numbers = example.services.numbers;
  EXPECT_EQ(form.txtRUE.text(), numbers.formatDouble(r.values[0]));
  EXPECT_EQ(form.txtLeafDuration.text(), numbers.formatDouble(r.values[1]));
  EXPECT_EQ(form.txtTopt.text(), "28");
}

TEST_F(CalibrationsFromTheWindow, NothingBelowTheRejectionIsAnErrorAndWritesNothing) {
  CalibrationSettings s = RueAndLeafLife();
  // Both days fall before the season, so no point of either method can score below the rejection
  // value; `evaluations > 0` shows that the search ran and still failed.
  s.measuredAGB = {{2, 20.f, 1.f}, {3, 30.f, 2.f}};  // days before the season: nothing to compare
  for (Method method : {Method::Genetic, Method::Simplex}) {
    const CalibrationResult r = CalibrateFromWindow(form, state, Genetic(s, 2, 1), method, Scope::MainWindowExperiment);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("No point of the calibration scored below 1E+38"), std::string::npos) << r.error;
    EXPECT_GT(r.evaluations, 0);
  }
  ExpectCropBoxesUntouched();
}

TEST_F(CalibrationsFromTheWindow, ACancelDuringAYieldStopsWithoutWritingBack) {
  // On the third progress callback the flag is raised; `yields == 3` then proves the calibration
  // checked the flag and stopped before yielding again.
  std::atomic<bool> cancel{false};
  int yields = 0;
  CalibrationControl control;
  control.cancel = &cancel;
  control.yield = [&](const CalibrationProgress&) {
    if (++yields == 3) cancel = true;
  };
  const CalibrationResult r =
      CalibrateFromWindow(form, state, RueAndLeafLife(), Method::Simplex, Scope::MainWindowExperiment, control);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "The calibration was cancelled.");
  EXPECT_EQ(yields, 3);
  ExpectCropBoxesUntouched();
}

TEST_F(CalibrationsFromTheWindow, TheWriteBackGoesToTheBoxOfEachKey) {
  CalibrationResult r;
  r.ok = true;
  // The empty key is skipped, so its value 7 goes nowhere. `RoundToThousandths(0.0004)` gives 0,
  // shown as "0", and 812.34567 gives 812.346, shown with the comma format as "812,346". RUE has
  // no key here and keeps "2.3".
  r.keys = {"myLAIemerg", "", "myGDDLeafLife"};
  r.values = {RoundToThousandths(0.0004), 7, RoundToThousandths(812.34567)};
  ASSERT_TRUE(WriteBackCalibratedValues(form, r, qelm::platform::NumberFormat(',')));
  EXPECT_EQ(form.txtLAIemergence.text(), "0");
  EXPECT_EQ(form.txtLeafDuration.text(), "812,346");
  EXPECT_EQ(form.txtRUE.text(), "2.3");
  // A result that is not ok returns false and writes nothing, so the earlier "812,346" remains.
  r.ok = false;
  r.values = {1, 2, 3};
  EXPECT_FALSE(WriteBackCalibratedValues(form, r, qelm::platform::NumberFormat::classic()));
  EXPECT_EQ(form.txtLeafDuration.text(), "812,346");
}

TEST_F(CalibrationsFromTheWindow, AnExperimentsWeatherSheetIsReadByTheWeatherReader) {
  // Sheet 0 of the weather grid must give the same series that the input readers put into the run
  // state.
  const auto table = ReadExperimentWeather(form.sprWeather, 0, example.services);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->Rain, state.Rain);
  EXPECT_EQ(table->Tmax, state.TmaxAir);
  EXPECT_EQ(table->Rad, state.Rad);
  // An empty 8 by 400 grid yields no table and leaves a message in the scripted dialogs.
  qelm::platform::Grid empty("sprMeteoMPAC", 8, 400);
  EXPECT_FALSE(ReadExperimentWeather(empty, 0, example.services).has_value());
  EXPECT_FALSE(example.doubles.dialogs.messages.empty());
}

TEST_F(CalibrationsFromTheWindow, ARefusedSettingWritesNothingBack) {
  CalibrationSettings s = RueAndLeafLife();
  // With no measured biomass the settings are refused before any evaluation, so the count stays at
  // zero and no box changes.
  s.measuredAGB.clear();
  const CalibrationResult r = CalibrateFromWindow(form, state, s, Method::Simplex, Scope::MainWindowExperiment);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.evaluations, 0);
  ExpectCropBoxesUntouched();
}

TEST_F(CalibrationsFromTheWindow, EveryParameterHasItsCropBox) {
  // Every calibratable parameter must map to the form box whose name its `textBox` field gives.
  for (const CalibrationParameter& p : CalibrationParameters()) EXPECT_EQ(CropBoxOf(form, p).name(), p.textBox);
}

}  // namespace
