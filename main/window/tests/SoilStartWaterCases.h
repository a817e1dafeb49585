#pragma once
// The example season on a one-layer soil (300 mm, bulk density 1.4, carbon
// 1.2, clay 20, sand 30, the rest estimated) whose water level the soil water
// balance computes, with starting waters the layer can and cannot hold.
// Estimated, that layer has residual content 0.01, field capacity 0.2786 and
// saturation 0.4346 m3/m3: its starting water, a fraction of field capacity,
// may lie between 0.0359 and 1.5599.
#include <ostream>
#include <string>
#include <vector>

#include "main/window/frmMain.h"

namespace qelm::window::testing {

inline void TypeOneLayerSoil(frmMain& f, const std::string& start) {
  f.chkSoil.setValue(1);
  const char* cells[] = {"300", "1.4", "1.2", "20", "30"};
  for (int c = 1; c <= 5; ++c) f.sprSoilPhysics.setText(c, 1, cells[c - 1]);
  f.sprSoilPhysics.setText(13, 1, start);
  f.OptionFixWlevel.setValue(false);
  f.OptionDynamicWlevel.setValue(true);
  f.txtInitialWaterLevel.setText("5");
}

struct StartWater {
  const char* name;
  std::string typed;    // the "SWCstart (mm)" cell
  std::string refusal;  // the message; empty when the value is accepted
};

inline void PrintTo(const StartWater& c, std::ostream* os) { *os << c.name; }

inline const char* kOneLayerRange =
    "\rThis layer accepts 0.036 to 1.559: from the residual water content (0.01 m3/m3, 3 mm) to saturation "
    "(0.435 m3/m3, 130.4 mm).";

inline std::string StartWaterRefusal(const std::string& typed, const std::string& effect) {
  return "Soil layer 1: the starting water \"SWCstart (mm)\" is " + typed +
         ", which this layer cannot hold.\rThe value is a fraction of the layer's field capacity, not millimetres "
         "(1, or an empty cell: at field capacity, 0.279 m3/m3 or 83.58 mm here); " +
         effect + kOneLayerRange;
}

inline std::vector<StartWater> StartWaterCases() {
  return {
      {"Empty", "", ""},
      {"FieldCapacity", "1", ""},
      {"LowestShown", "0.036", ""},
      {"HighestShown", "1.559", ""},
      {"Hundred", "100",
       StartWaterRefusal("100", "100 would put 8358 mm of water into this 300 mm layer, above saturation (130.4 mm).")},
      {"JustAboveSaturation", "1.56",
       StartWaterRefusal("1.56",
                         "1.56 would put 130.39 mm of water into this 300 mm layer, above saturation (130.38 mm).")},
      {"BelowResidual", "0.035",
       StartWaterRefusal("0.035",
                         "0.035 would leave 2.925 mm of water in this 300 mm layer, below the residual water content "
                         "(3 mm).")},
      {"Negative", "-0.5", StartWaterRefusal("-0.5", "a fraction cannot be negative.")},
      // Amounts beyond a double's range, and below its plain digits, are
      // still written as numbers.
      {"Huge", "1e200",
       StartWaterRefusal(
           "1e+200", "1e+200 would put 8.358e+201 mm of water into this 300 mm layer, above saturation (130.4 mm).")},
      {"Largest", "1e308",
       StartWaterRefusal(
           "1e+308", "1e+308 would put 8.358e+309 mm of water into this 300 mm layer, above saturation (130.4 mm).")},
      {"Tiny", "1e-300",
       StartWaterRefusal("1e-300",
                         "1e-300 would leave 8.358e-299 mm of water in this 300 mm layer, below the residual water "
                         "content (3 mm).")},
  };
}

}  // namespace qelm::window::testing
