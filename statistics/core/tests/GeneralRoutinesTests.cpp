// The statistics library's information class: its About window with every
// caption and the build's version, the splash, the help, modal and modeless
// showing through a scripted host, and calls by name through the C interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/about/OwnRenderer.h"
#include "platform/about/tests/AboutFixture.h"
#include "platform/component-c/qelm_component.h"
#include "statistics/core/about/LibraryWindows.h"
#include "statistics/core/about/ODRINobj_GeneralRoutines.h"
#include "statistics/core/component/ClassIds.h"

using namespace qelm::platform;
using qelm::platform::about::AboutWindow;
using qelm::platform::about::Host;
using qelm::platform::about::testing::expectNoDisplayError;
using qelm::platform::about::testing::ScriptedHost;
using qelm::platform::about::testing::WithoutDisplay;
namespace window_errors = qelm::platform::about::window_errors;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// A window manager whose user closes a modal window with its OK button
// before the modal show returns, as a real user would.
class UserClosesModalWindows : public scripted::RecordingWindowManager {
 public:
  // Records the show first, then clicks OK on a modal About window from inside show, so the window
  // is already closed when the modal call returns. The Get_Info modal test depends on this to find
  // a Close call after the show.
  void show(Window& window, Modality modality) override {
    RecordingWindowManager::show(window, modality);
    if (modality == Modality::Modal)
      if (auto* about = dynamic_cast<AboutWindow*>(&window)) about->cmdOK.click();
  }
};

class GeneralRoutines : public ::testing::Test {
 protected:
  // The windows live as long as the thread: start every test with them closed.
  GeneralRoutines() {
    // Unloading here stops one test's loaded window or changed caption from reaching the next.
    // This matters for the tests that check a later Get_Info does not load the window again.
    for (Window* w : {static_cast<Window*>(&odrin::frmAbout()), static_cast<Window*>(&odrin::frmSplash())})
      if (w->loaded()) w->unload();
  }
  odrin::ODRINobj_GeneralRoutines routines;
};

}  // namespace

TEST_F(GeneralRoutines, AboutWindowCarriesTheLibrarysTextsAndItsFixedVersionText) {
  ScriptedHost host;
  routines.Get_Info();
  const AboutWindow& w = odrin::frmAbout();
  EXPECT_EQ(w.caption(), "About ODRIN_DLL");
  EXPECT_EQ(w.lblVersion.caption(), "Version 1.05") << "a fixed text, not the file's version";
  EXPECT_THAT(w.lblTitle.caption(), StartsWith("ODRIN"));
  EXPECT_THAT(w.lblTitle.caption(), ::testing::EndsWith(" - Dynamic Link Library"));
  EXPECT_THAT(w.lblDisclaimer.caption(), HasSubstr("cannot be held responsible for any inconvenience"));
  EXPECT_EQ(w.cmdOK.caption(), "OK");
  EXPECT_EQ(w.cmdHelp.caption(), "&Help");
  EXPECT_EQ(w.cmdSysInfo.caption(), "&System Info...");
  EXPECT_TRUE(w.centred());
  EXPECT_FALSE(w.picIcon.visible());
  EXPECT_FALSE(w.LindorTxt1.visible());
}

// versionText prefixes "Version " to the build macro, so this expectation follows the macro, while
// the About label checked above stays a fixed text.
TEST_F(GeneralRoutines, TheLibrarysInformationKeepsTheFilesVersionNumbers) {
  EXPECT_STREQ(ODRIN_BUILD_VERSION, "1.0.7") << "file version 1.00.0007";
  EXPECT_EQ(qelm::platform::about::versionText(odrin::aboutTexts().version), "Version " ODRIN_BUILD_VERSION);
}

