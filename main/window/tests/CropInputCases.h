/*
 * Gives a table of crop values that the model refuses, as ImpossibleInput cases. Each case has a
 * test name, a function that types into a frmMain, and the one message expected. The run tests
 * feed the table to a parameterized suite that types a case, runs the season and compares the only
 * message. Most cases are built from two helpers: one turns a pointer to a TextBox member and a
 * text into a typing function, and the other adds the common heading. The helper typing function
 * changes only that one box, so every other input keeps the fixture's valid value and each case
 * fails on one field.
 */
#pragma once
// Crop values typed into the example window that no season can use, each
// with the one message that refuses it, for the window and the batch alike.
#include <string>
#include <vector>

#include "main/window/tests/SeasonInputCases.h"

namespace qelm::window::testing {

// Builds a fresh vector on each call. The case names must stay unique and usable as test names.
inline std::vector<ImpossibleInput> UnusableCropInputs() {
  // The member pointer and text are captured by value, so the returned function can be called
  // after this helper's scope has ended.
  const auto typed = [](TextBox frmMain::*box, const char* text) {
    return [=](frmMain& f) { (f.*box).setText(text); };
  };
  // Every crop refusal starts with the same heading, then "\r", then the line that names the
  // field.
  const auto refused = [](const std::string& line) { return "The crop parameters cannot be simulated:\r" + line; };
  return {
      {"NegativeLeafAreaAtEmergence", typed(&frmMain::txtLAIemergence, "-0.001"),
       refused("Leaf area index at emergence (m2/m2) must be greater than 0.")},
      {"NegativeRadiationUseEfficiency", typed(&frmMain::txtRUE, "-1"),
       refused("Radiation use efficiency (g/MJ) must be greater than 0.")},
      {"NoExtinction", typed(&frmMain::txtK, "0"),
       refused("Extinction coefficient for solar radiation must be greater than 0.")},
      {"NegativeLeafAreaPerMassAtEmergence", typed(&frmMain::txtSLA0, "-5"),
       refused("Specific leaf area at emergence (m2/kg) must be greater than 0.")},
      {"NoLeafAreaPerMassAtTillering", typed(&frmMain::txtSLA035, "0"),
       refused("Specific leaf area end tillering (m2/kg) must be greater than 0.")},
      {"NegativeLeafLife", typed(&frmMain::txtLeafDuration, "-700"),
       refused("Leaf life (°C-days) must be greater than 0.")},
      {"MoreThanAllBiomassToLeaves", typed(&frmMain::txtRipL0, "1.2"),
       refused("Fraction of biomass partitioned to leaves at emergence must not be greater than 1.")},
      {"NegativePanicleHeight", typed(&frmMain::txtPanicleHeight, "-1"),
       refused("Maximum panicle height (cm) must not be negative.")},
      {"HarvestAtEmergence", typed(&frmMain::txtDVSEND, "0"),
       refused("Development stage at harvest must be greater than 0.")},
      {"NegativeThermalTimeToEmergence", typed(&frmMain::txtTSUMEM, "-1"),
       refused("GDDs to reach emergence (°C-days) must not be negative.")},
      {"CutOffBelowBaseBeforeEmergence", typed(&frmMain::txtTcutoff, "10"),
       refused("Maximum T before emergence (°C) must be greater than Base T before emergence (°C).")},
      // The soil water balance takes transpiration and evaporation from the
      // crop coefficient: a negative one would add water.
      {"NegativeCropCoefficientUnderTheSoilWaterBalance",
       [](frmMain& f) {
         // The refusal applies when the soil water balance computes the level, so the form first
         // has every module typed in.
         TypeEveryModule(f);
         f.txtKcFullCanopy.setText("-1");
       },
       refused("kc full canopy must not be negative when the soil water balance computes the water level.")},
      {"ValueBeyondTheRangeOfACropValue", typed(&frmMain::txtRUE, "1e39"),
       refused("Radiation use efficiency (g/MJ) holds \"1e39\", which is beyond the range a value can hold (from "
               "-3.4E+38 to 3.4E+38).")},
  };
}

}  // namespace qelm::window::testing
