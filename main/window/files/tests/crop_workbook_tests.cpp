/*
 * Tests the crop workbook commands through scripted dialog doubles. A file name is queued in the
 * dialog double before SaveCrop or OpenCrop runs, and messages, files and fields are read back
 * afterwards. The hidden grid sprCropNotVisible carries one parameter a row, with its value in
 * column 1, name in 2, code in 3 and unit in 4, and the description in row 1, column 6. Sheets
 * made straight from that grid skip the save command's checks, so the tests can give the open
 * command codes the save would never write.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "main/window/files/CropWorkbook.h"
#include "main/window/files/tests/ScratchFolder.h"
#include "main/window/tests/WindowFixture.h"
#include "platform/workbook/tests/PackageWriting.h"

using namespace qelm::window;
using namespace qelm::window::testing;
namespace fs = std::filesystem;

namespace {

// Each test gets its own scratch folder; every file it writes is removed with it.
class CropWorkbookTest : public WindowTest {
 protected:
  // The path returned is where the save is expected to land: the chosen name with ".xlsx" added.
  // Tests check with fs::exists whether the save really wrote it.
  fs::path save(const std::string& name) {
    doubles.dialogs.chooseFile((dir / name).string());
    SaveCrop(form);
    return dir / (name + ".xlsx");
  }
  void open(const fs::path& p) {
    doubles.dialogs.chooseFile(p.string());
    OpenCrop(form);
  }
  // A crop sheet written straight from a grid.
  fs::path sheetWith(std::initializer_list<std::pair<int, const char*>> cells) {
    // The grid is filled from the current fields; FillCropGrid gives a problem only when a field
    // cannot be written, so none is expected here.
    EXPECT_FALSE(FillCropGrid(form));
    Grid& g = form.sprCropNotVisible;
    // Only column 1, the values, is overwritten, so a row's code and unit stay as the save command
    // would write them.
    for (auto [row, text] : cells) g.setText(1, row, text);
    return ExportSheet(g, dir / "edited.xlsx");
  }
  // Every crop field, as the save command writes it.
  std::vector<std::string> cropFields() {
    EXPECT_FALSE(FillCropGrid(form));
    // The description comes first and rows 1 to 32 after it, so two calls compare equal only when
    // no crop field changed.
    std::vector<std::string> texts{form.sprCropNotVisible.text(6, 1)};
    for (int r = 1; r <= 32; ++r) texts.push_back(form.sprCropNotVisible.text(1, r));
    return texts;
  }
  // The sterility inputs and their labels, enabled with the module.
  std::vector<const Control*> sterilityInputs() const {
    return {&form.txtStSen, &form.txtStTempThreshold, &form.cmbSenDuration, &form.Label30, &form.Label31,
            &form.Label32};
  }

  // The scratch folder is declared before dir, so dir binds to a path that is already made.
  ScratchFolder scratch{"qelm-crop-"};
  const fs::path& dir = scratch.path;
};

TEST_F(CropWorkbookTest, SavingTheDefaultsWritesTheirCodes) {
  const auto p = save("defaults");
  ASSERT_EQ(doubles.dialogs.files.size(), 1u);
  EXPECT_EQ(doubles.dialogs.files[0].title, "QELM - Save a Crop file");
  const Grid& g = form.sprCropNotVisible;
  // Row and expected number, for example row 7, IDLS, holds 0 for the default method and row 32,
  // SenDuration, holds 1.
  const std::pair<int, double> values[] = {{2, 12}, {8, 12}, {3, 42},   {9, 42}, {7, 0},
                                           {29, 0}, {32, 1}, {20, 1.8}, {12, 0}, {15, 2.3}};
  for (auto [row, v] : values) EXPECT_EQ(g.value(1, row), v) << row;
  EXPECT_EQ(g.text(1, 1), "Development parameters");
  EXPECT_EQ(g.text(3, 2), "TBASEM");
  EXPECT_EQ(g.text(3, 32), "SenDuration");
  EXPECT_TRUE(fs::exists(p));
}

// A text of up to 32767 characters saves whatever the file escapes in it; a
// longer one is refused naming the field it was typed in, writing nothing.
TEST_F(CropWorkbookTest, ATypedTextTheWorkbookCannotHoldIsRefusedNamingItsField) {
  // The text is exactly 32767 characters, the limit named in the refusal below, and begins with a
  // workbook-style escape that must come back as typed.
  std::string escapes = "_x0041_";
  escapes += std::string(32767 - escapes.size(), '_');
  form.txtCropDescription.setText(escapes);
  form.txtDLC.setText("\xEF\xBF\xBE_x0001_");
  const auto p = save("escapes");
  EXPECT_TRUE(messages().empty());
  open(p);
  EXPECT_EQ(form.txtCropDescription.text(), escapes);
  EXPECT_EQ(form.txtDLC.text(), "\xEF\xBF\xBE_x0001_");

  // One character over the limit: the message names DLO and no file appears.
  form.txtDLO.setText(std::string(32768, 'x'));
  const auto refused = save("long");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0],
            "The field \"DLO\" holds 32768 characters, more than the 32767 a cell of a workbook can hold.");
  EXPECT_FALSE(fs::exists(refused));
}

TEST_F(CropWorkbookTest, EveryRowCarriesItsValueNameCodeAndUnit) {
  ASSERT_FALSE(FillCropGrid(form));
  const Grid& g = form.sprCropNotVisible;
  const struct {
    int row;
    const char *value, *name, *code, *unit;
  } rows[] = {
      {1, "Development parameters", "", "", ""},
      {2, "12", "T base (development)", "TBASEM", "°C"},
      {3, "42", "T cutoff (development)", "TEFFMX", "°C"},
      {4, "80", "GDDemergence", "TSUMEM", "°C-days"},
      {5, "", "", "DLC", ""},
      {6, "", "", "DLO", ""},
      {7, "0", "0: temp; 1: daylenght; 2: temp+daylenght", "IDLS", "-"},
      {8, "12", "T base after emergence (development)", "", "°C"},
      {9, "42", "T cutoff after emergence (development)", "", "°C"},
      {10, "900", "GDD emerg-flowering", "TSUM1", "°C-days"},
      {11, "500", "GDD flowering-maturity", "TSUM2", "°C-days"},
      {12, "0", "Initial development stage", "DVSI", "-"},
      {13, "2", "Development stage at harvest", "DVSEND", "-"},
      {14, "AGB accumulation parameters and partitioning", "", "", ""},
      {15, "2.3", "Radiation use efficiency", "RUE", "g/MJ"},
      {16, "0.5", "Extinction coefficient for solar radiation", "k", "-"},
      {17, "12", "T base (growth)", "Tb", "°C"},
      {18, "28", "T opt (growth)", "Topt", "°C"},
      {19, "35", "T max (growth)", "Tmax", "°C"},
      {20, "1.8", "C = exp di TlimBeta", "C", "-"},
      {21, "0.02", "LAI at emergence", "LAIemerg", "m2/m2"},
      {22, "27", "SLA at emergence", "SLA0", "m2/kg"},
      {23, "18", "SLA from stem elongation to maturity", "SLA035", "m2/kg"},
      {24, "0.8", "Ripartition to leaves at emergence", "RipL0", "-"},
      {25, "950", "Leaf duration", "GDDLeafLife", "°C-days"},
      {26, "100", "Maximum panicle height", "PanicleHmax", "cm"},
      {27, "1.05", "Crop coefficient at full canopy", "KcFullCanopy", ""},
      {28, "Sterility related parameters", "", "", ""},
      {29, "0", "Activate Sterility module", "SterilityActive", "0: module disactivated; 1 module acive"},
      {30, "1", "Cultivars-specific sensitivities", "StSen",
       "(0-2); usually 1; <1 for high resistant cultivars; >1 for high sensible cultivars"},
      {31, "13", "Threshold T for sterility", "TempStThreshold", "°C"},
      {32, "1", "Duration of the high sensitive period", "SenDuration",
       "0: for cultivars sensible only for few days; 1 for cultivars sensible for many days"},
      {33, "", "", "", ""},
  };
  // Column 5 stays empty in every row, heading rows included.
  for (const auto& r : rows) {
    EXPECT_EQ(g.text(1, r.row), r.value) << r.row;
    EXPECT_EQ(g.text(2, r.row), r.name) << r.row;
    EXPECT_EQ(g.text(3, r.row), r.code) << r.row;
    EXPECT_EQ(g.text(4, r.row), r.unit) << r.row;
    EXPECT_EQ(g.text(5, r.row), "") << r.row;
  }
  // Values are numbers, the description sits in row 1, column 6, and
  // nothing lies beyond row 33.
  EXPECT_EQ(g.value(1, 27), 1.05);
  EXPECT_EQ(g.text(6, 1), form.txtCropDescription.text());
  // Row 33 of the table is empty, so the last row holding data is 32; column 6 counts only when a
  // description is set.
  EXPECT_EQ(g.lastDataRow(), 32);
  EXPECT_EQ(g.lastDataCol(), form.txtCropDescription.text().empty() ? 4 : 6);
}

// Fields changed after the save and a different tab show that the open restores each one and
// switches to the crop tab.
TEST_F(CropWorkbookTest, OpeningASavedWorkbookGivesTheSameFieldsBack) {
  form.txtCropDescription.setText("Carnaroli, 2026 trials");
  form.txtRUE.setText("2.45");
  form.cmbIDSL.setText("Photoperiod based");
  const auto p = save("trip");
  form.txtRUE.setText("9");
  form.txtCropDescription.setText("");
  form.cmbIDSL.setText("Both");
  form.SSTab1.setTab(kTabWeather);
  open(p);
  EXPECT_TRUE(doubles.dialogs.messages.empty());
  EXPECT_EQ(form.txtRUE.text(), "2.45");
  EXPECT_EQ(form.txtCropDescription.text(), "Carnaroli, 2026 trials");
  EXPECT_EQ(form.cmbIDSL.text(), "Photoperiod based");
  EXPECT_EQ(form.txtTbase.text(), "12");
  EXPECT_EQ(form.txtDLC.text(), "");
  EXPECT_EQ(form.txtDLO.text(), "");
  EXPECT_EQ(form.cmbSenDuration.text(), "High sensitivity for many days");
  EXPECT_EQ(form.SSTab1.tab(), kTabCrop);
}

TEST_F(CropWorkbookTest, ChoiceCodesSetTheirListItems) {
  // Method code 1, duration code 0 and sterility code 1 each pick their list item, and turning the
  // module on enables its inputs and labels.
  open(sheetWith({{7, "1"}, {32, "0"}, {29, "1"}}));
  EXPECT_EQ(form.cmbIDSL.text(), "Photoperiod based");
  EXPECT_EQ(form.cmbSenDuration.text(), "High sensitivity only in a restricted period");
  EXPECT_EQ(form.chkSterilityActive.value(), 1);
  for (const Control* c : sterilityInputs()) EXPECT_TRUE(c->enabled()) << c->name();
}

// An unknown numeric method code such as 5 keeps the combo's text, yet the other rows, here RUE,
// are still applied.
TEST_F(CropWorkbookTest, AnUnknownMethodCodeLeavesTheMethodAndFillsTheRest) {
  form.cmbIDSL.setText("Both");
  open(sheetWith({{7, "5"}, {15, "3.1"}}));
  EXPECT_EQ(form.cmbIDSL.text(), "Both");
  EXPECT_EQ(form.txtRUE.text(), "3.1");
}

TEST_F(CropWorkbookTest, UnusableChoiceRowsAreNamedAndChangeNothing) {
  // A sterility cell that is not 0 or 1, including an empty one, and a method or duration that is
  // not a number each stop the whole open. RUE keeps its default 2.3 instead of the sheet's 3.1.
  for (auto [row, text] : {std::pair{29, "yes"}, {29, "2"}, {29, ""}, {7, "photo"}, {32, "many"}}) {
    doubles.dialogs.messages.clear();
    const auto p = sheetWith({{row, text}, {15, "3.1"}});
    open(p);
    ASSERT_EQ(doubles.dialogs.messages.size(), 1u) << row << text;
    EXPECT_NE(doubles.dialogs.messages[0].text.find("row " + std::to_string(row)), std::string::npos);
    EXPECT_EQ(form.txtRUE.text(), "2.3");
  }
}

// A cancel, a refused file or an unanswered sheet question changes no field
// and shows only what the import itself says.
TEST_F(CropWorkbookTest, CancelOrFailedImportChangesNoField) {
  // A first good open followed by a typed 2.2 means any field write by the failing cases would
  // show.
  const auto good = sheetWith({{15, "3.1"}});
  open(good);
  ASSERT_EQ(form.txtRUE.text(), "3.1");
  form.txtRUE.setText("2.2");
  std::ofstream(dir / "broken.xlsx") << "not a workbook";
  namespace wb = qelm::platform::workbook;
  // A workbook of two sheets makes the command ask which one to read; cancelling that question is
  // the fourth case.
  std::ofstream(dir / "two.xlsx", std::ios::binary) << wb::testing::xlsxOf({{"A", {}, {}}, {"B", {}, {}}});
  const struct {
    const char* name;
    std::function<void()> answer;
    std::vector<std::string> titles;  // of the messages shown
  } cases[] = {
      {"cancelled", [&] { doubles.dialogs.cancelFile(); }, {}},
      {"missing", [&] { doubles.dialogs.chooseFile((dir / "missing.xlsx").string()); }, {""}},
      {"not a workbook", [&] { doubles.dialogs.chooseFile((dir / "broken.xlsx").string()); }, {"File not imported"}},
      {"no sheet chosen",
       [&] {
         doubles.dialogs.chooseFile((dir / "two.xlsx").string());
         doubles.dialogs.cancelInput();
       },
       {}},
  };
  for (const auto& c : cases) {
    doubles.dialogs.messages.clear();
    c.answer();
    OpenCrop(form);  // the hidden grid still held the last sheet read
    EXPECT_EQ(form.txtRUE.text(), "2.2") << c.name;
    std::vector<std::string> titles;
    for (const auto& m : doubles.dialogs.messages) titles.push_back(m.title);
    EXPECT_EQ(titles, c.titles) << c.name;
  }
}

// A workbook whose sheet holds nothing leaves the crop as it was loaded and
// says so, naming the file.
TEST_F(CropWorkbookTest, AWorkbookHoldingNothingLeavesTheCropAndSaysSo) {
  // The loaded fields are taken only after a saved file is reopened, so they are what an open
  // produces.
  form.txtCropDescription.setText("Loaded crop");
  open(save("loaded"));
  ASSERT_EQ(form.txtRUE.text(), "2.3");
  form.SSTab1.setTab(kTabWeather);
  const auto loaded = cropFields();
  namespace wb = qelm::platform::workbook;
  using wb::testing::PackageCell;
  // Three empty sheets: one with no cells, one whose cells hold empty text, and one exported from
  // a blank grid.
  std::ofstream(dir / "no-cells.xlsx", std::ios::binary) << wb::testing::xlsxOf({{"Crop", {}, {}}});
  std::ofstream(dir / "empty-cells.xlsx", std::ios::binary) << wb::testing::xlsxOf(
      {{"Crop", {{PackageCell::of(wb::Cell::fromText("")), PackageCell::of(wb::Cell::fromText(""))}, {}}, {}}});
  const fs::path files[] = {dir / "no-cells.xlsx", dir / "empty-cells.xlsx",
                            ExportSheet(Grid("crop", 6, 40), dir / "saved-empty.xlsx")};
  for (const auto& file : files) {
    doubles.dialogs.messages.clear();
    open(file);
    ASSERT_EQ(doubles.dialogs.messages.size(), 1u) << file;
    const auto& m = doubles.dialogs.messages[0];
    EXPECT_EQ(m.text,
              "The file \"" + file.string() + "\" holds no crop parameters. The crop fields were left as they were.");
    EXPECT_EQ(m.buttons, qelm::platform::MsgButtons::OK);
    EXPECT_EQ(m.icon, qelm::platform::MsgIcon::Exclamation);
    // Every field, RUE included, and the tab stay as they were, and only the OK message with its
    // exclamation icon is shown.
    EXPECT_EQ(cropFields(), loaded) << file;
    EXPECT_EQ(form.txtRUE.text(), "2.3");
    EXPECT_EQ(form.SSTab1.tab(), kTabWeather) << file;
  }
}

TEST_F(CropWorkbookTest, AComboTextOutsideItsListLeavesItsCellEmpty) {
  ASSERT_FALSE(FillCropGrid(form));
  // The default method text is in the list and writes code 0; a text outside it, or an empty one,
  // leaves its cell empty.
  EXPECT_EQ(form.sprCropNotVisible.value(1, 7), 0.0);
  form.cmbIDSL.setText("Thermal");
  form.cmbSenDuration.setText("");
  ASSERT_FALSE(FillCropGrid(form));
  EXPECT_EQ(form.sprCropNotVisible.text(1, 7), "");
  EXPECT_EQ(form.sprCropNotVisible.text(1, 32), "");
}

TEST_F(CropWorkbookTest, AWorkbookSavedWithComboTextsOutsideTheirListsOpensAgain) {
  form.cmbIDSL.setText("Thermal");
  form.cmbSenDuration.setText("");
  form.txtRUE.setText("2.6");
  const auto p = save("typed-combos");
  form.txtRUE.setText("9");
  form.cmbIDSL.setText("Both");
  form.cmbSenDuration.setText("High sensitivity for many days");
  // The empty method and duration cells raise no message on open, and the other values are
  // applied.
  open(p);
  EXPECT_TRUE(doubles.dialogs.messages.empty());
  EXPECT_EQ(form.txtRUE.text(), "2.6");
  // Empty method and duration cells leave both combos as they were.
  EXPECT_EQ(form.cmbIDSL.text(), "Both");
  EXPECT_EQ(form.cmbSenDuration.text(), "High sensitivity for many days");
}

TEST_F(CropWorkbookTest, AFieldThatIsNotANumberStopsTheSaveByName) {
  form.txtTopt.setText("28°");
  save("never");
  // No file dialog was shown, so the number check runs before the dialog opens.
  EXPECT_TRUE(doubles.dialogs.files.empty());
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text,
            "Optimum T for biomass accumulation (°C) holds \"28°\", which is not a number.");
  EXPECT_EQ(form.txtTopt.text(), "28°");
}

// With the module off by default, an empty or non-numeric sterility input is written and read back
// as typed.
TEST_F(CropWorkbookTest, DisabledSterilityInputsAreSavedAsTheyAre) {
  form.txtStSen.setText("");
  form.txtStTempThreshold.setText("n/a");
  const auto p = save("no-sterility");
  ASSERT_TRUE(doubles.dialogs.messages.empty());
  ASSERT_TRUE(fs::exists(p));
  EXPECT_EQ(form.sprCropNotVisible.text(1, 30), "");
  EXPECT_EQ(form.sprCropNotVisible.text(3, 30), "StSen");
  EXPECT_EQ(form.sprCropNotVisible.text(1, 31), "n/a");
  form.txtStSen.setText("1");
  form.txtStTempThreshold.setText("13");
  open(p);
  EXPECT_TRUE(doubles.dialogs.messages.empty());
  EXPECT_EQ(form.txtStSen.text(), "");
  EXPECT_EQ(form.txtStTempThreshold.text(), "n/a");
  // With the module on they are needed as numbers again.
  form.chkSterilityActive.setValue(1);
  save("sterility");
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_NE(doubles.dialogs.messages[0].text.find("is empty: a number is needed."), std::string::npos);
}

TEST_F(CropWorkbookTest, NewEmptiesEveryCropField) {
  form.chkSterilityActive.setValue(1);
  // NewCrop also turns the module off, disabling its inputs and labels, and shows the crop tab.
  NewCrop(form);
  for (const TextBox* t : {&form.txtCropDescription, &form.txtTbase, &form.txtRUE, &form.txtKcFullCanopy,
                           &form.txtStSen, &form.txtStTempThreshold})
    EXPECT_EQ(t->text(), "") << t->name();
  EXPECT_EQ(form.cmbIDSL.text(), "");
  EXPECT_EQ(form.cmbSenDuration.text(), "");
  EXPECT_EQ(form.chkSterilityActive.value(), 0);
  for (const Control* c : sterilityInputs()) EXPECT_FALSE(c->enabled()) << c->name();
  EXPECT_EQ(form.SSTab1.tab(), kTabCrop);
}

}  // namespace