TEST_F(GeneralRoutines, CreditsHaveADevelopmentLineItsContinuationAndAProgrammingLine) {
  ScriptedHost host;
  routines.Get_Info();
  const std::string& credits = odrin::frmAbout().lblDescription.caption();
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each carriage return ends a line and the text after the last one is the final line. Four lines
  // therefore mean three carriage returns, with an empty third line between the two credits.
  for (std::size_t cr; (cr = credits.find('\r', start)) != std::string::npos; start = cr + 1)
    lines.push_back(credits.substr(start, cr - start));
  lines.push_back(credits.substr(start));
  ASSERT_EQ(lines.size(), 4u) << credits;
  EXPECT_THAT(lines[0], StartsWith("development: "));
  EXPECT_THAT(lines[1], StartsWith("and "));
  EXPECT_EQ(lines[2], "");
  EXPECT_THAT(lines[3], StartsWith("programming: "));
  EXPECT_EQ(credits.find('\n'), std::string::npos) << "lines break at a single carriage return";
}

TEST_F(GeneralRoutines, GetInfoIsModalAndReturnsOnlyOnceTheWindowIsClosed) {
  scripted::ScriptedServices doubles;
  UserClosesModalWindows windows;
  // Services is initialised positionally, so the doubles must follow the order of its members.
  // Only the window manager is swapped for the one that clicks OK.
  Services services{doubles.dialogs, doubles.cursor,  doubles.help,      doubles.events,
                    doubles.random,  doubles.numbers, doubles.processes, windows};
  Host::Installation host(services);
  routines.Get_Info();
  // The two calls are the modal show and then the Close caused by the OK click while show is still
  // running.
  ASSERT_EQ(windows.calls.size(), 2u);
  EXPECT_EQ(windows.calls[0].window, "frmAbout");
  EXPECT_EQ(windows.calls[0].modality, Modality::Modal);
  EXPECT_EQ(windows.calls[1].kind, scripted::RecordingWindowManager::Call::Close);
  EXPECT_FALSE(odrin::frmAbout().loaded()) << "closing releases the window";
}

TEST_F(GeneralRoutines, WithoutAHostOrADisplayEachMemberRaisesTheLibrarysErrorAtOnce) {
  WithoutDisplay noDisplay;
  using Member = void (odrin::ODRINobj_GeneralRoutines::*)();
  // Each member is called through a pointer to member, and expectNoDisplayError checks that the
  // error carries the library's source name.
  for (Member member : {&odrin::ODRINobj_GeneralRoutines::Get_Info, &odrin::ODRINobj_GeneralRoutines::Get_Splash,
                        &odrin::ODRINobj_GeneralRoutines::Get_Help})
    expectNoDisplayError([&] { (routines.*member)(); }, "ODRIN_DLL");
  // Nothing may be left behind: the About window is not visible and the splash was never loaded.
  EXPECT_FALSE(odrin::frmAbout().visible());
  EXPECT_FALSE(odrin::frmSplash().loaded());
}

TEST_F(GeneralRoutines, GetHelpRaisesTheLibrarysErrorWhenNoViewerTakesThePage) {
  ScriptedHost host;
  host.doubles.help.succeeds = false;
  // A try block is used rather than expectError so that the number, source and description of the
  // ComponentError can each be checked. Reaching the next line means nothing was thrown.
  try {
    routines.Get_Help();
    ADD_FAILURE() << "passed as success";
  } catch (const ComponentError& e) {
    EXPECT_EQ(e.number(), window_errors::HelpNotOpened);
    EXPECT_EQ(e.source(), "ODRIN_DLL");
    EXPECT_THAT(e.description(), HasSubstr("Abstract.htm"));
  }
}

TEST_F(GeneralRoutines, GetHelpOpensTheOverviewPageShippedBesideTheLibrary) {
  ScriptedHost host;
  routines.Get_Help();
  ASSERT_EQ(host.doubles.help.opened.size(), 1u);
  const std::filesystem::path page = host.doubles.help.opened[0];
  EXPECT_EQ(page, odrin::libraryFolder() / "ODRIN_DLL.help" / "Abstract.htm");
  // The page must exist on disk, so the help folder has to sit beside the library in the test
  // build.
  EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
}

