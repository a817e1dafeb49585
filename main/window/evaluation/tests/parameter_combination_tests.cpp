#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "main/window/evaluation/ParameterCombination.h"
#include "main/window/tests/WindowFixture.h"
#include "platform/textfile/SequentialFile.h"

using namespace qelm::calibration;
namespace fs = std::filesystem;

namespace {

class ParameterCombinationTest : public qelm::window::testing::WindowTest {
 protected:
  // Files written by hand below need the folder a saved combination makes.
  ParameterCombinationTest() { fs::create_directories(CombinationFile(1).parent_path()); }
  static std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ParameterCombinationTest, TheFileHoldsTheCropTabInTwentySixLines) {
  form.txtRUE.setText("2,6");  // a decimal comma stays one value, in double quotes
  form.chkSterilityActive.setValue(1);
  ASSERT_FALSE(SaveParameterCombination(form, 4));
  const fs::path file = CombinationFile(4);
  EXPECT_EQ(file.parent_path().filename(), "Combination of crop paramters");
  EXPECT_EQ(file.filename(), "4.crp");
  const std::string text = FileText(file);
  EXPECT_EQ(
      text,
      "12\r\n42\r\n80\r\n\r\n\r\nTemperature based\r\n12\r\n42\r\n900\r\n500\r\n2.0\r\n\"2,6\"\r\n0.5\r\n12\r\n28\r\n"
      "35\r\n0.02\r\n27\r\n18\r\n0.8\r\n950\r\n100\r\n 1 \r\n1\r\n13\r\nHigh sensitivity for many days\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(ParameterCombinationTest, ACombinationComesBackValueForValue) {
  form.txtRUE.setText("2.60");
  form.txtTopt.setText("27.5");
  form.cmbIDSL.setText("Both");
  form.chkSterilityActive.setValue(1);
  form.cmbSenDuration.setText("a typed text");
  ASSERT_FALSE(SaveParameterCombination(form, 3));
  const auto saved = CombinationLines(form);

  form.txtRUE.setText("9");
  form.txtTopt.setText("9");
  form.cmbIDSL.setText("");
  form.chkSterilityActive.setValue(0);
  form.txtStSen.setText("");
  ASSERT_FALSE(LoadParameterCombination(form, 3));
  EXPECT_EQ(CombinationLines(form), saved);
  EXPECT_EQ(form.txtRUE.text(), "2.60");  // the text as it stood
  EXPECT_TRUE(form.txtStSen.enabled());   // the check box's click followed
}

TEST_F(ParameterCombinationTest, AFileThatCannotServeChangesNothing) {
  ASSERT_FALSE(SaveParameterCombination(form, 1));
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "7\r\n";
  const struct {
    const char* name;
    std::string text;  // empty: no file at all
    const char* problem;
  } cases[] = {
      {"missing", "", "does not exist"},
      {"short", lines, "holds 20 values instead of 26"},
      {"bad check", lines + "7\r\n7\r\nx\r\n7\r\n7\r\n7\r\n", "for the sterility check box"},
      // Values a run cannot read: the check comes before any field is written.
      {"no number", "x" + lines.substr(1) + "7\r\n7\r\n 0 \r\n7\r\n7\r\n7\r\n", "Line 1: "},
      {"decimal comma", lines + "7,5\r\n7\r\n 0 \r\n7\r\n7\r\n7\r\n", "Line 21: "},
      {"sterility on", lines + "7\r\n7\r\n 1 \r\nabc\r\n7\r\n7\r\n", "Line 24: "},
  };
  for (const auto& c : cases) {
    const int number = 90;
    fs::remove(CombinationFile(number));
    if (!c.text.empty()) std::ofstream(CombinationFile(number), std::ios::binary) << c.text;
    const auto before = CombinationLines(form);
    const auto problem = LoadParameterCombination(form, number);
    ASSERT_TRUE(problem.has_value()) << c.name;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    EXPECT_EQ(CombinationLines(form), before) << c.name;
  }
}

TEST_F(ParameterCombinationTest, LinesEndedByLineFeedAloneReadTheSame) {
  auto lines = CombinationLines(form);
  lines[11] = "3.1";  // the radiation-use efficiency
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  std::ofstream(CombinationFile(12), std::ios::binary) << text;
  ASSERT_FALSE(LoadParameterCombination(form, 12));
  EXPECT_EQ(form.txtRUE.text(), "3.1");
}

// Texts users type into the Crop tab's fields that a run does not read as
// numbers (the day lengths and the two lists).
const char* const kTypedTexts[] = {
    "1,5",
    "a, b,",
    " lead",
    "trail ",
    "\tTab",
    "Tmax\n(°C)",
    "a\r\nb",
    "a\rb",
    "\n",
    "x\n",

    "end\"",
    "a\"\"b",
    "\xEF\xBB\xBF"
    "x",
};

// A text comes back whole: written in double quotes where it holds a line
// break, a comma or blanks at its ends, as the calibration settings are, so
// a reader of fields takes the same values from the file.
TEST_F(ParameterCombinationTest, TypedTextsComeBackWhole) {
  for (const char* typed : kTypedTexts) {
    const std::string text = typed;
    SCOPED_TRACE(text);
    form.txtDLC.setText(text);
    form.txtDLO.setText("b" + text);
    form.cmbIDSL.setText(text + "c");
    form.cmbSenDuration.setText(text);
    form.chkSterilityActive.setValue(1);
    ASSERT_EQ(SaveParameterCombination(form, 5), std::nullopt);
    const auto saved = CombinationLines(form);
    form.txtDLC.setText("");
    form.txtDLO.setText("");
    form.cmbIDSL.setText("");
    form.cmbSenDuration.setText("");
    form.chkSterilityActive.setValue(0);
    ASSERT_EQ(LoadParameterCombination(form, 5), std::nullopt);
    EXPECT_EQ(CombinationLines(form), saved);
    qelm::platform::SequentialReader fields(CombinationFile(5));
    std::vector<std::string> read;
    while (auto field = fields.readField()) read.push_back(*field);
    ASSERT_EQ(read.size(), 26u);
    EXPECT_EQ(read[3], text);
    EXPECT_EQ(read[25], text);
  }
}

// A text that holds a double quote and needs quotes cannot be kept: it is
// named, and the file of that number stays as it was.
TEST_F(ParameterCombinationTest, ATextThatCannotBeKeptIsNamedAndNothingIsWritten) {
  ASSERT_EQ(SaveParameterCombination(form, 6), std::nullopt);
  const std::string before = FileText(CombinationFile(6));
  const struct {
    qelm::platform::ComboBox qelm::window::frmMain::*list;
    const char* text;
    const char* problem;
  } cases[] = {
      {&qelm::window::frmMain::cmbIDSL, "\"Both\"",
       "Development method cannot be kept in a combination file: it begins with a double quote (\"\"Both\"\")."},
      {&qelm::window::frmMain::cmbSenDuration, "a \"b\", c",
       "Duration of the critical period cannot be kept in a combination file: it holds a double quote and a comma "
       "(\"a \"b\", c\")."},
  };
  for (const auto& c : cases) {
    (form.*c.list).setText(c.text);
    EXPECT_EQ(SaveParameterCombination(form, 6), c.problem);
    EXPECT_EQ(FileText(CombinationFile(6)), before);
    (form.*c.list).setText("Both");
  }
  // Nothing is left beside the file of a refused save.
  EXPECT_EQ(std::distance(fs::directory_iterator(CombinationFolder()), fs::directory_iterator()), 1);
}

// Files written before texts were quoted read as they did: a line is a
// value as it stands, commas, blanks and double quotes in it included.
TEST_F(ParameterCombinationTest, AFileWrittenBeforeReadsAsItDid) {
  auto lines = CombinationLines(form);
  lines[3] = " 1,5 ";
  lines[4] = "\"open";
  lines[5] = "a \"b\" c";
  lines[25] = "\"x\" and \"y";
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  std::ofstream(CombinationFile(8), std::ios::binary) << text;
  ASSERT_EQ(LoadParameterCombination(form, 8), std::nullopt);
  EXPECT_EQ(CombinationLines(form), lines);
}

// Some editors begin a file with the mark of UTF-8: it is skipped.
TEST_F(ParameterCombinationTest, AByteOrderMarkIsSkipped) {
  form.txtTbase.setText("11");
  ASSERT_EQ(SaveParameterCombination(form, 9), std::nullopt);
  const auto saved = CombinationLines(form);
  const std::string marked = "\xEF\xBB\xBF" + FileText(CombinationFile(9));
  std::ofstream(CombinationFile(9), std::ios::binary) << marked;
  form.txtTbase.setText("10");
  ASSERT_EQ(LoadParameterCombination(form, 9), std::nullopt);
  EXPECT_EQ(CombinationLines(form), saved);
}

}  // namespace

// A combination an editor saved with CR line ends, or as UTF-16 text with its
// mark, comes back as saved.
TEST_F(ParameterCombinationTest, CarriageReturnLineEndsAndUtf16TextComeBackAsSaved) {
  form.txtRUE.setText("2.60");
  form.cmbSenDuration.setText(" a typed text, in quotes ");
  ASSERT_FALSE(SaveParameterCombination(form, 5));
  const auto saved = CombinationLines(form);
  const std::string text = FileText(CombinationFile(5));
  std::string cr, utf16 = "\xFE\xFF";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) cr += text[i];
    utf16 += std::string{'\0', text[i]};
  }
  for (const std::string& edited : {cr, utf16}) {
    std::ofstream(CombinationFile(5), std::ios::binary) << edited;
    form.txtRUE.setText("9");
    form.cmbSenDuration.setText("");
    const auto problem = LoadParameterCombination(form, 5);
    ASSERT_FALSE(problem) << *problem;
    EXPECT_EQ(CombinationLines(form), saved);
  }
}
