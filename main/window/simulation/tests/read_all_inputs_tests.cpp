/*
 * Checks that ReadAllInputs copies every input of the window into the run state. It checks the
 * returned flag and AllInputsSpecified, and how soil layers travel as decimal texts and are
 * emptied when soil simulation is off. It also checks that a failed read changes nothing but the
 * flag. Bad crop values, a broken weather grid or unusable soil layers each stop the copy with one
 * message, read from the dialog double. The fixture's defaults (season 120 to 300, RUE 2.3 and so
 * on) are the values expected below.
 */
#include "main/window/simulation/Simulation.h"
#include "main/window/simulation/tests/SeasonFixture.h"

using namespace qelm::window;
using qelm::window::testing::SeasonTest;

namespace {

using ReadAllInputsTest = SeasonTest;

// Fixture defaults plus three edits: the ask save option, one blast treatment on day 180, and a
// variety class and product.
TEST_F(ReadAllInputsTest, CopiesEveryReaderIntoTheRunState) {
  // The ask option arrives as OptReportFile 1.
  form.optReportAsk.setValue(true);
  form.sprBlastTreatment.setText(1, 1, "180");
  // The caption is copied as text, so "3" stays the string "3".
  form.TempLong.setCaption("3");
  form.cmbBlastProduct.setText("Beam (tricyclazole)");
  ASSERT_TRUE(ReadAllInputs(form, state));
  EXPECT_EQ(state.BlastVarietyClass, "3");
  EXPECT_EQ(state.BlastProduct, "Beam (tricyclazole)");
  EXPECT_TRUE(state.AllInputsSpecified);
  EXPECT_EQ(state.InitialDate, 120);
  EXPECT_EQ(state.FinalDate, 300);
  EXPECT_EQ(state.OptReportFile, 1);
  EXPECT_EQ(state.RUE, 2.3f);
  EXPECT_EQ(state.C, 1.8f);
  EXPECT_EQ(state.SenDuration, 1);
  EXPECT_EQ(state.SterilityActive, 1);
  EXPECT_EQ(state.SowingDate, 120);
  EXPECT_EQ(state.Flooded, 1);
  EXPECT_EQ(state.WaterLevel, 10.0f);
  EXPECT_EQ(state.Latitude, 45.2f);
  // The single treatment row gives one treatment. The fixture makes its window end on day 201.
  ASSERT_EQ(state.NumBeamDOY, 1);
  EXPECT_EQ(state.NoBlastWindowsEnd[1], 201);
  EXPECT_EQ(state.WinputH[50], 0.0);
  // The weather grid's row 201 holds day 200, one below because row 1 holds the titles. Column 3
  // is the maximum temperature.
  const auto tmax = form.sprWeather.value(3, 201);
  EXPECT_EQ(state.Tmax[200], static_cast<float>(*tmax));
  // The air maximum is the same value as the maximum read from the weather.
  EXPECT_EQ(state.TmaxAir[200], state.Tmax[200]);
  EXPECT_EQ(state.RHmax[200], 100.0f);
  // Soil simulation off: a fresh soil reader, no layers.
  EXPECT_EQ(state.NLayers, 0);
  EXPECT_FALSE(state.SoilCorrectlyOpen);
  // Layers are indexed from 1, so a size of 1 means only the unused slot 0 and no layer.
  EXPECT_EQ(state.Thickness.size(), 1u);
}

// Soil values are kept as the texts typed: "1.45" stays "1.45" and is not parsed to a float.
TEST_F(ReadAllInputsTest, SoilLayersTravelAsDecimalTexts) {
  form.chkSoil.setValue(1);
  // One layer over nine columns, with columns 6 to 8 left empty.
  const char* row[] = {"100", "1.45", "1.2", "30", "30", "", "", "", "0.35"};
  for (int c = 1; c <= 9; ++c) form.sprSoilPhysics.setText(c, 1, row[c - 1]);
  ASSERT_TRUE(ReadAllInputs(form, state));
  EXPECT_TRUE(state.SoilCorrectlyOpen);
  ASSERT_EQ(state.NLayers, 1);
  EXPECT_EQ(state.BulkDensity[1], "1.45");
  // Alpha, not typed in the row, arrives as "-1".
  EXPECT_EQ(state.Alpha[1], "-1");
  EXPECT_EQ(state.FieldCapacity[1], "0.35");
}

// A read with soil on fills two layers. A later read with soil off must drop them rather than keep
// the earlier read's values.
TEST_F(ReadAllInputsTest, SoilSimulationOffEmptiesTheLayersOfAnEarlierRead) {
  form.chkSoil.setValue(1);
  for (int l = 1; l <= 2; ++l) {
    const char* row[] = {"100", "1.45", "1.2", "30", "30"};
    for (int c = 1; c <= 5; ++c) form.sprSoilPhysics.setText(c, l, row[c - 1]);
  }
  ASSERT_TRUE(ReadAllInputs(form, state));
  ASSERT_EQ(state.NLayers, 2);
  ASSERT_TRUE(state.SoilCorrectlyOpen);
  form.chkSoil.setValue(0);
  ASSERT_TRUE(ReadAllInputs(form, state));
  EXPECT_EQ(state.NLayers, 0);
  EXPECT_FALSE(state.SoilCorrectlyOpen);
  // Each soil column goes back to one empty text, the same single-slot shape as a fresh reader.
  for (const auto* layers : state.SoilColumns()) EXPECT_EQ(*layers, std::vector<std::string>{""});
}

// Once a valid read has been done, a read with a missing initial date fails. Day 150's rain,
// changed to 999 in row 151, must not reach the state. Only AllInputsSpecified changes.
TEST_F(ReadAllInputsTest, IncompleteInputsChangeNothingButTheFlag) {
  ASSERT_TRUE(ReadAllInputs(form, state));
  const float rain = state.Rain[150];
  form.txtInitialDate.setText("");
  form.sprWeather.setNumber(2, 151, 999);
  EXPECT_FALSE(ReadAllInputs(form, state));
  EXPECT_FALSE(state.AllInputsSpecified);
  EXPECT_EQ(state.Rain[150], rain);
  EXPECT_EQ(state.InitialDate, 120);
}

// Each bad crop value gives exactly one message: the common heading, a "\r", then a line naming
// the field by its label.
TEST_F(ReadAllInputsTest, CropValuesTheModelCannotUseAreRefusedByName) {
  const struct {
    TextBox* box;
    const char* text;
    const char* line;
  } cases[] = {
      {&form.txtTSUM2, "0", "GDDs flowering - maturity (°C-days) must be greater than 0."},
      {&form.txtTopt, "12",
       "Optimum T for biomass accumulation (°C) must be greater than Base T for biomass "
       "accumulation (°C)."},
      {&form.txtTmax, "28",
       "Maximum T for biomass accumulation (°C) must be greater than Optimum T for biomass "
       "accumulation (°C)."},
      {&form.txtRUE, "fast", "Radiation use efficiency (g/MJ) holds \"fast\", which is not a number."},
  };
  for (const auto& k : cases) {
    // Clears the message double so each case is counted alone.
    doubles.dialogs.messages.clear();
    const std::string kept = k.box->text();
    k.box->setText(k.text);
    EXPECT_FALSE(ReadAllInputs(form, state)) << k.text;
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], std::string("The crop parameters cannot be simulated:\r") + k.line);
    // The refused text stays in the box, so the user sees what was refused.
    EXPECT_EQ(k.box->text(), k.text);
    // Restores the good value, so the next case fails only on its own field.
    k.box->setText(kept);
  }
}