// Get_Help loads the About window hidden without any window call. The caption changed while hidden
// then survives Get_Info, which shows the already loaded window modally instead of loading it
// again.
TEST_F(GeneralRoutines, GetHelpLoadsTheAboutWindowHiddenAndGetInfoShowsItsTexts) {
  ScriptedHost host;
  routines.Get_Help();
  AboutWindow& w = odrin::frmAbout();
  EXPECT_TRUE(w.loaded());
  EXPECT_FALSE(w.visible());
  EXPECT_THAT(host.windowCalls(), IsEmpty());
  w.lblTitle.setCaption("set while hidden");
  routines.Get_Info();
  EXPECT_EQ(w.lblTitle.caption(), "set while hidden") << "no second load";
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmAbout modal"));
}

TEST_F(GeneralRoutines, GetSplashShowsItModelessAndItClosesByItself) {
  ScriptedHost host;
  routines.Get_Splash();
  auto& splash = odrin::frmSplash();
  EXPECT_EQ(splash.picture(), odrin::kSplashPicture);
  EXPECT_TRUE(splash.visible());
  // Eight ticks leave the splash visible and the ninth closes it, so any change to the tick count
  // shows up here.
  for (int tick = 1; tick < 9; ++tick) splash.Timer1.tick();
  EXPECT_TRUE(splash.visible());
  splash.Timer1.tick();
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmSplash modeless", "Close frmSplash"));
}

// --- By name through the C interface ----------------------------------------

namespace {

class ByNameFromC : public GeneralRoutines {
 protected:
  // Creates the object by its ProgID through the C interface, which returns 0 on success; the
  // destructor releases it.
  ByNameFromC() { EXPECT_EQ(qelm_create("ODRIN_DLL.ODRINobj_GeneralRoutines", &object), 0); }
  ~ByNameFromC() override { qelm_object_release(object); }
  // Passes no arguments and no result slot; the return is 0 on success or the error number.
  int invoke(const char* member) { return qelm_invoke(object, member, nullptr, 0, nullptr); }
  qelm_object object = nullptr;
};

}  // namespace

TEST_F(ByNameFromC, TheClassIsCreatableByProgIdAndClassId) {
  EXPECT_STREQ(qelm_object_class_name(object), "ODRINobj_GeneralRoutines");
  qelm_object byId = nullptr;
  // The class id creates a second, separate object, which is released on its own.
  ASSERT_EQ(qelm_create(odrin::component::kGeneralRoutines.classId, &byId), 0);
  EXPECT_STREQ(qelm_object_class_name(byId), "ODRINobj_GeneralRoutines");
  qelm_object_release(byId);
}

TEST_F(ByNameFromC, EveryMemberAnswersByNameInAnyLetterCase) {
  ScriptedHost host;
  // Member names match in any letter case. The splash stays shown because no tick runs, and the
  // help page opens once.
  EXPECT_EQ(invoke("get_help"), 0);
  EXPECT_EQ(invoke("GET_SPLASH"), 0);
  EXPECT_EQ(invoke("Get_Info"), 0);
  EXPECT_EQ(host.doubles.help.opened.size(), 1u);
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmSplash modeless", "Show frmAbout modal"));
}

TEST_F(ByNameFromC, WithoutADisplayAClientGetsTheLibrarysErrorAtOnce) {
  WithoutDisplay noDisplay;
  for (const char* member : {"Get_Info", "Get_Splash", "Get_Help"}) {
    // The error number comes back as the return value, while source and description are read
    // afterwards through the C interface's last-error calls.
    EXPECT_EQ(invoke(member), window_errors::NoDisplay) << member;
    EXPECT_STREQ(qelm_error_source(), "ODRIN_DLL") << member;
    EXPECT_THAT(qelm_error_description(), StartsWith("There is no display to show the window on")) << member;
  }
  EXPECT_FALSE(odrin::frmAbout().visible());
  EXPECT_FALSE(odrin::frmSplash().visible());
}

TEST_F(ByNameFromC, ArgumentsAreRefused) {
  qelm_variant arg{};
  arg.type = QELM_INT32;
  arg.value.i = 1;
  // One int argument to a member that takes none returns 450, and an unknown member name returns
  // 438; both are return values of qelm_invoke.
  EXPECT_EQ(qelm_invoke(object, "Get_Info", &arg, 1, nullptr), 450);
  EXPECT_EQ(qelm_invoke(object, "Get_Version", nullptr, 0, nullptr), 438);
}
