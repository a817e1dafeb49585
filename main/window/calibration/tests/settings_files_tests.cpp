// The settings files of the two set-up windows: what ".acc" and ".cfg" hold,
// saving (the extension first, then the question about replacing), opening
// (including the files that do not make settings) and the user's region.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "main/window/calibration/tests/CalWindowFixture.h"
#include "platform/textfile/SequentialFile.h"

using namespace qelm::calwindow;
using namespace qelm::platform;

namespace {

using SettingsFileTest = qelm::calwindow::testing::CalWindowTest;

// The fixture is built with ',' as the user's decimal separator, so numbers show as "0,7" in the
// boxes.
class CommaSettingsFileTest : public qelm::calwindow::testing::CalWindowTest {
 protected:
  CommaSettingsFileTest() : CalWindowTest(',') {}
};

// It fills the single-set window so that the saved file has known text at known positions; the
// third parameter and its initial value stay blank.
void fillSingle(frmAutoCal& w) {
  w.optAutoCal2.click();
  w.txtAutoCalAGBweight.setText("0.7");
  w.txtAutoCalLAIweight.setText("0.3");
  w.cmbObjFunction.setText("RRMSE + CV on Last Point");
  w.cmbAutoCalParam(0).setText("RUE");
  w.txtParamMin(0).setText("1.5");
  w.txtParamMax(0).setText("4");
  w.cmbAutoCalParam(1).setText("Leaf Life");
  w.txtParamMin(1).setText("500");
  w.txtParamMax(1).setText("1200");
  w.txtIni1.setText("2.3");
  w.txtIni2.setText("950");
  w.txtRRMSE.setText("12.25");
}

// CR LF follows each line, the last one included, which is how the saved files end their lines.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace

TEST_F(SettingsFileTest, AccHoldsNineteenLinesInFileOrder) {
  fillSingle(single);
  doubles.dialogs.chooseFile(path("run1.acc"));
  single.Toolbar1.clickButton("Save");
  // The two option flags come first as False/True, then the weights, the objective, three
  // name/min/max triples (the third blank), three initial values, and the remaining fields.
  const std::vector<std::string> expected = {"False", "True", "0.7",   "0.3",       "RRMSE + CV on Last Point",
                                             "RUE",   "1.5",  "4",     "Leaf Life", "500",
                                             "1200",  "",     "",      "",          "2.3",
                                             "950",   "",     "12.25", ""};
  EXPECT_EQ(readLines(path("run1.acc")), expected);
  // The Save dialog must carry this title, filter and default name.
  ASSERT_FALSE(doubles.dialogs.files.empty());
  EXPECT_EQ(doubles.dialogs.files.back().title, "Save a configuration file");
  EXPECT_EQ(doubles.dialogs.files.back().filter, "acc file (*.acc)|*.acc");
  EXPECT_EQ(doubles.dialogs.files.back().fileName, "*.acc");
}

// A settings file whose line ends an editor converted twice (CR CR LF), or
// saved as CR alone or as UTF-16 text with its mark, opens as saved (CR CR LF
// read as "38 values where a configuration has 19" before).
TEST_F(SettingsFileTest, AccEditedToOtherLineEndsOrUtf16OpensAsSaved) {
  fillSingle(single);
  doubles.dialogs.chooseFile(path("run1.acc"));
  single.Toolbar1.clickButton("Save");
  const auto saved = single.SettingsLines();
  std::ifstream in(path("run1.acc"), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // Three edits of the saved bytes are built: `twice` turns each LF into CR LF, making CR CR LF;
  // `cr` drops each LF, leaving bare CR; `utf16` starts with the FF FE mark and follows each byte
  // with a zero.
  std::string twice, cr, utf16 = "\xFF\xFE";
  for (char c : text) {
    twice += c == '\n' ? std::string("\r\n") : std::string(1, c);
    if (c != '\n') cr += c;
    utf16 += std::string{c, '\0'};
  }
  for (const std::string& edited : {twice, cr, utf16}) {
    std::ofstream(path("edited.acc"), std::ios::binary) << edited;
    // Reloading the window before each open means a match cannot come from values left over by the
    // previous edit.
    single.unload();
    single.load();
    doubles.dialogs.chooseFile(path("edited.acc"));
    single.Toolbar1.clickButton("Open");
    EXPECT_TRUE(messages().empty()) << (messages().empty() ? "" : messages()[0]);
    EXPECT_EQ(single.SettingsLines(), saved);
  }
}

// A save followed by an open in a reloaded window restores every setting and the chosen option;
// the Open dialog's filter differs from Save's.
TEST_F(SettingsFileTest, AccOpensBackIntoAFreshWindow) {
  fillSingle(single);
  doubles.dialogs.chooseFile(path("run1.acc"));
  single.Toolbar1.clickButton("Save");
  const auto saved = single.SettingsLines();
  single.unload();
  single.load();
  doubles.dialogs.chooseFile(path("run1.acc"));
  single.Toolbar1.clickButton("Open");
  EXPECT_EQ(single.SettingsLines(), saved);
  EXPECT_TRUE(single.optAutoCal2.value());
  EXPECT_FALSE(single.optAutoCal1.value());
  EXPECT_EQ(doubles.dialogs.files.back().filter, "Dictionary (*.acc)|*.acc");
  EXPECT_TRUE(messages().empty());
}

// The question about replacing a file once came before the extension was
// added, so it asked about a name that was not the one written.
TEST_F(SettingsFileTest, ANameWithoutExtensionIsAskedAboutAsItWillBeWritten) {
  // An existing "cal.acc" and the typed name "cal": the question must name "cal.acc", since the
  // extension is added first. Answering No keeps the old text and writes no file called "cal".
  writeText(path("cal.acc"), "keep me\r\n");
  fillSingle(single);
  doubles.dialogs.chooseFile(path("cal"));
  doubles.dialogs.answerMessage(MsgResult::No);
  single.Toolbar1.clickButton("Save");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(path("cal.acc")), std::string::npos);
  // The message must begin with this exact text, spelling and double blank included.
  EXPECT_EQ(messages()[0].find("FIle Already exist  "), 0u);
  EXPECT_EQ(readText(path("cal.acc")), "keep me\r\n");
  EXPECT_FALSE(std::filesystem::exists(path("cal")));

  // Answering Yes to the same question replaces the file with a full set of lines.
  doubles.dialogs.chooseFile(path("cal"));
  doubles.dialogs.answerMessage(MsgResult::Yes);
  single.Toolbar1.clickButton("Save");
  EXPECT_EQ(readLines(path("cal.acc")).size(), kAccFields);
}

TEST_F(SettingsFileTest, ANewNameWithoutExtensionIsWrittenWithoutAQuestion) {
  fillSingle(single);
  // No question is asked when the target is new; ".acc" is added to "upper.ACC" as well, so
  // "upper.ACC.acc" is expected.
  for (const char* typed : {"fresh", "upper.ACC"}) {
    doubles.dialogs.chooseFile(path(typed));
    single.Toolbar1.clickButton("Save");
    EXPECT_TRUE(std::filesystem::exists(path(std::string(typed) + ".acc"))) << typed;
  }
  EXPECT_TRUE(messages().empty());
}

// A cancelled Open leaves the settings as they were, and a cancelled Save creates nothing in the
// test folder.
TEST_F(SettingsFileTest, ACancelledDialogReadsAndWritesNothing) {
  fillSingle(single);
  const auto before = single.SettingsLines();
  doubles.dialogs.cancelFile();
  single.Toolbar1.clickButton("Open");
  doubles.dialogs.cancelFile();
  single.Toolbar1.clickButton("Save");
  EXPECT_EQ(single.SettingsLines(), before);
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A short file was once read past its end.
TEST_F(SettingsFileTest, FilesThatDoNotMakeSettingsAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    std::string text;
    const char* said;
  };
  // `good` is a well-formed file (all fields blank, valid flags), so each case breaks exactly one
  // thing.
  std::vector<std::string> good(kAccFields, "");
  good[0] = "True";
  good[1] = "False";
  std::vector<std::string> badFlag = good;
  badFlag[1] = "maybe";
  // The counts in the messages are the number of values found: 0 for the empty file, 7 for the
  // short one, and the full count for the one with an unreadable flag.
  const Case cases[] = {
      {"empty.acc", "", "holds 0 values where a configuration has 19"},
      {"short.acc", joined({"True", "False", "0.5", "0.5", "RRMSE", "RUE", "1.5"}),
       "holds 7 values where a configuration has 19"},
      {"flag.acc", joined(badFlag), "must read True or False, not \"maybe\""},
  };
  fillSingle(single);
  const auto before = single.SettingsLines();
  for (const auto& c : cases) {
    writeText(path(c.name), c.text);
    doubles.dialogs.chooseFile(path(c.name));
    single.Toolbar1.clickButton("Open");
    ASSERT_FALSE(messages().empty()) << c.name;
    EXPECT_NE(messages().back().find(c.said), std::string::npos) << messages().back();
    // Each refusal must say that nothing was read and must leave the window's settings unchanged.
    EXPECT_NE(messages().back().find("Nothing was read"), std::string::npos);
    EXPECT_EQ(single.SettingsLines(), before) << c.name;
  }
  // Numbers stand for the flags as well: non-zero is yes.
  std::vector<std::string> numeric = good;
  // "0" reads as no and "-1" as yes, so the second option ends up chosen.
  numeric[0] = "0";
  numeric[1] = "-1";
  writeText(path("numeric.acc"), joined(numeric));
  doubles.dialogs.chooseFile(path("numeric.acc"));
  single.Toolbar1.clickButton("Open");
  EXPECT_FALSE(single.optAutoCal1.value());
  EXPECT_TRUE(single.optAutoCal2.value());
}

// A file that does not exist gives exactly this one message, typo included.
TEST_F(SettingsFileTest, AMissingFileIsReported) {
  doubles.dialogs.chooseFile(path("nowhere.acc"));
  single.Toolbar1.clickButton("Open");
  EXPECT_EQ(messages(), (std::vector<std::string>{"File not exit"}));
}

// A value holding a comma is two fields: the file then holds one value too
// many and is refused, rather than read with every later value moved down.
TEST_F(SettingsFileTest, ACommaInAValueMakesTheFileTooLong) {
  std::vector<std::string> lines(kAccFields, "");
  lines[0] = "True";
  lines[1] = "False";
  // The comma splits "0,5" into two values, so 19 lines hold 20 values and the file is refused
  // instead of every later field being read one place down.
  lines[2] = "0,5";
  lines[3] = "0.5";
  lines[4] = "RRMSE";
  writeText(path("comma.acc"), joined(lines));
  const auto before = single.SettingsLines();
  doubles.dialogs.chooseFile(path("comma.acc"));
  single.Toolbar1.clickButton("Open");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("holds 20 values where a configuration has 19"), std::string::npos) << messages()[0];
  EXPECT_EQ(single.SettingsLines(), before);
}

