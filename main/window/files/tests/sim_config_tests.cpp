#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "main/window/files/SimConfig.h"
#include "main/window/files/tests/ScratchFolder.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/tests/SoilProfileCases.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using namespace qelm::window::testing;
namespace fs = std::filesystem;

namespace {

// Two loaded windows: the first saves, the second opens.
class SimConfigTest : public WindowTest {
 protected:
  SimConfigTest() { other.load(); }

  std::vector<std::string> fileLines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t pos; (pos = all.find("\r\n", start)) != std::string::npos; start = pos + 2)
      lines.push_back(all.substr(start, pos - start));
    EXPECT_EQ(start, all.size()) << "every line ends with CR LF";
    return lines;
  }
  fs::path save(const std::string& name) {
    doubles.dialogs.chooseFile((dir / name).string());
    SaveSimConfig(form, form.CommonDialog1);
    return dir / name;
  }
  void open(const fs::path& p) {
    otherDoubles.dialogs.chooseFile(p.string());
    OpenSimFile(other, other.CommonDialog1);
  }
  // Distinct values in every saved field of the first window.
  void fillEveryField() {
    FillExampleWindow(form);
    TextBox* boxes[] = {&form.txtTbase,
                        &form.txtTcutoff,
                        &form.txtTSUMEM,
                        &form.txtDLC,
                        &form.txtDLO,
                        &form.txtTbaseAE,
                        &form.txtTcutoffAE,
                        &form.txtTSUM1,
                        &form.txtTSUM2,
                        &form.txtDVSEND,
                        &form.txtRUE,
                        &form.txtK,
                        &form.txtTb,
                        &form.txtTopt,
                        &form.txtTmax,
                        &form.txtLAIemergence,
                        &form.txtSLA0,
                        &form.txtSLA035,
                        &form.txtRipL0,
                        &form.txtLeafDuration,
                        &form.txtPanicleHeight,
                        &form.txtKcFullCanopy,
                        &form.txtStSen,
                        &form.txtStTempThreshold,
                        &form.txtInitialWaterLevel};
    int k = 0;
    for (TextBox* b : boxes) b->setText(std::to_string(++k) + ".5");
    form.cmbIDSL.setText("Both");
    form.cmbSenDuration.setText("High sensitivity only in a restricted period");
    form.chkSoil.setValue(1);
  }
  void fillTable(Grid& g, int rows, int cols, int seed) {
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) g.setText(c, r, std::to_string(seed + r * 100 + c));
  }

  qelm::platform::scripted::ScriptedServices otherDoubles;
  qelm::platform::Services otherServices = otherDoubles.services();
  frmMain other{otherServices};
  ScratchFolder scratch{"qelm-sim-"};
  const fs::path& dir = scratch.path;
};

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A file's lines ended by CR LF, as a reader of one value a line splits them.
std::vector<std::string> crLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

// Texts users type or bring from a workbook into a field or a cell.
const char* const kTypedTexts[] = {
    "Tmax\n(°C)",  // a title typed on two lines, as office suites keep it
    "a\r\nb",      // a line break as some programs write it
    "a\rb",        // a lone carriage return
    "\n",
    "\n\n",
    "x\n",
    "\nx",
    "\r\n",
    "1,5",
    "a, b,",     // commas
    "a, \"b\"",  // double quotes inside
    "\"quoted\"",
    "\"",
    "\"\"",
    "\"open",
    "end\"",
    "a\"\"b",
    "\"a\"\"b\"",
    "\"\n\"",
    " lead",
    "trail ",
    "\tTab",
    "  ",
    " \" ",
    " \n ",  // blanks the reader drops around a value
    "0 quoted",
    "1 quoted",  // what line 3 says in a file whose values span lines
    "\xEF\xBB\xBF"
    "120",  // the mark of UTF-8 a value may begin with
};

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

TEST_F(SimConfigTest, TheWindowAtStartSavesItsDefaults) {
  const auto lines = fileLines(save("start.sim"));
  ASSERT_EQ(lines.size(), 37u + 1 + 1 + 2562 + 1);
  EXPECT_EQ(lines[2], "0");
  EXPECT_EQ(lines[8], "Temperature based");
  EXPECT_EQ(lines[26], "0");
  EXPECT_EQ(lines[29], "High sensitivity for many days");
  EXPECT_EQ(lines[32], "Unflooded");
  EXPECT_EQ(lines[33], "False");
  EXPECT_EQ(lines[35], "False");
  EXPECT_EQ(lines[37], "0");  // the water input grid's column 1 is empty
  EXPECT_EQ(lines[38], "0");
  EXPECT_EQ(lines.back(), "0");
  EXPECT_EQ(form.txtConfigFileName.text(), (dir / "start.sim").string());
}

struct TableSizes {
  int waterIn, waterOut, soil;
};

class SimConfigRoundTrip : public SimConfigTest, public ::testing::WithParamInterface<TableSizes> {};

