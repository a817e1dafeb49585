#pragma once
// Soil reader: one layer per row of the soil grid (at most 15), 13 values a
// layer; an empty cell among the estimable columns 6 to 13 is handed on as
// -1 (estimate it). An empty grid, a text that is not a number, a layer
// the soil profile cannot use or an empty thickness above a layer gets a
// message and clears the flag.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/grid/Grid.h"

namespace qelm::window {

class frmMain;

// The profile ends at the first row whose thickness is empty. When a row
// below it (within the rows read) holds a layer, a number in its thickness
// column in the grid's number format, that layer would be dropped without a
// word: the refusal naming the empty thickness, as an empty value of a layer
// is named. Nothing when the profile simply ends, or when only notes (texts
// that are not numbers) lie below it. Run and saving the configuration both
// refuse such a grid.
std::optional<std::string> SoilLayerGapProblem(const platform::Grid& grid);

class clsInputSoil {
 public:
  static constexpr int kMaxLayers = 15;
  using LayerTable = std::array<double, kMaxLayers + 1>;  // slot 0 unused

  explicit clsInputSoil(frmMain& form) : form_(form) {}

  void ReadSoilData();

  std::int32_t GetNLayers() const { return NLayers_; }
  double GetThickness(int l) const { return at(0, l); }
  double GetBulkDensity(int l) const { return at(1, l); }
  double GetCarbon(int l) const { return at(2, l); }
  double GetClay(int l) const { return at(3, l); }
  double GetSand(int l) const { return at(4, l); }
  double GetAlpha(int l) const { return at(5, l); }
  double Getn(int l) const { return at(6, l); }
  double GetSWCres(int l) const { return at(7, l); }
  double GetFieldCapacity(int l) const { return at(8, l); }
  double GetWiltingPoint(int l) const { return at(9, l); }
  double GetSat(int l) const { return at(10, l); }
  double GetSatK(int l) const { return at(11, l); }
  double GetSWCstartmm(int l) const { return at(12, l); }
  // Any of the above by its column of the grid (0 thickness to 12 starting
  // water), as the run state keeps them.
  static constexpr int kColumns = 13;
  double GetColumn(int column, int l) const { return at(column, l); }
  bool GetSoilCorrectlyOpen() const { return SoilCorrectlyOpen_; }
  // True when a layer holds a value that is not a number or that the soil
  // profile cannot use (the grid was read, but cannot be simulated).
  bool GetSoilValuesInvalid() const { return valuesInvalid_; }

 private:
  double at(int column, int layer) const {
    return tables_.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(layer));
  }
  bool ReadLayer(int l);

  frmMain& form_;
  std::int32_t NLayers_ = 0;
  std::array<LayerTable, kColumns> tables_{};
  bool SoilCorrectlyOpen_ = false;
  bool valuesInvalid_ = false;
};

}  // namespace qelm::window