// Under a comma region the boxes show "0,7" and "1,5", but the file stores "0.7" at index 2 and
// "1.5" at index 6. After New and Open they show in the comma form again.
TEST_F(CommaSettingsFileTest, NumbersTravelWithTheDecimalPointAndShowInTheUsersFormat) {
  single.txtAutoCalAGBweight.setText("0,7");
  single.txtParamMin(0).setText("1,5");
  single.cmbAutoCalParam(0).setText("RUE");
  doubles.dialogs.chooseFile(path("region.acc"));
  single.Toolbar1.clickButton("Save");
  const auto lines = readLines(path("region.acc"));
  ASSERT_EQ(lines.size(), kAccFields);
  EXPECT_EQ(lines[2], "0.7");
  EXPECT_EQ(lines[6], "1.5");
  single.Toolbar1.clickButton("New");
  doubles.dialogs.chooseFile(path("region.acc"));
  single.Toolbar1.clickButton("Open");
  EXPECT_EQ(single.txtAutoCalAGBweight.text(), "0,7");
  EXPECT_EQ(single.txtParamMin(0).text(), "1,5");
  // The design texts and the default ranges follow the region too.
  EXPECT_EQ(single.txtAutoCalLAIweight.text(), "0,5");
  // Importing the default ranges puts RUE's minimum in the comma form too.
  single.cmdImportRanges.click();
  EXPECT_EQ(single.txtParamMin(0).text(), "1,5");
}

