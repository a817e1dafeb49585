// Every toolbar key on every tab and every menu item, pressed on a window
// with all its command groups attached, reaches its operation (or nothing).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/commands/WindowCommands.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::window;
using qelm::platform::MsgResult;
using qelm::platform::scripted::RecordingWindowManager;
using qelm::platform::scripted::ScriptedServices;

namespace {

// New asks this question before it clears anything. Effect removes it from the front of the
// recorded messages, so a message that follows is still reported, and it sets `asked` to say
// whether the question was posed.
constexpr const char* kDataLoss = "All not saved data will be lost - proceed anyway?";

// A fresh window with every command group and the example inputs.
struct Session {
  // The body runs after every member below is built, so the commands are already attached when the
  // form loads. Weather cell (2, 5) is set to "3" so that an empty cell afterwards can only mean
  // New cleared it.
  Session() {
    form.load();
    FillExampleWindow(form);
    form.sprWeather.setText(2, 5, "3");
  }
  // Members are built in the order they are declared: the services come from the doubles, the form
  // from the services, and the commands from the finished form. Reordering these lines would hand
  // a member a dependency that has not been built yet.
  ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  frmMain form{services};
  WindowCommands commands{form};

  // What the press did that the user could see, as one text: the first file
  // dialog, window shown or message (after the data-loss question), a
  // finished run, an input cleared, or a tab step; "nothing" otherwise.
  std::string Effect(int tabBefore, bool& asked) {
    // Works on a copy, so the recorded dialogs are left as they were. Only the first effect found
    // is reported, checked in this order: file dialog, shown window, message, finished run,
    // cleared input, then tab step.
    auto messages = doubles.dialogs.messages;
    asked = !messages.empty() && messages.front().text == kDataLoss;
    if (asked) messages.erase(messages.begin());
    if (!doubles.dialogs.files.empty()) return "file: " + doubles.dialogs.files.front().title;
    for (const auto& call : doubles.windows.calls)
      if (call.kind == RecordingWindowManager::Call::Show) return "window: " + call.window;
    // Only the text before the first carriage return is compared, so a message that goes on past a
    // "\r" matches by its opening line.
    if (!messages.empty()) return "message: " + messages.front().text.substr(0, messages.front().text.find('\r'));
    if (commands.state().RunCompleted) return "run";
    // Each clear check looks at one field that the example inputs or the constructor fill: the
    // light-use efficiency, the sowing date and weather cell (2, 5).
    if (form.txtRUE.text().empty()) return "cleared: crop";
    if (form.txtSowingDate.text().empty()) return "cleared: management";
    if (form.sprWeather.text(2, 5).empty()) return "cleared: weather";
    // A tab step is reported with the new tab, so Go on pressed on tab 2 gives "tab: 3".
    if (form.SSTab1.tab() != tabBefore) return "tab: " + std::to_string(form.SSTab1.tab());
    return "nothing";
  }
};

// These expected texts are shared by the toolbar table and the menu table, so a key and its menu
// item must produce the same effect.
const std::string kRanSeason = "run";
const std::string kNothing = "nothing";
const std::string kShowsAutoCal = "window: frmAutoCal";
const std::string kShowsMultiPointAutoCal = "window: frmMultiPointAutoCal";
const std::string kAsksHelp = "message: Do you want to see the full guide?";
const std::string kShowsSetup = "window: frmSAparamDistrib";
const std::string kShowsSplash = "window: frmSplash";
const std::string kShowsDiseases = "window: frmAdversities";
// Before any run there is no report and no fitting matrix to save.
const std::string kReportAsksForARun =
    "message: Run a simulation before saving its report: the report holds the season of the last run.";
const std::string kMatrixAsksForARun = "message: Run a simulation before evaluating it against measured data.";

// What each key does on each tab, as the user sees it.
std::string ExpectedToolbarEffect(const std::string& key, int tab) {
  using namespace toolbar;
  // Open, Save and New depend on the tab. Every other key behaves the same on every tab.
  if (key == kOpen) {
    switch (tab) {
      case kTabControl:
        return "file: Open a configuration file";
      case kTabCrop:
        return "file: QELM - Open a Crop file";
      case kTabWeather:
        return "file: QELM - Open a Weather file";
      case kTabSoil:
        return "file: QELM - Open a Soil physics file";
      case kTabEvaluation:  // before any run: no simulated series to compare
        return "message: Run a simulation before evaluating it against measured data.";
      default:
        return kNothing;
    }
  }
  if (key == kSave) {
    switch (tab) {
      case kTabControl:
        return "file: Save the simulation configuration";
      case kTabCrop:
        return "file: QELM - Save a Crop file";
      case kTabOutput:
        return kReportAsksForARun;
      default:
        return kNothing;
    }
  }
  if (key == kNew) {
    switch (tab) {
      case kTabCrop:
        return "cleared: crop";
      case kTabManagement:
        return "cleared: management";
      case kTabWeather:
        return "cleared: weather";
      default:
        return kNothing;  // the question only
    }
  }
  // Go on stops at the Evaluation tab and Go back stops at the Control tab. For example, Go on
  // pressed on kTabEvaluation gives "nothing".
  if (key == kGoOn) return tab < kTabEvaluation ? "tab: " + std::to_string(tab + 1) : kNothing;
  if (key == kGoBack) return tab > kTabControl ? "tab: " + std::to_string(tab - 1) : kNothing;
  if (key == kRun) return kRanSeason;
  if (key == kExportFittingMatrix) return kMatrixAsksForARun;
  if (key == kSA) return kShowsSetup;
  if (key == kAutoCal) return kShowsAutoCal;
  if (key == kMPAC) return kShowsMultiPointAutoCal;
  if (key == kDiseases) return kShowsDiseases;
  if (key == kHelp) return kAsksHelp;
  if (key == kAbout) return kShowsSplash;
  // Any other key name gives nothing, which covers the three extra names in the test below.
  return kNothing;
}

TEST(ToolbarAndMenus, EveryToolbarKeyOnEveryTabReachesItsOperation) {
  using namespace toolbar;
  // Besides the real keys, a lower-case "go on", "Open Weather" and an empty name are pressed, and
  // each must give nothing on every tab.
  const char* keys[] = {kOpen, kSave, kNew,   kRun,    kExportFittingMatrix, kSA, kAutoCal, kMPAC, kDiseases, kGoBack,
                        kHelp, kGoOn, kAbout, "go on", "Open Weather",       ""};
  for (const char* key : keys)
    for (int tab = kTabControl; tab <= kTabEvaluation; ++tab) {
      // A fresh session for every key and tab keeps one press's dialogs, cleared fields or
      // finished run from showing up in the next.
      Session s;
      s.form.SSTab1.setTab(tab);
      s.form.Toolbar1.clickButton(key);
      bool asked = false;
      EXPECT_EQ(s.Effect(tab, asked), ExpectedToolbarEffect(key, tab)) << "\"" << key << "\" on tab " << tab;
      // The data-loss question belongs to New alone and is asked on every tab.
      EXPECT_EQ(asked, std::string(key) == kNew) << "\"" << key << "\" on tab " << tab;
    }
}

TEST(ToolbarAndMenus, CancellingTheQuestionOfNewClearsNothing) {
  for (int tab = kTabControl; tab <= kTabEvaluation; ++tab) {
    Session s;
    s.form.SSTab1.setTab(tab);
    // Cancel is the scripted answer to the question, so New must leave the fields and the tab
    // untouched while `asked` still records that it asked.
    s.doubles.dialogs.answerMessage(MsgResult::Cancel);
    s.form.Toolbar1.clickButton(toolbar::kNew);
    bool asked = false;
    EXPECT_EQ(s.Effect(tab, asked), kNothing) << "tab " << tab;
    EXPECT_TRUE(asked);
  }
}

TEST(ToolbarAndMenus, EveryMenuItemReachesItsOperationWithoutAQuestion) {
  const struct {
    // A pointer to member lets each case find its item on the form of its own fresh session.
    MenuItem frmMain::*item;
    std::string effect;
  } cases[] = {
      {&frmMain::mnuOpenSimFile, "file: Open a configuration file"},
      {&frmMain::mnuOpenCrop, "file: QELM - Open a Crop file"},
      {&frmMain::mnuOpenManagement, kNothing},
      {&frmMain::mnuOpenWeather, "file: QELM - Open a Weather file"},
      {&frmMain::mnuOpenSoilPhysicsData, "file: QELM - Open a Soil physics file"},
      {&frmMain::mnuOpenMeasuredData, kNothing},  // disabled until the first run
      {&frmMain::mnuSaveSimConfig, "file: Save the simulation configuration"},
      {&frmMain::mnuSaveCrop, "file: QELM - Save a Crop file"},
      {&frmMain::mnuSaveManag, kNothing},
      {&frmMain::mnuSaveSimReport, kReportAsksForARun},
      {&frmMain::mnuNewCrop, "cleared: crop"},
      {&frmMain::mnuNewManag, "cleared: management"},
      {&frmMain::mnuNewWeather, "cleared: weather"},
      {&frmMain::mnuRun, kRanSeason},
      {&frmMain::mnuExtractFittingMatrix, kMatrixAsksForARun},
      {&frmMain::mnuSA, kShowsSetup},
      {&frmMain::mnuAC, kShowsAutoCal},
      {&frmMain::mnuMPAC, kShowsMultiPointAutoCal},
      {&frmMain::mnuPests, kNothing},
      {&frmMain::mnuDiseases, kShowsDiseases},
      {&frmMain::mnuWeeds, kNothing},
      {&frmMain::mnuAbout, kShowsSplash},
      {&frmMain::mnuQELMhelp, kAsksHelp},
      // The parents only open their submenus.
      {&frmMain::mnuFile, kNothing},
      {&frmMain::mnuOpen, kNothing},
      {&frmMain::mnuSave, kNothing},
      {&frmMain::mnuNew, kNothing},
      {&frmMain::mnuSimulation, kNothing},
      {&frmMain::mnuAdvancedTools, kNothing},
      {&frmMain::mnuAutoCal, kNothing},
      {&frmMain::mnuAdversity, kNothing},
      {&frmMain::mnuHelp, kNothing},
  };
  std::size_t leaves = 0;
  for (const auto& c : cases) {
    Session s;
    s.form.SSTab1.setTab(kTabSoil);  // no menu item depends on the tab
    MenuItem& item = s.form.*c.item;
    item.click();
    bool asked = false;
    EXPECT_EQ(s.Effect(kTabSoil, asked), c.effect) << item.name();
    EXPECT_FALSE(asked) << item.name();
    // Leaves are items without children. Only these are compared with the menu routes below.
    if (item.children.empty()) ++leaves;
  }
  // Every item of the menu bar is in the table above.
  Session s;
  std::size_t items = 0;
  // The lambda takes itself as `self` because a lambda cannot name itself. It walks the menu tree
  // depth first and counts parents as well as leaves.
  const auto count = [&items](const auto& self, const std::vector<MenuItem*>& level) -> void {
    for (MenuItem* m : level) {
      ++items;
      self(self, m->children);
    }
  };
  count(count, s.form.menuBar);
  // These are count comparisons: all menu items against the table rows, and leaves against the
  // menu routes.
  EXPECT_EQ(items, std::size(cases));
  EXPECT_EQ(leaves, CommandTable::menuRoutes().size());
}

TEST(ToolbarAndMenus, MeasuredDataFromTheMenuOnceARunHasEnabledIt) {
  Session s;
  // A finished run is what enables the measured-data item. It is clicked before that in the table
  // above, where it does nothing.
  s.form.mnuRun.click();
  ASSERT_TRUE(s.form.mnuOpenMeasuredData.enabled());
  // The run's messages are cleared so that only the item's own message is counted. Cancel is
  // scripted as the answer to that message.
  s.doubles.dialogs.messages.clear();
  s.doubles.dialogs.answerMessage(MsgResult::Cancel);
  s.form.mnuOpenMeasuredData.click();
  ASSERT_EQ(s.doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(s.doubles.dialogs.messages[0].text, "Before importing measured data you have to select a variable");
}

// Every operation the routes name is provided by an attached group.
TEST(ToolbarAndMenus, TheAttachedGroupsProvideEveryRoutedOperation) {
  Session s;
  // An empty operation name counts as provided, since such a route reaches nothing. Every other
  // name must be one that an attached group provides.
  const auto provided = [&s](std::string_view op) { return op.empty() || s.form.commands.provides(op); };
  for (const ToolbarRoute& r : CommandTable::toolbarRoutes())
    EXPECT_TRUE(provided(r.operation)) << r.key << " on tab " << r.tab << ": " << r.operation;
  for (const MenuRoute& r : CommandTable::menuRoutes()) EXPECT_TRUE(provided(r.operation)) << r.item;
}

}  // namespace
