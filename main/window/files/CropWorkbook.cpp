#include "main/window/files/CropWorkbook.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "main/window/Utilities.h"
#include "main/window/files/SheetLayout.h"
#include "main/window/frmMain.h"
#include "main/window/readers/FieldNumbers.h"
#include "platform/workbook/Workbook.h"

namespace qelm::window {

using namespace qelm::platform;

namespace {

const char* const kMethods[] = {"Temperature based", "Photoperiod based", "Both"};
const char* const kDurations[] = {"High sensitivity only in a restricted period", "High sensitivity for many days"};

// A numeric row: the field, its label, and the texts of columns 2 to 4.
struct NumberRow {
  int row;
  TextBox frmMain::*field;
  Label frmMain::*label;
  const char *name, *code, *unit;
};

const NumberRow kNumberRows[] = {
    {2, &frmMain::txtTbase, &frmMain::lblTbase, "T base (development)", "TBASEM", "°C"},
    {3, &frmMain::txtTcutoff, &frmMain::lblTcutoff, "T cutoff (development)", "TEFFMX", "°C"},
    {4, &frmMain::txtTSUMEM, &frmMain::lblTSUMEM, "GDDemergence", "TSUMEM", "°C-days"},
    {8, &frmMain::txtTbaseAE, &frmMain::lblTbaseAE, "T base after emergence (development)", "", "°C"},
    {9, &frmMain::txtTcutoffAE, &frmMain::lblTcutoffAE, "T cutoff after emergence (development)", "", "°C"},
    {10, &frmMain::txtTSUM1, &frmMain::lblTSUM1, "GDD emerg-flowering", "TSUM1", "°C-days"},
    {11, &frmMain::txtTSUM2, &frmMain::lblTSUM2, "GDD flowering-maturity", "TSUM2", "°C-days"},
    {13, &frmMain::txtDVSEND, &frmMain::lblDVSEND, "Development stage at harvest", "DVSEND", "-"},
    {15, &frmMain::txtRUE, &frmMain::lblRUE, "Radiation use efficiency", "RUE", "g/MJ"},
    {16, &frmMain::txtK, &frmMain::lblK, "Extinction coefficient for solar radiation", "k", "-"},
    {17, &frmMain::txtTb, &frmMain::lblTb, "T base (growth)", "Tb", "°C"},
    {18, &frmMain::txtTopt, &frmMain::lblTopt, "T opt (growth)", "Topt", "°C"},
    {19, &frmMain::txtTmax, &frmMain::lblTmax, "T max (growth)", "Tmax", "°C"},
    {21, &frmMain::txtLAIemergence, &frmMain::lblLAIemergence, "LAI at emergence", "LAIemerg", "m2/m2"},
    {22, &frmMain::txtSLA0, &frmMain::lblSLA0, "SLA at emergence", "SLA0", "m2/kg"},
    {23, &frmMain::txtSLA035, &frmMain::lblSLA035, "SLA from stem elongation to maturity", "SLA035", "m2/kg"},
    {24, &frmMain::txtRipL0, &frmMain::lblRipL0, "Ripartition to leaves at emergence", "RipL0", "-"},
    {25, &frmMain::txtLeafDuration, &frmMain::lblLeafDuration, "Leaf duration", "GDDLeafLife", "°C-days"},
    {26, &frmMain::txtPanicleHeight, &frmMain::lblPanicleHeight, "Maximum panicle height", "PanicleHmax", "cm"},
    {27, &frmMain::txtKcFullCanopy, &frmMain::lblKcFullCanopy, "Crop coefficient at full canopy", "KcFullCanopy", ""},
    {30, &frmMain::txtStSen, &frmMain::Label30, "Cultivars-specific sensitivities", "StSen",
     "(0-2); usually 1; <1 for high resistant cultivars; >1 for high sensible cultivars"},
    {31, &frmMain::txtStTempThreshold, &frmMain::Label31, "Threshold T for sterility", "TempStThreshold", "°C"},
};

// The other rows that carry a description: texts, choices and fixed values.
struct DescribedRow {
  int row;
  const char *name, *code, *unit;
};

const DescribedRow kOtherRows[] = {
    {5, "", "DLC", ""},
    {6, "", "DLO", ""},
    {7, "0: temp; 1: daylenght; 2: temp+daylenght", "IDLS", "-"},
    {12, "Initial development stage", "DVSI", "-"},
    {20, "C = exp di TlimBeta", "C", "-"},
    {29, "Activate Sterility module", "SterilityActive", "0: module disactivated; 1 module acive"},
    {32, "Duration of the high sensitive period", "SenDuration",
     "0: for cultivars sensible only for few days; 1 for cultivars sensible for many days"},
};

void Describe(Grid& g, int row, const char* name, const char* code, const char* unit) {
  g.setText(2, row, name);
  g.setText(3, row, code);
  g.setText(4, row, unit);
}

// Index of `text` in a combo's fixed list, or -1.
template <std::size_t N>
int IndexOf(const std::string& text, const char* const (&list)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == list[i]) return static_cast<int>(i);
  return -1;
}

// A text typed in a field that no cell of the workbook can hold, refused
// naming the field rather than the cell it would go to.
std::optional<std::string> UnwritableField(frmMain& f, bool sterilityOff) {
  std::vector<std::pair<const Label*, const TextBox*>> fields = {
      {&f.lblCropDescription, &f.txtCropDescription}, {&f.lblDLC, &f.txtDLC}, {&f.lblDLO, &f.txtDLO}};
  if (sterilityOff) fields.insert(fields.end(), {{&f.Label30, &f.txtStSen}, {&f.Label31, &f.txtStTempThreshold}});
  for (const auto& [label, field] : fields)
    if (const std::string why = platform::workbook::unwritableCellText(field->text()); !why.empty())
      return "The field \"" + label->caption() + "\" " + why + ".";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FillCropGrid(frmMain& f) {
  if (auto problem = UnwritableField(f, f.chkSterilityActive.value() == 0)) return problem;
  Grid& g = f.sprCropNotVisible;
  Grid::Batch batch(g);
  // A stale cell of an earlier save never survives into this one.
  g.clearRange(0, 0, g.maxCols(), g.maxRows());
  readers::FieldNumbers numbers(f.services().numbers);
  // With the sterility module off its two inputs are disabled (and unused
  // by a run), so whatever they hold is kept as text rather than refused.
  const bool sterilityOff = f.chkSterilityActive.value() == 0;
  for (const auto& r : kNumberRows) {
    const std::string& text = (f.*r.field).text();
    const auto v = numbers.single(text, (f.*r.label).caption());
    if (v) {
      g.setNumber(1, r.row, platform::singleAsShown(*v));
    } else if (sterilityOff && (r.row == 30 || r.row == 31)) {
      g.setText(1, r.row, text);
    } else {
      g.clearRange(0, 0, g.maxCols(), g.maxRows());
      return numbers.lastProblem();
    }
    Describe(g, r.row, r.name, r.code, r.unit);
  }
  g.setText(1, 1, "Development parameters");
  g.setText(6, 1, f.txtCropDescription.text());
  g.setText(1, 5, f.txtDLC.text());
  g.setText(1, 6, f.txtDLO.text());
  if (const int m = IndexOf(f.cmbIDSL.text(), kMethods); m >= 0) g.setNumber(1, 7, m);
  g.setNumber(1, 12, 0);
  g.setText(1, 14, "AGB accumulation parameters and partitioning");
  g.setNumber(1, 20, 1.8);
  g.setText(1, 28, "Sterility related parameters");
  g.setNumber(1, 29, f.chkSterilityActive.value() == 0 ? 0 : 1);
  if (const int d = IndexOf(f.cmbSenDuration.text(), kDurations); d >= 0) g.setNumber(1, 32, d);
  for (const auto& r : kOtherRows) Describe(g, r.row, r.name, r.code, r.unit);
  g.setText(1, 33, "");
  return std::nullopt;
}

std::optional<std::string> ApplyCropGrid(frmMain& f, const Grid& sheet) {
  // The three choice rows are checked first, so a bad sheet changes nothing.
  // An empty method or duration cell (what a combo text outside its list
  // saves) leaves that combo as it was, like any code outside its list.
  const struct {
    int row;
    const char* name;
    bool mayBeEmpty;
  } choices[] = {{7, "Development method (IDLS)", true},
                 {29, "Activate Sterility module", false},
                 {32, "Duration of the high sensitive period", true}};
  for (const auto& c : choices)
    if (!sheet.value(1, c.row) && !(c.mayBeEmpty && sheet.text(1, c.row).empty()))
      return "Crop file, row " + std::to_string(c.row) + ": " +
             readers::NotANumberMessage(c.name, sheet.text(1, c.row));
  const double sterility = *sheet.value(1, 29);
  if (sterility != 0 && sterility != 1)
    return "Crop file, row 29: Activate Sterility module must be 0 or 1, not " + sheet.text(1, 29) + ".";

  f.txtCropDescription.setText(sheet.text(6, 1));
  for (const auto& r : kNumberRows) {
    if (r.row == 30) f.chkSterilityActive.setValue(static_cast<int>(sterility));  // between rows 27 and 30
    (f.*r.field).setText(sheet.text(1, r.row));
    if (r.row == 4) {
      f.txtDLC.setText(sheet.text(1, 5));
      f.txtDLO.setText(sheet.text(1, 6));
      const double m = sheet.value(1, 7).value_or(-1);
      if (m == 0 || m == 1 || m == 2) f.cmbIDSL.setText(kMethods[static_cast<int>(m)]);
    }
  }
  const double d = sheet.value(1, 32).value_or(-1);
  if (d == 0 || d == 1) f.cmbSenDuration.setText(kDurations[static_cast<int>(d)]);
  f.SSTab1.setTab(kTabCrop);
  return std::nullopt;
}

std::vector<std::pair<int, std::string>> CropRowCodes() {
  std::vector<std::pair<int, std::string>> codes;
  for (const auto& r : kNumberRows)
    if (*r.code) codes.emplace_back(r.row, r.code);
  for (const auto& r : kOtherRows) codes.emplace_back(r.row, r.code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

void SaveCrop(frmMain& f) {
  if (auto problem = FillCropGrid(f)) {
    f.services().dialogs.message({*problem, MsgButtons::OK, MsgIcon::Exclamation});
    return;
  }
  SaveGridAsWorkbook(f.sprCropNotVisible, f.CommonDialog1, "Crop", f.services());
}

void OpenCrop(frmMain& f) {
  Grid& sheet = f.sprOpenCropNotVisible;
  // Blank first: after a cancel or a failed import the grid holds nothing,
  // and no field is changed.
  sheet.clearRange(0, 0, sheet.maxCols(), sheet.maxRows());
  std::string fileName, sheetName;
  OpenWorkbookIntoGrid(sheet, f.CommonDialog1, "Crop", fileName, f.services(), &sheetName);
  if (sheet.lastDataRow() == 0) {
    // A sheet was imported (a cancel or a refused file names none, and the
    // import has said why) but it holds nothing: no field changes, and the
    // user is told so rather than left to think the crop was loaded.
    if (!sheetName.empty())
      f.services().dialogs.message(
          {"The file \"" + fileName + "\" holds no crop parameters. The crop fields were left as they were.",
           MsgButtons::OK, MsgIcon::Exclamation});
    return;
  }
  if (!sheetName.empty() &&
      !GoOnWithSheet(f.services(), SheetOfFile("crop", sheetName, fileName), CropLayoutProblems(sheet))) {
    sheet.clearRange(0, 0, sheet.maxCols(), sheet.maxRows());
    return;
  }
  if (auto problem = ApplyCropGrid(f, sheet))
    f.services().dialogs.message({*problem, MsgButtons::OK, MsgIcon::Exclamation});
}

void NewCrop(frmMain& f) {
  for (TextBox* t : {&f.txtCropDescription, &f.txtTbase, &f.txtTcutoff, &f.txtTSUMEM, &f.txtDLC, &f.txtDLO})
    t->setText("");
  f.cmbIDSL.setText("");
  for (TextBox* t : {&f.txtTbaseAE, &f.txtTcutoffAE, &f.txtTSUM1, &f.txtTSUM2, &f.txtDVSEND, &f.txtRUE, &f.txtK,
                     &f.txtTb, &f.txtTopt, &f.txtTmax, &f.txtLAIemergence, &f.txtSLA0, &f.txtSLA035, &f.txtRipL0,
                     &f.txtLeafDuration, &f.txtPanicleHeight, &f.txtKcFullCanopy})
    t->setText("");
  f.chkSterilityActive.setValue(0);
  f.txtStSen.setText("");
  f.txtStTempThreshold.setText("");
  f.cmbSenDuration.setText("");
  f.SSTab1.setTab(kTabCrop);
}

}  // namespace qelm::window