// Each of the five data sets takes eight lines: initial, final and sowing dates, latitude, RRMSE,
// weather workbook, AGB workbook, and a blank. The LAI RRMSE typed here is not among them.
TEST_F(SettingsFileTest, CfgHoldsEightLinesPerDataSetThenTheParameters) {
  const std::string weather = path("weather1.csv"), agb = path("agb1.csv");
  writeText(weather, "DOY,Rain,Tmax,Tmin,Rad\n1,0,10,2,5\n2,1,11,3,6\n");
  writeText(agb, "DOY,AGB\n150,2.5\n");
  multi.txtInitialDate(0).setText("120");
  multi.txtFinalDate(0).setText("300");
  multi.txtSowingDate(0).setText("121");
  multi.txtLatitude(0).setText("45.3");
  multi.txtRRMSE(0).setText("7.5");
  multi.txtMeteoMPAC(0).setText(weather);
  multi.txtAGBMeasuredMPAC(0).setText(agb);
  multi.txtInitialDate(1).setText("110");
  multi.txtMeteoMPAC(1).setText(weather);
  multi.cmbAutoCalParam(2).setText("Topt for growth");
  multi.txtParamMax(2).setText("35");
  multi.txtIni3.setText("28");
  multi.txtRRMSELAI(0).setText("not stored");
  doubles.dialogs.chooseFile(path("two"));
  multi.Toolbar1.clickButton("Save");
  const auto lines = readLines(path("two.cfg"));
  ASSERT_EQ(lines.size(), kCfgFields);
  const std::vector<std::string> firstSet = {"120", "300", "121", "45.3", "7.5", weather, agb, ""};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), firstSet);
  EXPECT_EQ(lines[8], "110");
  EXPECT_EQ(lines[13], weather);
  // Data sets 3 to 5 were left blank, which is 24 lines at indices 16 to 39.
  for (std::size_t i = 16; i < 40; ++i) EXPECT_EQ(lines[i], "") << i;
  // The parameter block follows at 40: the third parameter's name at 46, its maximum at 48, and
  // the third initial value at 51, giving 52 lines in all.
  EXPECT_EQ(lines[46], "Topt for growth");
  EXPECT_EQ(lines[48], "35");
  EXPECT_EQ(lines[51], "28");

  // Opening imports the named workbooks again.
  multi.Toolbar1.clickButton("New");
  // After New the second set's weather grid is empty, so the value seen after Open can only come
  // from re-importing the named workbook.
  EXPECT_EQ(multi.sprMeteoMPAC(1).text(4, 3), "");
  doubles.dialogs.chooseFile(path("two.cfg"));
  multi.Toolbar1.clickButton("Open");
  EXPECT_EQ(multi.txtLatitude(0).text(), "45.3");
  EXPECT_EQ(multi.txtMeteoMPAC(1).text(), weather);
  EXPECT_EQ(multi.sprMeteoMPAC(0).text(4, 3), "3");
  EXPECT_EQ(multi.sprMeteoMPAC(1).text(4, 3), "3");
  EXPECT_EQ(multi.sprAGBmeasuredMPAC(0).text(2, 2), "2.5");
  // The second set named no AGB workbook, so its AGB grid stays without data rows.
  EXPECT_EQ(multi.sprAGBmeasuredMPAC(1).lastDataRow(), 0);
  EXPECT_EQ(multi.txtParamMax(2).text(), "35");
  EXPECT_EQ(multi.txtIni3.text(), "28");
  EXPECT_EQ(doubles.dialogs.files.back().filter, "Dictionary (*.cfg)|*.cfg");
}