TEST_P(SimConfigRoundTrip, ReadsBackIntoTheSameFieldsWithTheLineCountOfItsTables) {
  const auto [n1, n2, n3] = GetParam();
  fillEveryField();
  fillTable(form.sprDynWaterInput, n1, 4, 1);
  fillTable(form.sprDynWaterOutput, n2, 3, 2);
  fillTable(form.sprSoilPhysics, n3, 13, 3);
  const auto path = save("trip.sim");
  EXPECT_EQ(fileLines(path).size(), std::size_t(37 + 1 + 4 * n1 + 1 + 3 * n2 + 2562 + 1 + 13 * n3));
  open(path);
  EXPECT_TRUE(otherDoubles.dialogs.messages.empty());
  EXPECT_EQ(SimConfigLines(other), SimConfigLines(form));
  EXPECT_EQ(other.txtRUE.text(), form.txtRUE.text());
  EXPECT_EQ(other.cmbIDSL.text(), "Both");
  EXPECT_EQ(other.cmbFlooded.text(), "Flooded");
  EXPECT_TRUE(other.OptionFixWlevel.value());
  EXPECT_FALSE(other.OptionDynamicWlevel.value());
  EXPECT_EQ(other.chkSoil.value(), 1);
  EXPECT_EQ(other.chkSterilityActive.value(), 1);
  EXPECT_TRUE(other.txtStSen.enabled());  // the sterility switch's Click ran
  EXPECT_EQ(other.sprWeather.text(3, 200), form.sprWeather.text(3, 200));
  if (n1 > 0) {
    EXPECT_EQ(other.sprDynWaterInput.text(4, n1), form.sprDynWaterInput.text(4, n1));
  }
  if (n3 > 0) {
    EXPECT_EQ(other.sprSoilPhysics.text(13, n3), form.sprSoilPhysics.text(13, n3));
  }
  EXPECT_EQ(other.txtConfigFileName.text(), path.string());
}

INSTANTIATE_TEST_SUITE_P(Tables, SimConfigRoundTrip,
                         ::testing::Values(TableSizes{0, 0, 0}, TableSizes{3, 3, 3}, TableSizes{50, 50, 15},
                                           TableSizes{50, 0, 15}));

TEST_F(SimConfigTest, OpeningAFileWithoutSterilityUnticksAndDisablesItsInputs) {
  other.chkSterilityActive.setValue(1);
  ASSERT_TRUE(other.txtStSen.enabled());
  open(save("plain.sim"));  // the first window's box is unticked
  EXPECT_EQ(other.chkSterilityActive.value(), 0);
  EXPECT_FALSE(other.txtStSen.enabled());
  EXPECT_FALSE(other.txtStTempThreshold.enabled());
  EXPECT_FALSE(other.cmbSenDuration.enabled());
}

TEST_F(SimConfigTest, EachFieldHasItsOwnLine) {
  const std::pair<int, TextBox*> boxes[] = {{1, &form.txtInitialDate},
                                            {2, &form.txtFinalDate},
                                            {4, &form.txtTbase},
                                            {5, &form.txtTcutoff},
                                            {6, &form.txtTSUMEM},
                                            {7, &form.txtDLC},
                                            {8, &form.txtDLO},
                                            {10, &form.txtTbaseAE},
                                            {11, &form.txtTcutoffAE},
                                            {12, &form.txtTSUM1},
                                            {13, &form.txtTSUM2},
                                            {14, &form.txtDVSEND},
                                            {15, &form.txtRUE},
                                            {16, &form.txtK},
                                            {17, &form.txtTb},
                                            {18, &form.txtTopt},
                                            {19, &form.txtTmax},
                                            {20, &form.txtLAIemergence},
                                            {21, &form.txtSLA0},
                                            {22, &form.txtSLA035},
                                            {23, &form.txtRipL0},
                                            {24, &form.txtLeafDuration},
                                            {25, &form.txtPanicleHeight},
                                            {26, &form.txtKcFullCanopy},
                                            {28, &form.txtStSen},
                                            {29, &form.txtStTempThreshold},
                                            {31, &form.txtSowingDate},
                                            {32, &form.txtLatitude},
                                            {35, &form.txtWaterLevel},
                                            {37, &form.txtInitialWaterLevel}};
  for (auto [line, box] : boxes) box->setText("line " + std::to_string(line));
  form.cmbIDSL.setText("Photoperiod based");
  form.cmbSenDuration.setText("High sensitivity only in a restricted period");
  form.cmbFlooded.setText("Flooded");
  form.chkSoil.setValue(1);
  form.chkSterilityActive.setValue(2);
  form.OptionDynamicWlevel.setValue(true);
  fillTable(form.sprDynWaterInput, 1, 4, 10);
  fillTable(form.sprDynWaterOutput, 2, 3, 20);
  form.sprWeather.setText(7, 366, "last weather cell");
  fillTable(form.sprSoilPhysics, 1, 13, 30);
  const auto lines = SimConfigLines(form);
  const auto at = [&](std::size_t line) { return lines.at(line - 1); };
  for (auto [line, box] : boxes) EXPECT_EQ(at(std::size_t(line)), box->text()) << line;
  EXPECT_EQ(at(3), "1");
  EXPECT_EQ(at(9), "Photoperiod based");
  EXPECT_EQ(at(27), "2");
  EXPECT_EQ(at(30), "High sensitivity only in a restricted period");
  EXPECT_EQ(at(33), "Flooded");
  EXPECT_EQ(at(34), "False");
  EXPECT_EQ(at(36), "True");
  // Water input: its count, then row 1 columns 1 to 4.
  EXPECT_EQ(at(38), "1");
  EXPECT_EQ(at(39), "111");
  EXPECT_EQ(at(42), "114");
  // Water output: its count, then rows 1 and 2, columns 1 to 3.
  EXPECT_EQ(at(43), "2");
  EXPECT_EQ(at(44), "121");
  EXPECT_EQ(at(49), "223");
  // Weather: 366 rows of 7 cells, row by row.
  EXPECT_EQ(at(50), form.sprWeather.text(1, 1));
  EXPECT_EQ(at(49 + 2562), "last weather cell");
  // Soil: its count, then layer 1 columns 1 to 13.
  EXPECT_EQ(at(2612), "1");
  EXPECT_EQ(at(2613), "131");
  EXPECT_EQ(at(2625), "143");
  EXPECT_EQ(lines.size(), 2625u);
}

