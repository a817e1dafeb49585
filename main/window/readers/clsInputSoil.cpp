#include "main/window/readers/clsInputSoil.h"

#include "main/engine/Soil.h"
#include "main/window/GridTitles.h"
#include "main/window/Utilities.h"
#include "main/window/frmMain.h"
#include "main/window/readers/FieldNumbers.h"

namespace qelm::window {

namespace {

// Where a soil value sits, as the user finds it: the sheet, the row (one
// layer a row) and the column's title.
std::string SoilCellName(int row, int col) {
  return "Soil sheet, row " + std::to_string(row) + " (layer " + std::to_string(row) + "), " + kSoilTitles[col - 1];
}

}  // namespace

std::optional<std::string> SoilLayerGapProblem(const platform::Grid& grid) {
  const int layers = CountFilledRows(grid, clsInputSoil::kMaxLayers);
  for (int r = layers + 2; r <= clsInputSoil::kMaxLayers; ++r)
    if (grid.numberFormat().isNumberText(grid.text(1, r)))
      return readers::NotANumberMessage(SoilCellName(layers + 1, 1), grid.text(1, layers + 1));
  return std::nullopt;
}

bool clsInputSoil::ReadLayer(int l) {
  const Grid& g = form_.sprSoilPhysics;
  readers::FieldNumbers numbers(form_.services().numbers);
  for (int c = 1; c <= 13; ++c) {
    const std::string text = g.text(c, l);
    double value = -1;  // an empty estimable cell asks for an estimate
    if (c <= 5 || !text.empty()) {
      const auto v = numbers.real(text, SoilCellName(l, c));
      if (!v) {
        form_.services().dialogs.show(numbers.lastProblem());
        return false;
      }
      value = *v;
    }
    tables_[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(l)] = value;
  }
  const engine::SoilLayerInput in{
      GetThickness(l), GetBulkDensity(l),   GetCarbon(l),       GetClay(l), GetSand(l), GetAlpha(l),     Getn(l),
      GetSWCres(l),    GetFieldCapacity(l), GetWiltingPoint(l), GetSat(l),  GetSatK(l), GetSWCstartmm(l)};
  if (auto problem = engine::Soil::validateInputLayer(l, in, form_.services().numbers.decimalSeparator())) {
    form_.services().dialogs.show(*problem);
    return false;
  }
  return true;
}

void clsInputSoil::ReadSoilData() {
  const Grid& g = form_.sprSoilPhysics;
  SoilCorrectlyOpen_ = true;
  valuesInvalid_ = false;
  if (g.text(1, 1).empty()) {
    form_.services().dialogs.show(platform::joinLines(
        {"I notice something wrong with your soil file...",
         SoilCellName(1, 1) + " is empty: the profile needs at least one layer, with its coloured cells filled in."}));
    SoilCorrectlyOpen_ = false;
    return;
  }
  NLayers_ = CountFilledRows(g, kMaxLayers);
  // Row by row: the layers above an empty thickness first, then the gap.
  bool readable = true;
  for (int l = 1; l <= NLayers_ && readable; ++l) readable = ReadLayer(l);
  if (readable)
    if (auto gap = SoilLayerGapProblem(g)) {
      form_.services().dialogs.show(*gap);
      readable = false;
    }
  if (!readable) {
    SoilCorrectlyOpen_ = false;
    valuesInvalid_ = true;
  }
}

}  // namespace qelm::window