// The 30-line file names a weather workbook, but the count is checked first: no box changes and
// nothing is imported.
TEST_F(SettingsFileTest, AShortCfgIsRefusedAndImportsNothing) {
  const std::string weather = path("weather1.csv");
  writeText(weather, "DOY,Rain,Tmax,Tmin,Rad\n1,0,10,2,5\n");
  std::vector<std::string> lines(30, "");
  lines[5] = weather;
  writeText(path("short.cfg"), joined(lines));
  multi.txtInitialDate(4).setText("99");
  doubles.dialogs.chooseFile(path("short.cfg"));
  multi.Toolbar1.clickButton("Open");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("holds 30 values where a configuration has 52"), std::string::npos);
  EXPECT_EQ(multi.txtInitialDate(4).text(), "99");
  EXPECT_EQ(multi.txtMeteoMPAC(0).text(), "");
  EXPECT_EQ(multi.sprMeteoMPAC(0).lastDataRow(), 0);
}

// A file one value short was once read past the end of its values; a file
// of the other kind (a .cfg opened as .acc) was taken in part.
TEST_F(SettingsFileTest, AFileOfAnotherLengthIsRefusedAndChangesNothing) {
  struct Case {
    CalibrationWindow* window;
    const char* name;
    std::size_t values;
    const char* said;
  };
  const Case cases[] = {
      {&single, "one-short.acc", kAccFields - 1, "holds 18 values where a configuration has 19"},
      {&single, "one-over.acc", kAccFields + 1, "holds 20 values where a configuration has 19"},
      {&single, "a-cfg.acc", kCfgFields, "holds 52 values where a configuration has 19"},
      {&multi, "one-short.cfg", kCfgFields - 1, "holds 51 values where a configuration has 52"},
      {&multi, "an-acc.cfg", kAccFields, "holds 19 values where a configuration has 52"},
  };
  fillSingle(single);
  multi.txtInitialDate(0).setText("99");
  for (const auto& c : cases) {
    // Every value is "1" and the flags are valid, so only the number of lines is wrong; the
    // .cfg/.acc cases show that a file of the other kind is refused as a whole.
    std::vector<std::string> lines(c.values, "1");
    lines[0] = "True";
    lines[1] = "False";
    writeText(path(c.name), joined(lines));
    const auto before = c.window->SettingsLines();
    // Messages are cleared on each pass so that the size check counts only this open.
    doubles.dialogs.messages.clear();
    doubles.dialogs.chooseFile(path(c.name));
    c.window->Toolbar1.clickButton("Open");
    ASSERT_EQ(messages().size(), 1u) << c.name;
    EXPECT_NE(messages()[0].find(c.said), std::string::npos) << messages()[0];
    EXPECT_EQ(c.window->SettingsLines(), before) << c.name;
  }
}

