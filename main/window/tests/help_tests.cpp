/*
 * Tests of the main window's help command: one question decides between opening the full guide and
 * showing the current tab's short help, and the tests check what follows each answer, including a
 * missing guide file and a guide no program can open. The fixture's doubles record every message
 * shown and every file handed to the help service, and answerMessage scripts the reply to the next
 * question before the click that asks it. The last two tests read the guide's HTML and check it
 * against the window's own menus, toolbar and Management tab controls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using namespace qelm::platform;

namespace {

using HelpTest = qelm::window::testing::WindowTest;

}  // namespace

// Yes opens the guide, and the path handed on must be exactly the window's helpFile.
TEST_F(HelpTest, AsksWhetherToOpenTheFullGuide) {
  doubles.dialogs.answerMessage(MsgResult::Yes);
  form.mnuQELMhelp.click();
  ASSERT_EQ(doubles.dialogs.messages.size(), 1u);
  const auto& q = doubles.dialogs.messages[0];
  EXPECT_EQ(q.text, "Do you want to see the full guide?\r(Otherwise a short tab-specific help will be displayed)");
  EXPECT_EQ(q.title, "QELM help");
  EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(q.icon, MsgIcon::None);
  ASSERT_EQ(doubles.help.opened.size(), 1u);
  EXPECT_EQ(doubles.help.opened[0], form.helpFile);
  // A successful open adds no message after the question.
  EXPECT_EQ(doubles.dialogs.messages.size(), 1u);  // opened: nothing more to say
  // The guide ships beside the program.
  EXPECT_TRUE(std::filesystem::is_regular_file(form.helpFile)) << form.helpFile;
}

TEST_F(HelpTest, AGuideNoProgramCanOpenIsReportedWithItsFile) {
  // The help double still records the file but reports failure, so a second message must follow
  // the question.
  doubles.help.succeeds = false;  // no viewer registered for the guide's kind of file
  doubles.dialogs.answerMessage(MsgResult::Yes);
  form.mnuQELMhelp.click();
  ASSERT_EQ(doubles.help.opened.size(), 1u);
  // Message 0 is the question, message 1 the report naming the file.
  ASSERT_EQ(doubles.dialogs.messages.size(), 2u);
  const auto& m = doubles.dialogs.messages[1];
  EXPECT_EQ(m.text,
            "The full guide could not be opened: no program on this computer is set to open it.\r"
            "Open this file with a web browser:\r" +
                form.helpFile.string());
  EXPECT_EQ(m.icon, MsgIcon::Exclamation);
  EXPECT_EQ(m.title, "QELM help");
}

TEST_F(HelpTest, AMissingGuideIsNamedAndNotHandedOn) {
  // A path in the fixtures folder that does not exist: the window must report it itself and never
  // pass it to the help service.
  form.helpFile = std::filesystem::path(QELM_FIXTURES) / "no-such-guide.html";
  doubles.dialogs.answerMessage(MsgResult::Yes);
  form.mnuQELMhelp.click();
  EXPECT_TRUE(doubles.help.opened.empty());
  ASSERT_EQ(doubles.dialogs.messages.size(), 2u);
  EXPECT_EQ(doubles.dialogs.messages[1].text,
            "The full guide could not be found. It should be the file\r" + form.helpFile.string());
}

TEST_F(HelpTest, CancelShowsNothingFurther) {
  doubles.dialogs.answerMessage(MsgResult::Cancel);
  // The toolbar's Help button asks the same question as the menu command.
  form.Toolbar1.clickButton("Help");
  EXPECT_EQ(doubles.dialogs.messages.size(), 1u);
  EXPECT_TRUE(doubles.help.opened.empty());
}

TEST_F(HelpTest, NoShowsTheShortHelpOfTheCurrentTab) {
  struct Case {
    int tab;
    const char* begins;
  } cases[] = {{kTabControl, "In order to run a simulation"},
               {kTabCrop, "In this section you have the possibility of setting crop parameters"},
               {kTabManagement, "Enter the sowing date"},
               {kTabWeather, "In this section you have to enter weather data."},
               {kTabSoil, "The first chart shows the outputs related to development"},
               {kTabOutput, "Select the daily output variable you want to evaluate."},
               {kTabEvaluation, "Select the three parameters you want to automatically calibrate."}};
  for (const auto& c : cases) {
    // Cleared each round so that index 1 is always this tab's short help, after the question at
    // index 0.
    doubles.dialogs.messages.clear();
    form.SSTab1.setTab(c.tab);
    doubles.dialogs.answerMessage(MsgResult::No);
    form.mnuQELMhelp.click();
    ASSERT_EQ(doubles.dialogs.messages.size(), 2u);
    const auto& m = doubles.dialogs.messages[1];
    // rfind with position 0 is a starts-with test: it can only return 0 or npos.
    EXPECT_EQ(m.text.rfind(c.begins, 0), 0u) << c.tab << ": " << m.text;
    EXPECT_EQ(m.buttons, MsgButtons::OK);
    EXPECT_EQ(m.title, "");
    EXPECT_EQ(m.icon, MsgIcon::None);
    // Line breaks separate lines only; none trails the text.
    EXPECT_NE(m.text.back(), '\r');
    EXPECT_EQ(form.SSTab1.tab(), c.tab);  // the command changes nothing
  }
  EXPECT_TRUE(doubles.help.opened.empty());
}

// TabHelpText is static, so no window fixture is needed.
TEST(HelpTexts, KeepTheirLineBreaksExactly) {
  EXPECT_EQ(frmMain::TabHelpText(kTabEvaluation),
            "Select the three parameters you want to automatically calibrate.\r"
            "Define reasonable ranges of validity for the three parameters or load default ranges.\r"
            "Define, for each of the three parameters, an initial value included in the specified range.\r"
            "Start the automatic calibration procedure by clicking on the corresponding button.");
  const std::string management = frmMain::TabHelpText(kTabManagement);
  // These texts keep sentence joins with no space or break, such as "decimals).You", and the
  // checks pin them exactly.
  EXPECT_NE(management.find("decimals).You can choose"), std::string::npos);
  EXPECT_EQ(management.find('\r'), std::string::npos);
  EXPECT_NE(frmMain::TabHelpText(kTabOutput).find("in function of time.The second chart"), std::string::npos);
  const std::string weather = frmMain::TabHelpText(kTabWeather);
  EXPECT_NE(weather.find("required data are:\r     (1) day of the year (1 to 365) in the first column\r"),
            std::string::npos);
  // "\r \r" is a blank line holding one space, not two bare breaks.
  EXPECT_NE(frmMain::TabHelpText(kTabControl).find("1 to 365).\r \rIn the LAI option frame"), std::string::npos);
  EXPECT_NE(frmMain::TabHelpText(kTabSoil).find("(m2/m2)\r \rThe second chart"), std::string::npos);
}

namespace {

// The guide's text with every run of white space (line breaks included) as one blank.
std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Collapsing white space lets the patterns below match phrases that the HTML wraps across lines.
  return std::regex_replace(text.str(), std::regex("\\s+"), " ");
}

std::string WithoutAccessKey(std::string caption) {
  // Captions may carry '&' access-key markers, such as "&File"; removing them lets them compare
  // with the guide's plain words.
  std::erase(caption, '&');
  return caption;
}

// The text of one section of the guide: from its heading to the next one.
std::string Section(const std::string& guide, const std::string& id) {
  const auto start = guide.find("<h2 id=\"" + id + "\">");
  if (start == std::string::npos) return {};
  // With no later heading, find returns npos and substr clamps the length, giving the rest of the
  // guide; e.g. a heading at 100 and the next at 250 gives 150 characters.
  return guide.substr(start, guide.find("<h2 ", start + 1) - start);
}

}  // namespace

// Every menu path the guide cites ("File &gt; Open &gt; Measured data") is a
// path of the main window's menus, and every toolbar button it names is a
// button of the main window's toolbar, so the guide leads where the window is.
TEST_F(HelpTest, TheGuideNamesMenusAndToolbarButtonsAsTheWindowHasThem) {
  const std::string guide = ReadWhole(form.helpFile);
  ASSERT_FALSE(guide.empty()) << form.helpFile;
  // Captures the text of an italic run that holds at least one "&gt;"; [^<]* keeps the match
  // inside a single tag pair.
  const std::regex menuPath("<i>([^<]*&gt;[^<]*)</i>");
  int paths = 0;
  for (std::sregex_iterator it(guide.begin(), guide.end(), menuPath), end; it != end; ++it, ++paths) {
    const std::string path = (*it)[1];
    // Each path is walked from the top-level menu bar down through the children of each matched
    // item.
    const std::vector<MenuItem*>* level = &form.menuBar;
    std::size_t from = 0;
    while (true) {
      // The separator " &gt; " is 6 characters, hence from = to + 6 below; for "File &gt; Open",
      // to is 4, the part is "File", and the next part starts at 10.
      const std::size_t to = path.find(" &gt; ", from);
      const std::string part = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
      const auto item = std::find_if(level->begin(), level->end(),
                                     [&](const MenuItem* m) { return WithoutAccessKey(m->caption()) == part; });
      // ASSERT stops the whole test at the first unmatched part, naming it and its path.
      ASSERT_NE(item, level->end()) << "\"" << part << "\" of " << path;
      if (to == std::string::npos) break;
      level = &(*item)->children;
      from = to + 6;
    }
  }
  // Guards against the pattern matching nothing, which would pass the loop vacuously.
  EXPECT_GT(paths, 10);
  // Toolbar buttons are matched by tooltip, the name the guide prints in bold.
  const std::regex toolbarButton("toolbar's <b>([^<]*)</b>");
  int buttons = 0;
  for (std::sregex_iterator it(guide.begin(), guide.end(), toolbarButton), end; it != end; ++it, ++buttons) {
    const std::string name = (*it)[1];
    const auto& all = form.Toolbar1.buttons();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const ToolbarButton& b) { return b.tooltip == name; })) << name;
  }
  EXPECT_GT(buttons, 1);
}

// The guide has a section for each analysis and says that calibration and
// sensitivity analysis need an unflooded season, naming the choice to make.
TEST_F(HelpTest, TheGuideCoversTheAnalysesAndTheirWaterRegime) {
  const std::string guide = ReadWhole(form.helpFile);
  for (const char* id : {"evaluation", "forcing", "calibration", "sensitivity", "examples"}) {
    EXPECT_FALSE(Section(guide, id).empty()) << id;
    // Each section must also be reachable from a link to its anchor.
    EXPECT_NE(guide.find("<a href=\"#" + std::string(id) + "\">"), std::string::npos) << id;
  }
  for (const char* id : {"calibration", "sensitivity"}) {
    const std::string section = Section(guide, id);
    EXPECT_NE(section.find("only unflooded seasons"), std::string::npos) << id;
    EXPECT_NE(section.find("<i>Unflooded</i> as the <b>Irrigation strategy</b> on the Management tab"),
              std::string::npos)
        << id;
  }
  // Ties the guide's wording to the real label and to item 1 of the irrigation list.
  EXPECT_EQ(form.lblFlooded.caption(), "Irrigation strategy");
  EXPECT_GE(form.cmbFlooded.listCount(), 2);
  EXPECT_EQ(form.cmbFlooded.items()[1], "Unflooded");
}
