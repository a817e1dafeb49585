#pragma once
// Soil profiles typed into the soil grid, each with the one message that
// refuses it (Run and saving the configuration alike) or none. The profile
// ends at the first empty thickness; a layer below it, within the fifteen
// rows read, is refused rather than dropped, while a note below the profile
// or a row beyond the fifteen is not.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "main/window/frmMain.h"

namespace qelm::window::testing {

// A layer with its five mandatory values, the estimable ones left empty.
inline void TypeSoilLayer(frmMain& f, int row) {
  const char* cells[] = {"100", "1.4", "1.2", "30", "30"};
  for (int c = 1; c <= 5; ++c) f.sprSoilPhysics.setText(c, row, cells[c - 1]);
}

// The message for an empty thickness above a layer, in row 2.
inline const char* const kEmptyThicknessOfLayer2 =
    "Soil sheet, row 2 (layer 2), Thickness (mm) is empty: a number is needed.";

struct SoilProfile {
  const char* name;
  std::vector<int> layerRows;                            // rows typed with a whole layer
  std::vector<std::pair<int, const char*>> thicknesses;  // then these thickness texts
  int layers;                                            // the layers read when it is taken
  std::string refusal;                                   // empty when it is taken
};

inline void PrintTo(const SoilProfile& p, std::ostream* os) { *os << p.name; }

inline void TypeSoilProfile(frmMain& f, const SoilProfile& p) {
  for (int row : p.layerRows) TypeSoilLayer(f, row);
  for (auto [row, text] : p.thicknesses) f.sprSoilPhysics.setText(1, row, text);
}

inline std::vector<SoilProfile> SoilProfiles() {
  std::vector<int> sixteen;
  for (int r = 1; r <= 16; ++r) sixteen.push_back(r);
  std::vector<int> fourteenAndSixteen(sixteen.begin(), sixteen.begin() + 14);
  fourteenAndSixteen.push_back(16);
  return {
      {"EmptyThicknessAboveALayer", {1, 2, 3}, {{2, ""}}, 1, kEmptyThicknessOfLayer2},
      {"EmptyThicknessAboveALayerLowerDown",
       {1, 2, 5},
       {},
       2,
       "Soil sheet, row 3 (layer 3), Thickness (mm) is empty: a number is needed."},
      {"ProfileThatEnds", {1, 2, 3}, {}, 3, ""},
      {"NoteBelowTheProfile", {1, 2, 3}, {{5, "measured in 2024"}}, 3, ""},
      {"SixteenthRowBeyondTheRowsRead", sixteen, {}, 15, ""},
      {"GapAboveOnlyTheSixteenthRow", fourteenAndSixteen, {}, 14, ""},
  };
}

}  // namespace qelm::window::testing