// The flags are the reverse of the clicked state: "-1" reads as yes, so option 1 is chosen, and
// "0" reads as no.
TEST_F(SettingsFileTest, ANumericFlagOfZeroReadsAsNo) {
  std::vector<std::string> lines(kAccFields, "");
  lines[0] = "-1";
  lines[1] = "0";
  writeText(path("flags.acc"), joined(lines));
  single.optAutoCal2.click();
  doubles.dialogs.chooseFile(path("flags.acc"));
  single.Toolbar1.clickButton("Open");
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(single.optAutoCal1.value());
  EXPECT_FALSE(single.optAutoCal2.value());
}

// A settings file that an editor began with the mark of UTF-8 was refused,
// the invisible mark inside the message: both windows' Open commands read
// it as the program wrote it.
TEST_F(SettingsFileTest, FilesBeginningWithTheMarkOfUtf8Open) {
  fillSingle(single);
  doubles.dialogs.chooseFile(path("marked.acc"));
  single.Toolbar1.clickButton("Save");
  const auto acc = single.SettingsLines();
  multi.txtInitialDate(0).setText("120");
  multi.txtLatitude(0).setText("45.3");
  multi.cmbAutoCalParam(0).setText("RUE");
  multi.txtIni1.setText("2.3");
  doubles.dialogs.chooseFile(path("marked.cfg"));
  multi.Toolbar1.clickButton("Save");
  const auto cfg = multi.SettingsLines();
  for (const char* name : {"marked.acc", "marked.cfg"}) {
    // Each saved file is rewritten with the UTF-8 mark EF BB BF before its bytes. Both windows are
    // then cleared and must read the files back with no message.
    std::ifstream in(path(name), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    writeText(path(name), "\xEF\xBB\xBF" + bytes);
  }
  single.Toolbar1.clickButton("New");
  multi.Toolbar1.clickButton("New");
  doubles.dialogs.chooseFile(path("marked.acc"));
  single.Toolbar1.clickButton("Open");
  doubles.dialogs.chooseFile(path("marked.cfg"));
  multi.Toolbar1.clickButton("Open");
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_EQ(single.SettingsLines(), acc);
  EXPECT_TRUE(single.optAutoCal2.value());
  EXPECT_EQ(multi.SettingsLines(), cfg);
}

// A path naming a FIFO once blocked the window for good, and a link to
// /dev/zero was read until memory ran out.
TEST_F(SettingsFileTest, OnlyRegularFilesOfASettingsFilesSizeAreRead) {
  // The four cases are a FIFO, a link to /dev/zero, a directory, and a sparse 64 MiB file. Each
  // must be refused by its type or size before any read, which would otherwise block or exhaust
  // memory.
  ASSERT_EQ(::mkfifo(path("fifo.acc").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", path("zero.acc"));
  std::filesystem::create_directory(path("folder.acc"));
  writeText(path("huge.acc"), "");
  std::filesystem::resize_file(path("huge.acc"), std::uintmax_t{64} << 20);  // sparse: costs nothing
  const std::pair<const char*, const char*> cases[] = {{"fifo.acc", "is not a regular file"},
                                                       {"zero.acc", "is not a regular file"},
                                                       {"folder.acc", "is not a regular file"},
                                                       {"huge.acc", "is larger than"}};
  fillSingle(single);
  const auto before = single.SettingsLines();
  for (const auto& [name, said] : cases) {
    doubles.dialogs.messages.clear();
    doubles.dialogs.chooseFile(path(name));
    single.Toolbar1.clickButton("Open");
    ASSERT_EQ(messages().size(), 1u) << name;
    EXPECT_NE(messages()[0].find(said), std::string::npos) << messages()[0];
    EXPECT_NE(messages()[0].find("Nothing was read"), std::string::npos) << messages()[0];
    EXPECT_EQ(single.SettingsLines(), before) << name;
  }
}

// A second .cfg naming workbooks that cannot be imported once left the
// boxes with its names and the grids with the first file's data, and the
// calibration then ran on those.
TEST_F(SettingsFileTest, ACfgWhoseWorkbooksCannotBeImportedIsRefusedWhole) {
  const std::string weather = path("weather1.csv"), agb = path("agb1.csv");
  writeText(weather, "DOY,Rain,Tmax,Tmin,Rad\n1,0,10,2,5\n2,1,11,3,6\n");
  writeText(agb, "DOY,AGB\n150,2.5\n");
  // The first file names the weather and AGB workbooks of set 1 and the weather workbook of set 2
  // (index 8 + 5). Opening it fills the grids that the later files must not disturb.
  std::vector<std::string> first(kCfgFields, "");
  first[0] = "120";
  first[5] = weather;
  first[6] = agb;
  first[8 + 5] = weather;  // data set 2
  writeText(path("first.cfg"), joined(first));
  doubles.dialogs.chooseFile(path("first.cfg"));
  multi.Toolbar1.clickButton("Open");
  ASSERT_TRUE(messages().empty()) << messages()[0];
  ASSERT_EQ(multi.sprAGBmeasuredMPAC(0).text(2, 2), "2.5");
  const auto before = multi.SettingsLines();

  // A workbook that is missing, and one whose name is a FIFO (refused, never
  // opened: the window does not hang).
  ASSERT_EQ(::mkfifo(path("fifo-agb.csv").c_str(), 0600), 0);
  // The second file is the first with one workbook replaced, either a missing weather file at
  // index 5 or a FIFO at index 6. The whole file is refused, and the boxes and grids keep the
  // first file's values.
  for (const auto& [at, workbook] : {std::pair{5, path("missing-weather.xlsx")}, {6, path("fifo-agb.csv")}}) {
    std::vector<std::string> second = first;
    second[0] = "130";
    second[static_cast<std::size_t>(at)] = workbook;
    writeText(path("second.cfg"), joined(second));
    doubles.dialogs.messages.clear();
    doubles.dialogs.chooseFile(path("second.cfg"));
    multi.Toolbar1.clickButton("Open");
    ASSERT_FALSE(messages().empty()) << workbook;
    EXPECT_NE(messages().back().find("could not be imported"), std::string::npos) << messages().back();
    EXPECT_NE(messages().back().find("Nothing was read"), std::string::npos) << messages().back();
    EXPECT_EQ(multi.SettingsLines(), before) << workbook;
    EXPECT_EQ(multi.sprMeteoMPAC(0).text(4, 3), "3") << workbook;
    EXPECT_EQ(multi.sprAGBmeasuredMPAC(0).text(2, 2), "2.5") << workbook;
  }

  // A file that names no workbook for a data set leaves its grids empty,
  // rather than with the data of the file before.
  std::vector<std::string> third = first;
  // The third file drops set 2's weather workbook, so its grid is emptied while set 1's workbook
  // is imported again.
  third[8 + 5] = "";
  writeText(path("third.cfg"), joined(third));
  doubles.dialogs.messages.clear();
  doubles.dialogs.chooseFile(path("third.cfg"));
  multi.Toolbar1.clickButton("Open");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(multi.txtMeteoMPAC(1).text(), "");
  EXPECT_EQ(multi.sprMeteoMPAC(1).lastDataRow(), 0);
  EXPECT_EQ(multi.sprMeteoMPAC(0).text(4, 3), "3");
}

namespace {

// Two days of weather in the column order that the importer reads, shared by the tests below.
const char* const kWeatherCsv = "DOY,Rain,Tmax,Tmin,Rad\n1,0,10,2,5\n2,1,11,3,6\n";

}  // namespace

// A weather workbook picked in a folder whose name holds a comma: the file
// keeps the name whole and opens again with the workbook imported.
TEST_F(SettingsFileTest, AWorkbookInAFolderNamedWithACommaOpensAgain) {
  std::filesystem::create_directories(path("Trial 2023, Vercelli"));
  const std::string weather = path("Trial 2023, Vercelli/weather.csv");
  writeText(weather, kWeatherCsv);
  doubles.dialogs.chooseFile(weather);
  multi.cmdSelectMeteoMPAC(0).click();
  ASSERT_EQ(multi.txtMeteoMPAC(0).text(), weather);
  multi.txtInitialDate(0).setText("120");
  doubles.dialogs.chooseFile(path("vercelli.cfg"));
  multi.Toolbar1.clickButton("Save");
  const auto saved = multi.SettingsLines();
  EXPECT_EQ(readLines(path("vercelli.cfg"))[5], "\"" + weather + "\"");
  multi.Toolbar1.clickButton("New");
  doubles.dialogs.chooseFile(path("vercelli.cfg"));
  multi.Toolbar1.clickButton("Open");
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_EQ(multi.SettingsLines(), saved);
  EXPECT_EQ(multi.sprMeteoMPAC(0).text(4, 3), "3");
}

// Paths and texts as users give them, in every kind of value of both files:
// each comes back as it was saved, and a file holding none of them is laid
// out as before.
TEST_F(SettingsFileTest, TypedTextsComeBackAsSaved) {
  // The folder names mix commas, line breaks, quotes, tabs and edge blanks; the texts add a
  // leading UTF-8 mark, a lone CR and values made only of a comma or of blanks.
  const char* const folders[] = {"Trial 2023, Vercelli",
                                 "two\nlines",
                                 "crlf\r\nend",
                                 "cr\rend",
                                 "with \"quotes\" inside",
                                 "tab\tin",
                                 "end\"",
                                 " lead",
                                 "trail "};
  const char* const texts[] = {"1,5",
                               "RUE, g/MJ",
                               " 0.7",
                               "0.3 ",
                               "\tTab",
                               "a\nb",
                               "a\r\nb",
                               "\r",
                               "x\"y",
                               "end\"",
                               ",",
                               "  ",
                               "\xEF\xBB\xBF"
                               "2.3"};
  // Each folder with each text is saved, cleared and reopened in both windows, and must give no
  // message and the same settings.
  for (const std::string folder : folders) {
    SCOPED_TRACE(folder);
    std::filesystem::create_directories(path(folder));
    const std::string weather = path(folder + "/weather.csv"), agb = path(folder + "/agb.csv");
    writeText(weather, kWeatherCsv);
    writeText(agb, "DOY,AGB\n150,2.5\n");
    multi.txtMeteoMPAC(0).setText(weather);
    multi.txtAGBMeasuredMPAC(4).setText(agb);
    multi.txtMeteoMPAC(4).setText(weather);
    for (const std::string text : texts) {
      SCOPED_TRACE(text);
      multi.txtLatitude(0).setText(text);
      multi.txtRRMSE(3).setText(text);
      multi.cmbAutoCalParam(1).setText(text);
      multi.txtIni3.setText(text);
      single.txtAutoCalAGBweight.setText(text);
      single.cmbObjFunction.setText(text);
      single.txtParamMax(2).setText(text);
      single.txtRRMSELAI.setText(text);
      for (CalibrationWindow* window :
           {static_cast<CalibrationWindow*>(&multi), static_cast<CalibrationWindow*>(&single)}) {
        const auto saved = window->SettingsLines();
        const std::string file = path(&multi == window ? "typed.cfg" : "typed.acc");
        // The file is removed first so no replace question is queued, which keeps the message list
        // empty on success.
        std::filesystem::remove(file);
        doubles.dialogs.messages.clear();
        doubles.dialogs.chooseFile(file);
        window->Toolbar1.clickButton("Save");
        window->Toolbar1.clickButton("New");
        doubles.dialogs.chooseFile(file);
        window->Toolbar1.clickButton("Open");
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(window->SettingsLines(), saved);
      }
      // Set 5's AGB workbook, inside the odd folder, must have been imported again on each open.
      EXPECT_EQ(multi.sprAGBmeasuredMPAC(4).text(2, 2), "2.5");
    }
  }
  // Without anything that needs them, no value is in quotes.
  multi.Toolbar1.clickButton("New");
  // Quotes inside a path with no comma, line break or edge blank do not need quoting, so the
  // file's lines equal the window's settings exactly.
  multi.txtLatitude(0).setText("45.3");
  multi.txtMeteoMPAC(0).setText(path("with \"quotes\" inside/weather.csv"));
  doubles.dialogs.chooseFile(path("plain.cfg"));
  multi.Toolbar1.clickButton("Save");
  EXPECT_EQ(readLines(path("plain.cfg")), multi.SettingsLines());
}

// A value the reader could not give back is named, and no file is written
// or replaced: a double quote in a value that needs quotes, since a quoted
// value ends at the next one.
TEST_F(SettingsFileTest, AValueThatCannotBeKeptIsNamedAndNothingIsWritten) {
  // Both files already exist and each case answers Yes to replacing them. The first message is the
  // question; the second must give the reason, and the old text must survive.
  writeText(path("kept.cfg"), "keep me\r\n");
  writeText(path("kept.acc"), "keep me\r\n");
  struct Case {
    std::function<void()> type;
    CalibrationWindow* window;
    std::string said;
  };
  const std::string quoted = path("Trial \"A\", 2023/weather.csv");
  // Each case has a double quote in a value that would need quoting, or a single value too long
  // for the file limit; the expected message names the field and quotes the value.
  const Case cases[] = {
      {[&] { multi.txtMeteoMPAC(0).setText(quoted); }, &multi,
       "The weather workbook of data set 1 cannot be kept in a configuration file: it holds a double quote and a "
       "comma (\"" +
           quoted + "\")."},
      {[&] { multi.txtAGBMeasuredMPAC(2).setText("\"agb.csv\""); }, &multi,
       "The AGB data workbook of data set 3 cannot be kept in a configuration file: it begins with a double quote "
       "(\"\"agb.csv\"\")."},
      {[&] { multi.txtLAIMeasuredMPAC(4).setText("lai \"2\"\n.csv"); }, &multi,
       "The LAI data workbook of data set 5 cannot be kept in a configuration file: it holds a double quote and a line "
       "break (\"lai \"2\"\n.csv\")."},
      {[&] { multi.txtIni3.setText("x\" "); }, &multi,
       "Initial value of the third parameter cannot be kept in a configuration file: it holds a double quote and "
       "blanks at its start or end (\"x\" \")."},
      {[&] { single.txtParamMin(1).setText(" \"1.5"); }, &single,
       "Min value of the second parameter cannot be kept in a configuration file: it holds a double quote and blanks "
       "at its start or end (\" \"1.5\")."},
      {[&] { single.cmbObjFunction.setText("\"RRMSE\""); }, &single,
       "The objective function cannot be kept in a configuration file: it begins with a double quote (\"\"RRMSE\"\")."},
      {[&] { single.txtRRMSE.setText(std::string(kSequentialFileLimit, '1')); }, &single,
       "The settings take 1048634 bytes, more than a configuration file holds (1048576): Obj. Function on AGB alone "
       "takes 1048576 bytes."},
  };
  for (const auto& c : cases) {
    c.window->Toolbar1.clickButton("New");
    // `txtRRMSE` is reset on each pass because the last case's long value would otherwise spill
    // into the cases run on the other window.
    single.txtRRMSE.setText("");
    c.type();
    doubles.dialogs.messages.clear();
    doubles.dialogs.answerMessage(MsgResult::Yes);  // replace it
    doubles.dialogs.chooseFile(path("kept"));
    c.window->Toolbar1.clickButton("Save");
    ASSERT_EQ(messages().size(), 2u) << c.said;
    EXPECT_EQ(messages()[1], "File could not be saved.\r" + c.said);
    EXPECT_EQ(readText(path(&multi == c.window ? "kept.cfg" : "kept.acc")), "keep me\r\n");
    // The folder must still hold only the two kept files, so a failed save leaves no partial or
    // extra file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
  }
}

// Files written before quotes were written read as they did: blanks around
// a value dropped, double quotes around one too.
TEST_F(SettingsFileTest, ACfgWrittenBeforeReadsAsItDid) {
  const std::string fixture = std::string(QELM_CALWINDOW_FIXTURES) + "/written-before.cfg";
  const auto lines = readLines(fixture);
  ASSERT_EQ(lines.size(), kCfgFields);
  doubles.dialogs.chooseFile(fixture);
  multi.Toolbar1.clickButton("Open");
  ASSERT_EQ(messages(), std::vector<std::string>{});
  const std::map<std::size_t, std::string> changed = {{1, "120"}, {2, "300"}, {9, "110"}, {44, "Leaf Life"}};
  const auto read = multi.SettingsLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto k = changed.find(i + 1);
    EXPECT_EQ(read[i], k == changed.end() ? lines[i] : k->second) << "line " << i + 1;
  }
  // The inner quote of this RRMSE value is kept; only quotes around a value are dropped.
  EXPECT_EQ(multi.txtRRMSE(0).text(), "a\"b");
}