TEST_F(SimConfigTest, RowsAfterTheFirstEmptyOneAreNotSaved) {
  fillTable(form.sprDynWaterInput, 3, 4, 1);
  form.sprDynWaterInput.setText(1, 5, "200");
  fillTable(form.sprSoilPhysics, 16, 13, 3);
  const auto lines = SimConfigLines(form);
  EXPECT_EQ(lines[37], "3");
  EXPECT_EQ(lines.back(), form.sprSoilPhysics.text(13, 15));
  EXPECT_EQ(lines.size(), std::size_t(37 + 1 + 12 + 1 + 2562 + 1 + 13 * 15));
}

TEST_F(SimConfigTest, ValuesKeepTheirCommasAndInnerBlanks) {
  form.txtDLC.setText("1,5");
  form.txtDLO.setText("a, b");
  form.sprWeather.setText(2, 10, "12,5");
  open(save("comma.sim"));
  EXPECT_EQ(other.txtDLC.text(), "1,5");
  EXPECT_EQ(other.txtDLO.text(), "a, b");
  EXPECT_EQ(other.sprWeather.text(2, 10), "12,5");
  EXPECT_EQ(other.txtTbaseAE.text(), "12");  // no value shifted
}

TEST_F(SimConfigTest, BlanksAroundValuesAndBareLineFeedsAreAccepted) {
  auto lines = SimConfigLines(form);
  lines[0] = "  100 ";
  lines[14] = "\t2.7";
  std::ofstream((dir / "lf.sim")) << [&] {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
  }();
  open(dir / "lf.sim");
  EXPECT_EQ(other.txtInitialDate.text(), "100");
  EXPECT_EQ(other.txtRUE.text(), "2.7");
}

TEST_F(SimConfigTest, ADamagedFileIsNamedAndChangesNothing) {
  const auto lines = SimConfigLines(form);
  const struct {
    std::size_t keep;  // lines kept (0: all)
    std::size_t line;
    const char* value;
    const char* problem;
  } cases[] = {
      {100, 0, nullptr, "The file ends before the end of the weather table (after line 100)."},
      {0, 3, "3", "Line 3: Simulation of soil dynamics must be 0, 1 or 2, not \"3\"."},
      {0, 34, "maybe", "Line 34: Fixed water level must be True or False, not \"maybe\"."},
      {0, 38, "x", "Line 38: the count of water input rows must be a whole number from 0 to 50, not \"x\"."},
      {0, 38, "51", "Line 38: the count of water input rows must be a whole number from 0 to 50, not \"51\"."},
      {0, 38, "0.5", "Line 38: the count of water input rows must be a whole number from 0 to 50, not \"0.5\"."},
      {0, 38, "2", "Line 47: the count of water output rows must be a whole number from 0 to 50, not \"\"."},
  };
  other.txtInitialDate.setText("77");
  for (const auto& k : cases) {
    otherDoubles.dialogs.messages.clear();
    auto damaged = lines;
    if (k.keep) damaged.resize(k.keep);
    if (k.line) damaged[k.line - 1] = k.value;
    std::ofstream out(dir / "bad.sim", std::ios::binary);
    for (auto& l : damaged) out << l << "\r\n";
    out.close();
    open(dir / "bad.sim");
    ASSERT_EQ(otherDoubles.dialogs.messages.size(), 1u) << k.problem;
    EXPECT_EQ(otherDoubles.dialogs.messages[0].text,
              std::string("The configuration file was not opened; nothing has changed.\r") + k.problem);
    EXPECT_EQ(other.txtInitialDate.text(), "77");
    EXPECT_EQ(other.txtConfigFileName.text(), "");
    EXPECT_FALSE(otherDoubles.cursor.busy());
  }
}