TEST_F(ReadAllInputsTest, BlastNeedsATilleringLeafArea) {
  // Growth needs one too, so the one message names the field, blast or not.
  form.txtSLA035.setText("0");
  // Runs with blast on and then off: the same single message either way.
  for (int blast : {1, 0}) {
    doubles.dialogs.messages.clear();
    form.chkDiseases.setValue(blast);
    EXPECT_FALSE(ReadAllInputs(form, state));
    EXPECT_EQ(messages(), std::vector<std::string>{"The crop parameters cannot be simulated:\rSpecific leaf area end "
                                                   "tillering (m2/kg) must be greater than 0."});
  }
  // A positive value lets the read succeed, so the zero alone caused the refusals above.
  form.txtSLA035.setText("18");
  EXPECT_TRUE(ReadAllInputs(form, state));
}

// An empty weather grid stops the read with the one weather message and no crop or soil message.
TEST_F(ReadAllInputsTest, AWeatherFailureStopsTheInputCopy) {
  form.ClearWeatherGrid();
  EXPECT_FALSE(ReadAllInputs(form, state));
  EXPECT_EQ(messages(), std::vector<std::string>{"I notice something wrong with your weather file..."});
}

TEST_F(ReadAllInputsTest, UnusableSoilLayersStopTheInputCopy) {
  form.chkSoil.setValue(1);
  // Column 4 is Clay (%); its text "thirty" is the one unusable value.
  const char* row[] = {"100", "1.45", "1.2", "thirty", "30"};
  for (int c = 1; c <= 5; ++c) form.sprSoilPhysics.setText(c, 1, row[c - 1]);
  EXPECT_FALSE(ReadAllInputs(form, state));
  // The message names the sheet row, the layer, the column's title and the text it holds.
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Soil sheet, row 1 (layer 1), Clay (%) holds \"thirty\", which is not a number."});
}

}  // namespace
