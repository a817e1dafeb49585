// The two calibration set-up windows: their design state, the simplex
// switch, the parameter lists, the default ranges, "New" and the workbook
// pickers of the data sets.
#include <gtest/gtest.h>

#include "main/calibration/CalibrationParameters.h"
#include "main/window/calibration/tests/CalWindowFixture.h"

using namespace qelm::calwindow;
using namespace qelm::platform;

namespace {

using SetupWindowTest = qelm::calwindow::testing::CalWindowTest;

// The lists offer the calibration's parameters in its order (their labels
// are pinned in the calibration's own tests).
std::vector<std::string> ParameterLabels() {
  // Collects the labels in the calibration's own order; the list test compares whole vectors, so
  // both order and count must match.
  std::vector<std::string> labels;
  for (const auto& p : qelm::calibration::CalibrationParameters()) labels.emplace_back(p.label);
  return labels;
}

}  // namespace

// Neither simplex type is chosen at start-up, so every genetic box and every initial box stays
// disabled until a choice is clicked.
TEST_F(SetupWindowTest, SingleExperimentWindowStartsAsDesigned) {
  EXPECT_EQ(single.caption(), "QELM - Automatic Calibration");
  EXPECT_FALSE(single.standardChosen());
  EXPECT_FALSE(single.geneticChosen());
  // Holds the six genetic defaults by position, so kGeneticSettings must not exceed six for this
  // loop.
  const char* genetic[] = {"100", "1000", "3", "0.5", "1.5", "0.1"};
  for (int i = 0; i < kGeneticSettings; ++i) {
    EXPECT_EQ(single.txtGeneticInputs(i).text(), genetic[i]);
    EXPECT_FALSE(single.txtGeneticInputs(i).enabled());
  }
  EXPECT_EQ(single.lblGeneticInputs(kIterationIncrease).caption(), "% iteration increase each step");
  for (TextBox* box : {&single.txtIni1, &single.txtIni2, &single.txtIni3}) {
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(box->enabled());
  }
  EXPECT_FALSE(single.fraSingleSimplex.enabled());
  EXPECT_FALSE(single.fraGeneticSimplex.enabled());
  // The objective combo shows its first item, and its item list is pinned in order.
  EXPECT_EQ(single.cmbObjFunction.text(), "RRMSE");
  EXPECT_EQ(single.cmbObjFunction.items(), (std::vector<std::string>{"RRMSE", "RRMSE + CV on Last Point"}));
  EXPECT_TRUE(single.optAutoCal1.value());
  EXPECT_FALSE(single.optAutoCal2.value());
  EXPECT_EQ(single.txtAutoCalAGBweight.text(), "0.5");
  EXPECT_EQ(single.txtAutoCalLAIweight.text(), "0.5");
  // The parameter lists start empty because they are filled only when FillParameterLists is
  // called.
  for (int i = 0; i < kParameterSlots; ++i) {
    EXPECT_TRUE(single.cmbAutoCalParam(i).items().empty());
    EXPECT_EQ(single.txtParamMin(i).text(), "");
  }
  // Collects the button keys in toolbar order; later tests click "New" by this key.
  std::vector<std::string> keys;
  for (const auto& b : single.Toolbar1.buttons()) keys.push_back(b.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Open", "Save", "New"}));
}

// In the multi-experiment window the second calibration option and both weights are disabled, so
// only the first option can be used.
TEST_F(SetupWindowTest, MultiExperimentWindowEvaluatesBiomassOnly) {
  EXPECT_EQ(multi.caption(), "Multi-Point Automatic Calibration");
  EXPECT_FALSE(multi.optAutoCal2.enabled());
  EXPECT_FALSE(multi.optAutoCal2.value());
  EXPECT_FALSE(multi.txtAutoCalAGBweight.enabled());
  EXPECT_FALSE(multi.txtAutoCalLAIweight.enabled());
  EXPECT_EQ(multi.SSTab1.captions(),
            (std::vector<std::string>{"Data sets (max 5) definition", "&Meteorological data", "Measured data"}));
  // Labels number the data sets from one, so k = 0 reads "1.", and a last data row of 0 means the
  // grid holds no data.
  for (int k = 0; k < kDataSets; ++k) {
    EXPECT_EQ(multi.lblDataSet(k).caption(), std::to_string(k + 1) + ".");
    EXPECT_EQ(multi.txtMeteoMPAC(k).text(), "");
    EXPECT_EQ(multi.sprMeteoMPAC(k).lastDataRow(), 0);
  }
  EXPECT_EQ(multi.Toolbar1.buttons()[2].tooltip, "Reset all");
}

// Clicking choice 0 enables the standard frame and its initial boxes; clicking choice 1 afterwards
// disables them again and enables the genetic frame, so the two choices exclude each other.
TEST_F(SetupWindowTest, SimplexChoiceSwitchesTheSettingsFrames) {
  single.chkGeneticOrNot(0).click();
  EXPECT_TRUE(single.txtIni1.enabled());
  EXPECT_TRUE(single.fraSingleSimplex.enabled());
  EXPECT_FALSE(single.txtGeneticInputs(0).enabled());
  single.chkGeneticOrNot(1).click();
  EXPECT_FALSE(single.standardChosen());
  EXPECT_FALSE(single.txtIni3.enabled());
  EXPECT_TRUE(single.lblGeneticInputs(5).enabled());
  EXPECT_TRUE(single.fraGeneticSimplex.enabled());
}

// Filling twice checks that a refill replaces the items instead of appending a second copy to each
// slot.
TEST_F(SetupWindowTest, ParameterListsHoldTheEightNamesOnceWhateverTheRequests) {
  single.FillParameterLists();
  single.FillParameterLists();
  for (int i = 0; i < kParameterSlots; ++i) EXPECT_EQ(single.cmbAutoCalParam(i).items(), ParameterLabels());
}

TEST_F(SetupWindowTest, DefaultRangesFollowTheExactNames) {
  struct Case {
    std::string choice, min, max;
  };
  // Only exact, case-sensitive labels get default ranges: "rue", a longer wording and an empty
  // choice all leave both boxes at "kept".
  const Case cases[] = {{"RUE", "1.5", "4"},
                        {"Leaf Life", "500", "1200"},
                        {"Initial LAI", "0.001", "0.1"},
                        {"Initial partition to leaves", "0.4", "0.95"},
                        {"rue", "kept", "kept"},
                        {"Initial partitioning to leaves", "kept", "kept"},
                        {"", "kept", "kept"}};
  for (const auto& c : cases) {
    single.cmbAutoCalParam(1).setText(c.choice);
    // Both boxes are reset to "kept" before each click, so values left by the previous case cannot
    // make this case pass.
    single.txtParamMin(1).setText("kept");
    single.txtParamMax(1).setText("kept");
    single.cmdImportRanges.click();
    // Streaming the choice names the failing case in the test output.
    EXPECT_EQ(single.txtParamMin(1).text(), c.min) << c.choice;
    EXPECT_EQ(single.txtParamMax(1).text(), c.max) << c.choice;
  }
}

// "New" once put the last objective value into the objective's text.
TEST_F(SetupWindowTest, NewPutsTheFirstObjectiveBackNotTheLastValue) {
  // Every field kind is moved off its start-up value, so the checks below can show each one
  // returned to that value.
  single.cmbObjFunction.pick(1);
  single.txtRRMSE.setText("17.2388");
  single.txtRRMSELAI.setText("3.5");
  single.optAutoCal2.click();
  single.txtAutoCalAGBweight.setText("0.7");
  single.cmbAutoCalParam(0).setText("RUE");
  single.txtParamMax(2).setText("9");
  single.txtIni2.setText("3");
  single.chkGeneticOrNot(1).click();
  single.txtGeneticInputs(0).setText("7");
  single.Toolbar1.clickButton("New");
  EXPECT_EQ(single.cmbObjFunction.text(), "RRMSE");
  EXPECT_EQ(single.txtRRMSE.text(), "");
  EXPECT_EQ(single.txtRRMSELAI.text(), "");
  EXPECT_TRUE(single.optAutoCal1.value());
  EXPECT_FALSE(single.optAutoCal2.value());
  EXPECT_EQ(single.txtAutoCalAGBweight.text(), "0.5");
  EXPECT_EQ(single.cmbAutoCalParam(0).text(), "");
  EXPECT_EQ(single.txtParamMax(2).text(), "");
  EXPECT_EQ(single.txtIni2.text(), "");
  // The simplex choice and the genetic settings stay.
  EXPECT_TRUE(single.geneticChosen());
  EXPECT_EQ(single.txtGeneticInputs(0).text(), "7");
}

// In the multi-experiment window "New" clears the dates, the biomass objective boxes and the
// grids, but keeps the leaf-area objective boxes and the chosen objective function.
TEST_F(SetupWindowTest, NewEmptiesTheDataSetsButKeepsTheLeafAreaObjectives) {
  multi.txtInitialDate(0).setText("120");
  multi.txtRRMSE(3).setText("12.5");
  multi.txtRRMSELAI(3).setText("4.5");
  multi.sprMeteoMPAC(2).setText(1, 2, "5");
  multi.cmbObjFunction.pick(1);
  multi.Toolbar1.clickButton("New");
  EXPECT_EQ(multi.txtInitialDate(0).text(), "");
  EXPECT_EQ(multi.txtRRMSE(3).text(), "");
  EXPECT_EQ(multi.txtRRMSELAI(3).text(), "4.5");
  EXPECT_EQ(multi.sprMeteoMPAC(2).text(1, 2), "");
  EXPECT_EQ(multi.cmbObjFunction.text(), "RRMSE + CV on Last Point");
}

TEST_F(SetupWindowTest, AWorkbookPickNamesTheFileOnlyWhenItsSheetIsIn) {
  // The CSV has a header and two data rows, and it is queued as the dialog's answer before the
  // button is clicked.
  const std::string file = path("agb.csv");
  writeText(file, "DOY,AGB\n130,1.25\n140,2.5\n");
  doubles.dialogs.chooseFile(file);
  multi.cmdAGBselectMPAC(1).click();
  EXPECT_EQ(multi.txtAGBMeasuredMPAC(1).text(), file);
  // "2.5" appears only in the file's second data row, so this cell proves the file was read into
  // the grid.
  EXPECT_EQ(multi.sprAGBmeasuredMPAC(1).text(2, 3), "2.5");
  // Asserting first stops the test before back() could read an empty record.
  ASSERT_FALSE(doubles.dialogs.files.empty());
  EXPECT_EQ(doubles.dialogs.files.back().title, "QELM - Open a AGB data file (MPAC) file");
}

// A cancelled pick once left the dialog's pattern in the name box, and the
// data set then counted as present.
TEST_F(SetupWindowTest, ACancelledWorkbookPickLeavesTheNameBoxAsItWas) {
  // Both an empty box and a box holding an earlier name must come through a cancel unchanged.
  for (const char* before : {"", "earlier.xlsx"}) {
    multi.txtMeteoMPAC(0).setText(before);
    doubles.dialogs.cancelFile();
    multi.cmdSelectMeteoMPAC(0).click();
    EXPECT_EQ(multi.txtMeteoMPAC(0).text(), before);
  }
  // A file that is not there is reported and not named either.
  doubles.dialogs.chooseFile(path("missing.xlsx"));
  // Clearing the box first means a stale name cannot satisfy the check below.
  multi.txtMeteoMPAC(0).setText("");
  multi.cmdSelectMeteoMPAC(0).click();
  EXPECT_EQ(multi.txtMeteoMPAC(0).text(), "");
  // The message is compared word for word as the window shows it.
  EXPECT_EQ(messages().back(), "File not exit");
}
