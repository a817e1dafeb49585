#include <gtest/gtest.h>

#include <filesystem>

#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using namespace qelm::platform;

namespace {

using HelpTest = qelm::window::testing::WindowTest;

}  // namespace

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
  EXPECT_EQ(doubles.dialogs.messages.size(), 1u);  // opened: nothing more to say
  // The guide ships beside the program.
  EXPECT_TRUE(std::filesystem::is_regular_file(form.helpFile)) << form.helpFile;
}

TEST_F(HelpTest, AGuideNoProgramCanOpenIsReportedWithItsFile) {
  doubles.help.succeeds = false;  // no viewer registered for the guide's kind of file
  doubles.dialogs.answerMessage(MsgResult::Yes);
  form.mnuQELMhelp.click();
  ASSERT_EQ(doubles.help.opened.size(), 1u);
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
    doubles.dialogs.messages.clear();
    form.SSTab1.setTab(c.tab);
    doubles.dialogs.answerMessage(MsgResult::No);
    form.mnuQELMhelp.click();
    ASSERT_EQ(doubles.dialogs.messages.size(), 2u);
    const auto& m = doubles.dialogs.messages[1];
    EXPECT_EQ(m.text.rfind(c.begins, 0), 0u) << c.tab << ": " << m.text;
    EXPECT_EQ(m.buttons, MsgButtons::OK);
    EXPECT_EQ(m.title, "");
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_NE(m.text.back(), '\r');
    EXPECT_EQ(form.SSTab1.tab(), c.tab);  // the command changes nothing
  }
  EXPECT_TRUE(doubles.help.opened.empty());
}

TEST(HelpTexts, KeepTheirLineBreaksExactly) {
  EXPECT_EQ(frmMain::TabHelpText(kTabEvaluation),
            "Select the three parameters you want to automatically calibrate.\r"
            "Define reasonable ranges of validity for the three parameters or load default ranges.\r"
            "Define, for each of the three parameters, an initial value included in the specified range.\r"
            "Start the automatic calibration procedure by clicking on the corresponding button.");
  const std::string management = frmMain::TabHelpText(kTabManagement);
  EXPECT_NE(management.find("decimals).You can choose"), std::string::npos);
  EXPECT_EQ(management.find('\r'), std::string::npos);
  EXPECT_NE(frmMain::TabHelpText(kTabOutput).find("in function of time.The second chart"), std::string::npos);
  const std::string weather = frmMain::TabHelpText(kTabWeather);
  EXPECT_NE(weather.find("required data are:\r     (1) day of the year (1 to 365) in the first column\r"),
            std::string::npos);
  EXPECT_NE(frmMain::TabHelpText(kTabControl).find("1 to 365).\r \rIn the LAI option frame"), std::string::npos);
  EXPECT_NE(frmMain::TabHelpText(kTabSoil).find("(m2/m2)\r \rThe second chart"), std::string::npos);
}