TEST_F(SimConfigTest, CancelAndMissingFilesOnOpening) {
  otherDoubles.dialogs.cancelFile();
  OpenSimFile(other, other.CommonDialog1);
  EXPECT_TRUE(otherDoubles.dialogs.messages.empty());
  ASSERT_EQ(otherDoubles.dialogs.files.size(), 1u);
  EXPECT_EQ(otherDoubles.dialogs.files[0].title, "Open a configuration file");
  EXPECT_EQ(otherDoubles.dialogs.files[0].filter, "Dictionary (*.sim)|*.sim");
  open(dir / "missing.sim");
  ASSERT_EQ(otherDoubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(otherDoubles.dialogs.messages[0].text,
            "File not opened\r" + (dir / "missing.sim").string() + ": No such file or directory");
}

TEST_F(SimConfigTest, AFileThatCannotBeOpenedIsNamedWithTheSystemsReason) {
  struct Case {
    fs::path path;
    std::string reason;
  } cases[] = {{dir, "Is a directory"},
               {dir / "no-folder" / "run.sim", "No such file or directory"},
               {dir / "missing.sim", "No such file or directory"}};
  for (const auto& c : cases) {
    otherDoubles.dialogs.messages.clear();
    EXPECT_FALSE(OpenSimConfigFile(other, c.path));
    ASSERT_EQ(otherDoubles.dialogs.messages.size(), 1u);
    EXPECT_EQ(otherDoubles.dialogs.messages[0].text, "File not opened\r" + c.path.string() + ": " + c.reason);
  }
}

TEST_F(SimConfigTest, DialogsStartInTheFolderOfTheFileLastOpenedOrSaved) {
  FillExampleWindow(form);
  fs::create_directories(dir / "seasons");
  doubles.dialogs.chooseFile((dir / "seasons" / "a.sim").string());
  SaveSimConfig(form, form.CommonDialog1);
  doubles.dialogs.cancelFile();
  OpenSimFile(form, form.CommonDialog1);
  ASSERT_EQ(doubles.dialogs.files.size(), 2u);
  EXPECT_EQ(doubles.dialogs.files[0].folder, "");  // nothing chosen yet: the dialog's own choice
  EXPECT_EQ(doubles.dialogs.files[1].folder, (dir / "seasons").string());

  // A cancel keeps the folder; a file opened by name moves it.
  fs::create_directories(dir / "other");
  ASSERT_FALSE(WriteSimConfigFile(form, dir / "other" / "b.sim"));
  ASSERT_TRUE(OpenSimConfigFile(form, dir / "other" / "b.sim"));
  doubles.dialogs.cancelFile();
  SaveSimConfig(form, form.CommonDialog1);
  EXPECT_EQ(doubles.dialogs.files.back().folder, (dir / "other").string());
}

TEST_F(SimConfigTest, TheExtensionIsAddedBeforeAskingAboutAnExistingFile) {
  save("run.sim");
  ASSERT_EQ(doubles.dialogs.files[0].title, "Save the simulation configuration");
  EXPECT_EQ(doubles.dialogs.files[0].filter, "sim file (*.sim)|*.sim");
  form.txtInitialDate.setText("150");
  doubles.dialogs.answerMessage(qelm::platform::MsgResult::No);
  save("run");
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(doubles.dialogs.messages[0].text,
            "FIle Already exist  \r\r" + (dir / "run.sim").string() + "\r\r\rConfirm, please (Y/N)");
  EXPECT_EQ(fileLines(dir / "run.sim")[0], "");  // refused: the old file stays
  save("RUN.SIM");
  EXPECT_TRUE(fs::exists(dir / "RUN.SIM.sim"));
}

TEST_F(SimConfigTest, ACancelledSaveWritesNothing) {
  doubles.dialogs.cancelFile();
  SaveSimConfig(form, form.CommonDialog1);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(form.CommonDialog1.fileName, "*.sim");
}

// The file holds the soil table whether or not soil is simulated, up to its
// first empty thickness: a layer below it is refused by name rather than
// left out of the file, and nothing is written.
class SoilProfileSaveTest : public SimConfigTest, public ::testing::WithParamInterface<SoilProfile> {};

TEST_P(SoilProfileSaveTest, IsSavedOrRefusedByTheEmptyThickness) {
  FillExampleWindow(form);
  form.chkSoil.setValue(0);
  TypeSoilProfile(form, GetParam());
  const bool refused = !GetParam().refusal.empty();
  const auto path = save("season.sim");
  ASSERT_EQ(doubles.dialogs.messages.size(), refused ? 1u : 0u);
  EXPECT_EQ(fs::exists(path), !refused);
  if (refused) {
    EXPECT_EQ(doubles.dialogs.messages[0].text, "File could not be saved.\r" + GetParam().refusal);
    EXPECT_EQ(doubles.dialogs.messages[0].icon, qelm::platform::MsgIcon::Exclamation);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(form.txtConfigFileName.text(), "");
  } else {
    open(path);
    EXPECT_EQ(other.sprSoilPhysics.text(1, GetParam().layers), "100");
    EXPECT_EQ(other.sprSoilPhysics.text(1, GetParam().layers + 1), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Soil, SoilProfileSaveTest, ::testing::ValuesIn(SoilProfiles()),
                         [](const auto& info) { return info.param.name; });

// Agreeing to replace a file does not replace it with a refused table.
TEST_F(SimConfigTest, ARefusedSoilTableLeavesTheFileItWouldReplace) {
  FillExampleWindow(form);
  const auto path = save("season.sim");
  const auto before = fileLines(path);
  TypeSoilProfile(form, SoilProfiles().front());
  doubles.dialogs.answerMessage(qelm::platform::MsgResult::Yes);
  save("season.sim");
  ASSERT_EQ(doubles.dialogs.messages.size(), 2u);  // the question, then the refusal
  EXPECT_EQ(doubles.dialogs.messages[1].text, std::string("File could not be saved.\r") + kEmptyThicknessOfLayer2);
  EXPECT_EQ(fileLines(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace

namespace {

// Each text in every kind of place the file holds (the first line, a text
// box, a list's text, and cells of each table), once in a file that has no
// line feed elsewhere and once beside a title typed on two lines: opened
// again, every value is the one saved.
class TypedTextTest : public SimConfigTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TypedTextTest, ComesBackAsSavedInEveryPlace) {
  const bool besideALineFeed = GetParam();
  FillExampleWindow(form);
  form.chkSoil.setValue(1);
  fillTable(form.sprDynWaterInput, 2, 4, 1);
  fillTable(form.sprDynWaterOutput, 2, 3, 2);
  fillTable(form.sprSoilPhysics, 3, 13, 3);
  if (besideALineFeed) form.sprWeather.setText(4, 1, "Tmin\n(°C)");
  for (const std::string text : kTypedTexts) {
    SCOPED_TRACE(Escaped(text));
    const bool firstLineCanHoldIt = text.find('\n') == std::string::npos;
    if (firstLineCanHoldIt) form.txtInitialDate.setText(text);
    form.txtDLO.setText(text);
    form.cmbIDSL.setText(text);
    form.txtInitialWaterLevel.setText(text);  // line 37, the last before the tables
    form.sprDynWaterInput.setText(2, 1, text);
    form.sprDynWaterOutput.setText(3, 2, text);
    form.sprWeather.setText(3, 2, text);  // not a title: those are compared
    form.sprWeather.setText(7, 366, text);
    form.sprSoilPhysics.setText(4, 2, text);
    form.sprSoilPhysics.setText(13, 3, text);  // the file's last value
    otherDoubles.dialogs.messages.clear();
    ASSERT_FALSE(WriteSimConfigFile(form, dir / "typed.sim"));
    ASSERT_TRUE(OpenSimConfigFile(other, dir / "typed.sim")) << otherDoubles.dialogs.messageTexts().at(0);
    EXPECT_TRUE(otherDoubles.dialogs.messages.empty());
    EXPECT_EQ(SimConfigLines(other), SimConfigLines(form));
    EXPECT_EQ(other.txtDLO.text(), text);
    EXPECT_EQ(other.sprWeather.text(3, 2), text);
    EXPECT_EQ(other.sprSoilPhysics.text(13, 3), text);
    if (firstLineCanHoldIt) {
      EXPECT_EQ(other.txtInitialDate.text(), text);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TypedTextTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BesideALineFeed" : "WithoutLineFeeds"; });

// A file without a line feed in any value is laid out as files always were:
// one value a line, line 3 the switch alone, so a reader of one value a line
// takes the same values from it.
TEST_F(SimConfigTest, AFileWithoutLineFeedsReadsTheSameOneValueALine) {
  FillExampleWindow(form);
  const std::string texts[] = {"a\rb", "1,5", " lead", "trail ", "\"quoted\"", "\"open", "\""};
  int row = 10;
  for (const auto& text : texts) form.sprWeather.setText(2, row++, text);
  form.txtDLO.setText("\tTab");
  const auto path = save("lines.sim");
  const auto lines = crLfLines(readBytes(path));
  EXPECT_EQ(lines.size(), 37u + 1 + 1 + 2562 + 1);
  EXPECT_EQ(lines[2], "0");
  ASSERT_FALSE(ApplySimConfigLines(other, lines));
  EXPECT_EQ(SimConfigLines(other), SimConfigLines(form));
  EXPECT_EQ(other.sprWeather.text(2, 13), "trail ");
}

// A line feed anywhere makes a file whose values in double quotes span
// lines; it says so on line 3, which a reader of one value a line refuses
// rather than read every later value shifted.
TEST_F(SimConfigTest, AFileWithALineFeedSaysSoOnLineThree) {
  FillExampleWindow(form);
  form.chkSoil.setValue(1);
  form.sprWeather.setText(3, 1, "Tmax\n(°C)");
  form.sprWeather.setText(4, 1, "Tmin \"night\"");
  const auto path = save("spanning.sim");
  const std::string bytes = readBytes(path);
  const auto lines = crLfLines(bytes);
  EXPECT_EQ(lines[2], "1 quoted");
  const std::size_t title = 37 + 1 + 1 + 2;  // weather row 1, column 3, after the two empty water tables
  EXPECT_EQ(lines[title], "\"Tmax\n(°C)\"");
  EXPECT_EQ(lines[title + 1], "Tmin \"night\"");  // a quote inside needs none around
  EXPECT_EQ(lines.size(), 37u + 1 + 1 + 2562 + 1);
  EXPECT_EQ(ApplySimConfigLines(other, lines),
            "Line 3: Simulation of soil dynamics must be 0, 1 or 2, not \"1 quoted\".");
  open(path);
  EXPECT_TRUE(otherDoubles.dialogs.messages.empty());
  EXPECT_EQ(other.chkSoil.value(), 1);
  EXPECT_EQ(other.sprWeather.text(3, 1), "Tmax\n(°C)");
}

// The lines before the switch are read one a line to find what line 3 says:
// a date holding a line break is named, and no file is written or replaced.
TEST_F(SimConfigTest, ADateHoldingALineBreakIsRefusedByName) {
  FillExampleWindow(form);
  const auto path = save("season.sim");
  const std::string before = readBytes(path);
  const struct {
    TextBox* box;
    const char* text;
    const char* said;
  } cases[] = {{&form.txtInitialDate, "120\n",
                "Initial date (DOY) cannot be kept in a configuration file: it holds "
                "a line break (\"120\n\")."},
               {&form.txtFinalDate, "3\r\n00",
                "Final date (DOY) cannot be kept in a configuration file: it holds a line break (\"3\r\n00\")."}};
  for (const auto& c : cases) {
    FillExampleWindow(form);
    c.box->setText(c.text);
    doubles.dialogs.messages.clear();
    doubles.dialogs.answerMessage(qelm::platform::MsgResult::Yes);  // replace it
    save("season.sim");
    ASSERT_EQ(doubles.dialogs.messages.size(), 2u);
    EXPECT_EQ(doubles.dialogs.messages[1].text, std::string("File could not be saved.\r") + c.said);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

// Some editors begin a file with the mark of UTF-8: it is skipped, whatever
// the file's line ends and layout.
TEST_F(SimConfigTest, AByteOrderMarkIsSkipped) {
  FillExampleWindow(form);
  const std::string plain = readBytes(save("plain.sim"));
  form.sprWeather.setText(3, 1, "Tmax\n(°C)");
  const std::string spanning = readBytes(save("spanning.sim"));
  std::string lf = plain;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  for (const auto& [name, bytes] : {std::pair{"plain", plain}, {"lf", lf}, {"spanning", spanning}}) {
    SCOPED_TRACE(name);
    writeBytes(dir / "marked.sim", "\xEF\xBB\xBF" + bytes);
    otherDoubles.dialogs.messages.clear();
    ASSERT_TRUE(OpenSimConfigFile(other, dir / "marked.sim")) << otherDoubles.dialogs.messageTexts().at(0);
    EXPECT_EQ(other.txtInitialDate.text(), "120");
    EXPECT_EQ(other.sprWeather.text(3, 1), std::string(name) == "spanning" ? "Tmax\n(°C)" : "Tmax(°C)");
  }
  // Only at the start of the file: the mark a value begins with is its own.
  form.txtInitialDate.setText(
      "\xEF\xBB\xBF"
      "120");
  open(save("value.sim"));
  EXPECT_EQ(other.txtInitialDate.text(),
            "\xEF\xBB\xBF"
            "120");
}

// A file whose values span lines and that was damaged since is named where
// it is damaged, and changes nothing.
TEST_F(SimConfigTest, ADamagedSpanningFileIsNamed) {
  FillExampleWindow(form);
  form.sprWeather.setText(3, 1, "Tmax\n(°C)");
  const std::string bytes = readBytes(save("spanning.sim"));
  const std::size_t title = bytes.find("\"Tmax");
  ASSERT_NE(title, std::string::npos);
  const struct {
    std::string bytes;
    const char* problem;
  } cases[] = {
      {bytes.substr(0, title + 6), "Line 42: a value begins with a double quote that is never closed."},
      {std::string(bytes).insert(bytes.find("(°C)\"") + 6, " mm"),
       "Line 43: \"mm\" follows the closing double quote of a value."},
      {"\"120\r\n300\"" + bytes.substr(8),  // the first value spans lines
       "Line 4: Simulation of soil dynamics must be 0, 1 or 2, not \"12\"."},
      {bytes.substr(0, title), "The file ends before the end of the weather table (after line 41)."},
  };
  other.txtLatitude.setText("77");
  for (const auto& c : cases) {
    otherDoubles.dialogs.messages.clear();
    writeBytes(dir / "bad.sim", c.bytes);
    EXPECT_FALSE(OpenSimConfigFile(other, dir / "bad.sim"));
    ASSERT_EQ(otherDoubles.dialogs.messages.size(), 1u) << c.problem;
    EXPECT_EQ(otherDoubles.dialogs.messages[0].text,
              std::string("The configuration file was not opened; nothing has changed.\r") + c.problem);
    EXPECT_EQ(other.txtLatitude.text(), "77");
  }
}

// A file written before values could span lines reads as it did: blanks
// around a value and the double quotes around one are dropped, a value that
// only begins with a double quote stays as it is.
TEST_F(SimConfigTest, AFileWrittenBeforeReadsAsItDid) {
  const fs::path fixture = fs::path(QELM_FILES_FIXTURES) / "written-before.sim";
  const auto lines = crLfLines(readBytes(fixture));
  ASSERT_EQ(lines.size(), 2632u);
  ASSERT_TRUE(OpenSimConfigFile(other, fixture)) << otherDoubles.dialogs.messageTexts().at(0);
  const auto read = SimConfigLines(other);
  ASSERT_EQ(read.size(), lines.size());
  const std::map<std::size_t, std::string> changed = {
      {7, "12"},  {8, "quoted"}, {15, "2.7"}, {17, "a\"\"b"}, {41, "3"},
      {1440, ""}, {2611, "5"},   {2612, "x"}, {2632, "last"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto k = changed.find(i + 1);
    EXPECT_EQ(read[i], k == changed.end() ? lines[i] : k->second) << "line " << i + 1;
  }
  EXPECT_EQ(other.txtTSUM1.text(), "\"open");
  EXPECT_EQ(other.txtK.text(), "\"");
  EXPECT_EQ(other.sprWeather.text(3, 1), "Tmax\r(°C)");
  EXPECT_EQ(other.sprDynWaterInput.text(4, 1), "x, \"y\"");
}

// A file written before with a value holding a line feed was split at it:
// it reads as it did, refused here where its counts no longer fall on their
// lines.
TEST_F(SimConfigTest, AFileWrittenBeforeWithALineFeedReadsAsItDid) {
  FillExampleWindow(form);
  form.sprWeather.setText(3, 1, "Tmax\n(°C)");
  std::string before;
  for (const auto& value : SimConfigLines(form)) before += value + "\r\n";
  writeBytes(dir / "before.sim", before);
  open(dir / "before.sim");
  ASSERT_EQ(otherDoubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(otherDoubles.dialogs.messages[0].text,
            "The configuration file was not opened; nothing has changed.\r"
            "Line 2602: the count of soil layers must be a whole number from 0 to 15, not \"\".");
}

// The file is written beside its name and renamed over it when complete:
// a file that may not be written stays as it was, and a link is written
// through.
TEST_F(SimConfigTest, AFileThatMayNotBeWrittenStaysAsItWas) {
  FillExampleWindow(form);
  const auto path = save("season.sim");
  const std::string before = readBytes(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  form.txtLatitude.setText("12");
  if (::access(path.c_str(), W_OK) != 0) {  // not when the tests run as root
    EXPECT_EQ(WriteSimConfigFile(form, path), "The file " + path.string() + " cannot be created.");
    EXPECT_EQ(readBytes(path), before);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  fs::create_symlink(path, dir / "link.sim");
  ASSERT_FALSE(WriteSimConfigFile(form, dir / "link.sim"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.sim"));
  EXPECT_EQ(crLfLines(readBytes(path))[31], "12");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

}  // namespace

// A file is read as a stream of values, each made as its line is read: a
// file of one value a line only as far as its values go, one whose values
// may span lines to its end (where it may be damaged), and neither holds
// more than a block of the file, its first lines and the value being read.
TEST_F(SimConfigTest, AFileIsReadAsItsValuesGoWhateverItsSize) {
  FillExampleWindow(form);
  form.sprWeather.setText(2, 5, std::string(3000, 'w'));  // the longest value
  const std::string plain = readBytes(save("plain.sim"));
  const auto plainValues = SimConfigLines(form);
  form.sprWeather.setText(3, 1, "Tmax\n(°C)");
  const std::string spanning = readBytes(save("spanning.sim"));
  const auto spanningValues = SimConfigLines(form);
  std::string lf = plain;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const struct {
    const char* name;
    std::string bytes;
    const std::vector<std::string>& values;
    bool toItsEnd;
  } cases[] = {
      {"plain", plain, plainValues, false},
      {"lf", lf, plainValues, false},
      {"no last line end", plain.substr(0, plain.size() - 2), plainValues, false},
      {"marked", "\xEF\xBB\xBF" + plain, plainValues, false},
      {"spanning", spanning, spanningValues, true},
      {"marked spanning", "\xEF\xBB\xBF" + spanning, spanningValues, true},
  };
  for (const auto& c : cases) {
    for (const std::size_t emptyLines : {0, 300000}) {
      SCOPED_TRACE(std::string(c.name) + " and " + std::to_string(emptyLines) + " empty lines");
      std::string bytes = c.bytes;
      for (std::size_t i = 0; i < emptyLines; ++i) bytes += "\r\n";
      writeBytes(dir / "large.sim", bytes);
      SimConfigReading work;
      ASSERT_EQ(ReadSimConfigFile(other, dir / "large.sim", &work), std::nullopt);
      EXPECT_EQ(SimConfigLines(other), c.values);
      if (c.toItsEnd || emptyLines == 0)
        EXPECT_EQ(work.bytesRead, bytes.size());
      else
        EXPECT_LE(work.bytesRead, c.bytes.size() + work.blockBytes);
      EXPECT_LE(work.mostTextHeld, 3001u);  // the longest value and its CR
    }
  }
}

// A file whose values may span lines is read to its end, so damage after
// its values is named as it was when the file was read whole.
TEST_F(SimConfigTest, DamageAfterTheValuesOfASpanningFileIsNamed) {
  FillExampleWindow(form);
  form.sprWeather.setText(3, 1, "Tmax\n(°C)");
  const std::string bytes = readBytes(save("spanning.sim"));
  const std::size_t lines = std::count(bytes.begin(), bytes.end(), '\n');
  const struct {
    std::string tail;
    std::string problem;
  } cases[] = {
      {"\r\n\"never closed\r\n\r\n",
       "Line " + std::to_string(lines + 2) + ": a value begins with a double quote that is never closed."},
      {"\"a\" b\r\n", "Line " + std::to_string(lines + 1) + ": \"b\" follows the closing double quote of a value."},
  };
  for (const auto& c : cases) {
    writeBytes(dir / "tail.sim", bytes + c.tail);
    EXPECT_EQ(ReadSimConfigFile(other, dir / "tail.sim"), c.problem);
  }
  // A file of one value a line keeps whatever follows its values.
  FillExampleWindow(form);
  writeBytes(dir / "tail.sim", readBytes(save("plain.sim")) + "\"never closed\r\n");
  EXPECT_FALSE(ReadSimConfigFile(other, dir / "tail.sim"));
}

// A configuration whose lines an editor ended with CR alone opens as saved;
// one saved as UTF-16 text is refused, naming the encoding.
TEST_F(SimConfigTest, LinesEndedByCarriageReturnsAloneOpenAndUtf16IsRefusedByName) {
  fillEveryField();
  const auto saved = save("season.sim");
  std::ifstream in(saved, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::string cr;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) cr += text[i];
  ASSERT_EQ(cr.find('\n'), std::string::npos);
  std::ofstream(dir / "cr.sim", std::ios::binary) << cr;
  open(dir / "cr.sim");
  EXPECT_TRUE(otherDoubles.dialogs.messages.empty());
  EXPECT_EQ(SimConfigLines(other), SimConfigLines(form));

  std::string utf16 = "\xFF\xFE";
  for (char c : text) utf16 += std::string{c, '\0'};
  std::ofstream(dir / "utf16.sim", std::ios::binary) << utf16;
  other.txtInitialDate.setText("77");
  open(dir / "utf16.sim");
  ASSERT_EQ(otherDoubles.dialogs.messages.size(), 1u);
  EXPECT_NE(otherDoubles.dialogs.messages[0].text.find("The file " + (dir / "utf16.sim").string() +
                                                       " is UTF-16 text: save it as UTF-8 text to open it."),
            std::string::npos)
      << otherDoubles.dialogs.messages[0].text;
  EXPECT_EQ(other.txtInitialDate.text(), "77");
}

// A configuration of CR line ends opens as saved wherever its first CR falls,
// the last byte of the reader's first block included (before, that file read
// as a single line: "The file ends before line 37 ... (after line 1)").
TEST_F(SimConfigTest, LinesEndedByCarriageReturnsAloneOpenWhereverTheFirstBlockEnds) {
  fillEveryField();
  const std::string text = readBytes(save("season.sim"));
  std::string cr;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) cr += text[i];
  const std::size_t firstCr = cr.find('\r');
  const SimConfigReading defaults;
  for (const std::size_t at : {defaults.blockBytes - 2, defaults.blockBytes - 1, defaults.blockBytes}) {
    SCOPED_TRACE("first CR at byte " + std::to_string(at));
    // Blanks before a value are no part of it.
    writeBytes(dir / "cr.sim", std::string(at - firstCr, ' ') + cr);
    SimConfigReading work;
    EXPECT_EQ(ReadSimConfigFile(other, dir / "cr.sim", &work), std::nullopt);
    EXPECT_EQ(SimConfigLines(other), SimConfigLines(form));
    EXPECT_EQ(work.bytesRead, cr.size() + at - firstCr);
  }
}

// A UTF-16 configuration shorter than the head the reader judges, cut at
// an odd length (with its mark or without), is refused naming its encoding,
// not by a message quoting its bytes up to the first NUL.
TEST_F(SimConfigTest, ACutUtf16ConfigurationIsRefusedByItsEncoding) {
  fillEveryField();
  const std::string text = readBytes(save("season.sim")).substr(0, 1500);
  for (const bool mark : {true, false}) {
    std::string utf16 = mark ? "\xFF\xFE" : "";
    for (const char c : text) utf16 += std::string{c, '\0'};
    utf16.pop_back();
    ASSERT_LT(utf16.size(), 4096u);
    writeBytes(dir / "cut.sim", utf16);
    const auto problem = ReadSimConfigFile(other, dir / "cut.sim");
    ASSERT_TRUE(problem) << mark;
    EXPECT_EQ(*problem, "The file " + (dir / "cut.sim").string() + " is UTF-16 text: save it as UTF-8 text to open it.")
        << mark;
  }
}

// The bytes of a UTF-16 mark opening text in the Windows code page ("ÿþ")
// are no mark: the file is read for its values, not refused as UTF-16.
TEST_F(SimConfigTest, TheBytesOfAUtf16MarkBeforePageTextAreNoMark) {
  fillEveryField();
  const std::string text = readBytes(save("season.sim"));
  const auto saved = SimConfigLines(form);
  for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
    writeBytes(dir / "marked.sim", mark + text);
    const auto problem = ReadSimConfigFile(other, dir / "marked.sim");
    ASSERT_FALSE(problem) << *problem;
    const auto read = SimConfigLines(other);
    ASSERT_EQ(read.size(), saved.size());
    EXPECT_TRUE(std::equal(read.begin() + 1, read.end(), saved.begin() + 1));
  }
}
