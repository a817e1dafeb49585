/*
 * Builds the multi-experiment window's five data sets as parallel control arrays indexed 0 to 4
 * and keeps them in step with a 52-value settings file. The constructor creates every box, button
 * and grid of each data set and wires each button to the picker of its own index.
 * restoreDesignState, ResetSettings and ApplySettings reach a data set's eight file values through
 * dataSetBoxes, whose order is the file's. Both the pickers and ApplySettings fill grids by
 * importing workbooks, and a name box changes only after an import produced a sheet.
 */
#include "main/window/calibration/frmMultiPointAutoCal.h"

#include "main/window/GridTitles.h"
#include "main/window/Utilities.h"

namespace qelm::calwindow {

using namespace qelm::platform;

namespace {

constexpr const char* kCaption = "Multi-Point Automatic Calibration";
constexpr SettingsFileKind kCfgFile{".cfg", "Dictionary (*.cfg)|*.cfg", "cfg file (*.cfg)|*.cfg", kCfgFields};
// Grid sizes: a weather sheet as the main window's, measured sheets as its
// measured-data grids.
constexpr int kWeatherCols = 7, kWeatherRows = 400, kMeasuredCols = 10, kMeasuredRows = 400;
constexpr std::size_t kValuesPerDataSet = 8;
// Parameter lines follow the 5 × 8 = 40 data-set values and start at position 40. Adding 12
// parameter lines gives 52, which matches kCfgFields.
constexpr std::size_t kFirstParameter = kValuesPerDataSet * kDataSets;
// Positions of the workbook names among a data set's eight values.
constexpr std::size_t kMeteoName = 5, kAgbName = 6, kLaiName = 7;

}  // namespace

frmMultiPointAutoCal::frmMultiPointAutoCal(Services& services, CalibrationGuard& guard)
    : CalibrationWindow(kMultiPointName, kCaption, services, guard, kCfgFile) {
  // Each array gets one control per data set under the same name, told apart by index.
  const std::pair<ControlArray<TextBox>*, const char*> boxes[] = {{&txtInitialDate, "txtInitialDate"},
                                                                  {&txtFinalDate, "txtFinalDate"},
                                                                  {&txtSowingDate, "txtSowingDate"},
                                                                  {&txtLatitude, "txtLatitude"},
                                                                  {&txtMeteoMPAC, "txtMeteoMPAC"},
                                                                  {&txtAGBMeasuredMPAC, "txtAGBMeasuredMPAC"},
                                                                  {&txtLAIMeasuredMPAC, "txtLAIMeasuredMPAC"},
                                                                  {&txtRRMSE, "txtRRMSE"},
                                                                  {&txtRRMSELAI, "txtRRMSELAI"}};
  const std::pair<ControlArray<Button>*, const char*> buttons[] = {{&cmdSelectMeteoMPAC, "cmdSelectMeteoMPAC"},
                                                                   {&cmdAGBselectMPAC, "cmdAGBselectMPAC"},
                                                                   {&cmdLAIselectMPAC, "cmdLAIselectMPAC"}};
  for (int k = 0; k < kDataSets; ++k) {
    lblDataSet.add(k, "lblDataSet", std::to_string(k + 1) + ".");
    for (const auto& [array, name] : boxes) array->add(k, name);
    for (const auto& [array, name] : buttons) array->add(k, name, "Select");
    // Each grid keeps the address of the services' number format rather than a copy of it.
    sprMeteoMPAC.add(k, "sprMeteoMPAC", kWeatherCols, kWeatherRows).setNumberFormat(&services.numbers);
    sprAGBmeasuredMPAC.add(k, "sprAGBmeasuredMPAC", kMeasuredCols, kMeasuredRows).setNumberFormat(&services.numbers);
    sprLAImeasuredMPAC.add(k, "sprLAImeasuredMPAC", kMeasuredCols, kMeasuredRows).setNumberFormat(&services.numbers);
    // k is captured by value, so each button calls the handler of its own data set. A reference
    // capture would read the loop counter after the loop had ended.
    cmdSelectMeteoMPAC(k).onClick = [this, k] { cmdSelectMeteoMPAC_Click(k); };
    cmdAGBselectMPAC(k).onClick = [this, k] { cmdAGBselectMPAC_Click(k); };
    cmdLAIselectMPAC(k).onClick = [this, k] { cmdLAIselectMPAC_Click(k); };
  }
}

void frmMultiPointAutoCal::restoreDesignState() {
  CalibrationWindow::restoreDesignState();
  // Only biomass is evaluated over several experiments: the leaf-area
  // objective and the weights stay off.
  optAutoCal2.setValue(false);
  for (Control* c : std::initializer_list<Control*>{&optAutoCal2, &lblAGBweight, &txtAutoCalAGBweight, &lblLAIweight,
                                                    &txtAutoCalLAIweight})
    c->setEnabled(false);
  SSTab1.setTab(kTabDefinition);
  for (int k = 0; k < kDataSets; ++k) {
    // txtRRMSE is one of the eight boxes; txtRRMSELAI is not, so it is cleared on its own.
    for (TextBox* box : dataSetBoxes(k)) box->setText("");
    txtRRMSELAI(k).setText("");
    for (Grid* grid : {&sprMeteoMPAC(k), &sprAGBmeasuredMPAC(k), &sprLAImeasuredMPAC(k)}) grid->clearAll();
    // Titles are set after clearAll, so the weather grid ends up cleared but titled.
    window::SetWeatherTitles(sprMeteoMPAC(k), 0);
  }
}

// The order matches the file: dates at 0 to 2, latitude at 3, objective box at 4, workbook names
// at 5 to 7 (kMeteoName, kAgbName, kLaiName).
std::vector<TextBox*> frmMultiPointAutoCal::dataSetBoxes(int k) {
  return {&txtInitialDate(k), &txtFinalDate(k), &txtSowingDate(k),      &txtLatitude(k),
          &txtRRMSE(k),       &txtMeteoMPAC(k), &txtAGBMeasuredMPAC(k), &txtLAIMeasuredMPAC(k)};
}

// Same order as the non-const overload, for the read-only paths.
std::vector<const TextBox*> frmMultiPointAutoCal::dataSetBoxes(int k) const {
  return {&txtInitialDate(k), &txtFinalDate(k), &txtSowingDate(k),      &txtLatitude(k),
          &txtRRMSE(k),       &txtMeteoMPAC(k), &txtAGBMeasuredMPAC(k), &txtLAIMeasuredMPAC(k)};
}

// The name box shows a workbook only once one of its sheets is in the grid:
// a cancelled pick or a failed import leaves the box as it was, so a data
// set never counts by a name whose data are not there.
void frmMultiPointAutoCal::pickWorkbook(Grid& grid, TextBox& nameBox, const std::string& kind) {
  std::string fileName, sheet;
  window::OpenWorkbookIntoGrid(grid, CommonDialog1, kind, fileName, services_, &sheet);
  if (!sheet.empty()) nameBox.setText(fileName);
}

void frmMultiPointAutoCal::cmdSelectMeteoMPAC_Click(int k) {
  pickWorkbook(sprMeteoMPAC(k), txtMeteoMPAC(k), "meteo file (MPAC)");
}

void frmMultiPointAutoCal::cmdAGBselectMPAC_Click(int k) {
  pickWorkbook(sprAGBmeasuredMPAC(k), txtAGBMeasuredMPAC(k), "AGB data file (MPAC)");
}

void frmMultiPointAutoCal::cmdLAIselectMPAC_Click(int k) {
  pickWorkbook(sprLAImeasuredMPAC(k), txtLAIMeasuredMPAC(k), "LAI data file (MPAC)");
}

std::vector<std::string> frmMultiPointAutoCal::SettingsLines() const {
  const NumberFormat& n = services_.numbers;
  std::vector<std::string> lines;
  for (int k = 0; k < kDataSets; ++k)
    for (const TextBox* box : dataSetBoxes(k)) lines.push_back(n.classicText(box->text()));
  for (auto& line : parameterLines()) lines.push_back(std::move(line));
  return lines;
}

std::string frmMultiPointAutoCal::settingName(std::size_t index) const {
  if (index >= kFirstParameter) return parameterName(index - kFirstParameter);
  const std::string what[kValuesPerDataSet] = {
      lblInitialDate.caption(), lblFinalDate.caption(), lblSowingDate.caption(), lblLatitude.caption(),
      lblFittingAGB.caption(),  "The weather workbook", "The AGB data workbook", "The LAI data workbook"};
  // Index 13 gives 13 % 8 = 5, the weather workbook, and 13 / 8 + 1 = 2, so the name is "The
  // weather workbook of data set 2".
  return what[index % kValuesPerDataSet] + " of data set " + std::to_string(index / kValuesPerDataSet + 1);
}

// A settings file applies whole or not at all: every workbook it names is
// imported first, into grids of its own, and only when all of them were read
// do the boxes and the grids take the file's settings (a data set naming no
// workbook gets an empty grid).
std::optional<std::string> frmMultiPointAutoCal::ApplySettings(const std::vector<std::string>& fields) {
  // A freshly imported grid paired with the live grid it will replace.
  struct Staged {
    Grid* target;
    Grid grid;
  };
  std::vector<Staged> staged;
  for (int k = 0; k < kDataSets; ++k) {
    const std::size_t first = kValuesPerDataSet * static_cast<std::size_t>(k);
    const std::pair<std::size_t, Grid*> workbooks[] = {
        {kMeteoName, &sprMeteoMPAC(k)}, {kAgbName, &sprAGBmeasuredMPAC(k)}, {kLaiName, &sprLAImeasuredMPAC(k)}};
    for (const auto& [at, target] : workbooks) {
      // The staging grid copies the target's name, size and number format so that its contents fit
      // the target.
      Grid grid(target->name(), target->maxCols(), target->maxRows());
      grid.setNumberFormat(&target->numberFormat());
      if (at == kMeteoName) window::SetWeatherTitles(grid, 0);
      const std::string& name = fields[first + at];
      if (!name.empty()) {
        std::string sheet;
        window::ImportWorkbookIntoGrid(grid, name, services_, &sheet);
        // Returning here changes no box or grid, since nothing has been assigned yet; the grids
        // staged so far are dropped.
        if (sheet.empty())
          return "Data set " + std::to_string(k + 1) + ": the workbook " + name + " could not be imported.";
      }
      // Pushed even when the name is empty, so a data set without a workbook has its grid replaced
      // by an empty one, titled if it is the weather grid.
      staged.push_back({target, std::move(grid)});
    }
  }
  const NumberFormat& n = services_.numbers;
  for (int k = 0; k < kDataSets; ++k) {
    const std::vector<TextBox*> boxes = dataSetBoxes(k);
    const std::size_t first = kValuesPerDataSet * static_cast<std::size_t>(k);
    // dataSetBoxes returns the boxes in file order, so box v takes field first + v.
    for (std::size_t v = 0; v < kValuesPerDataSet; ++v) boxes[v]->setText(n.regionalText(fields[first + v]));
  }
  for (Staged& s : staged) s.target->assignContents(s.grid);
  // Parameter fields start at position 40.
  applyParameterFields(fields, kFirstParameter);
  return std::nullopt;
}

void frmMultiPointAutoCal::ResetSettings() {
  for (int k = 0; k < kDataSets; ++k) {
    for (TextBox* box : dataSetBoxes(k)) box->setText("");
    for (Grid* grid : {&sprMeteoMPAC(k), &sprAGBmeasuredMPAC(k), &sprLAImeasuredMPAC(k)}) window::ClearGrid(*grid);
  }
  clearParameters();
}

}  // namespace qelm::calwindow
