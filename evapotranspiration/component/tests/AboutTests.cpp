// get_info of PAVU_dll: the library's About window with every caption and the
// library file's version, shown modeless (the call returns at once) through a
// scripted host, by name and from C; nothing is shown without a host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/component/frmAbout.h"
#include "platform/about/OwnRenderer.h"
#include "platform/about/tests/AboutFixture.h"
#include "platform/component-c/qelm_component.h"
#include "platform/component/ComponentFactory.h"

namespace et = qelm::evapotranspiration;
using namespace qelm::platform;
using qelm::platform::about::AboutWindow;
using qelm::platform::about::Host;
using qelm::platform::about::testing::expectNoDisplayError;
using qelm::platform::about::testing::ScriptedHost;
using qelm::platform::about::testing::WithoutDisplay;
namespace window_errors = qelm::platform::about::window_errors;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// A window manager that fails the test when asked to wait for a window.
class MustNotWait : public scripted::RecordingWindowManager {
 public:
  // Records the call after the check, so the test still sees the window in the call list when the
  // modality is wrong.
  void show(Window& window, Modality modality) override {
    EXPECT_EQ(modality, Modality::Modeless) << window.name() << " would block the caller";
    RecordingWindowManager::show(window, modality);
  }
};

class GetInfo : public ::testing::Test {
 protected:
  // The window lives as long as the thread: start every test with it closed.
  GetInfo() {
    // Registers the class and record unless already present, so creating by name works whatever
    // order the tests run in.
    PAVU_dll_EnsureRegistered();
    // frmAbout is thread_local and outlives each test on this thread; unloading it here keeps one
    // test's open window or changed captions out of the next.
    if (et::component::frmAbout().loaded()) et::component::frmAbout().unload();
  }
  et::PAVU_dll library;
};

}  // namespace

TEST_F(GetInfo, ShowsTheAboutWindowWithTheLibrarysTextsAndTheFilesVersion) {
  ScriptedHost host;
  library.get_info();
  const AboutWindow& w = et::component::frmAbout();
  EXPECT_THAT(w.caption(), StartsWith("About ZE_ZAV"));
  EXPECT_THAT(w.caption(), HasSubstr("QELM rice crop model"));
  EXPECT_THAT(w.lblTitle.caption(), HasSubstr("evapotranspiration routines"));
  // The first check ties the label to the build's version macro; the second pins the literal text,
  // so a version change must update this test as well.
  EXPECT_EQ(w.lblVersion.caption(), "Version " PAVU_BUILD_VERSION);
  EXPECT_EQ(w.lblVersion.caption(), "Version 1.0.1");
  EXPECT_EQ(w.lblDescription.caption(),
            "development: the QELM crop modelling team\r\rprogramming: the QELM developers");
  EXPECT_THAT(w.lblDisclaimer.caption(), HasSubstr("neither the QELM Crop Modelling Group nor the QELM Software"));
  EXPECT_EQ(w.cmdOK.caption(), "OK");
  EXPECT_EQ(w.cmdHelp.caption(), "&Help");
  EXPECT_EQ(w.cmdSysInfo.caption(), "&System Info...");
  EXPECT_TRUE(w.picIcon.visible());
  EXPECT_EQ(w.picIcon.picture(), et::component::kLogoPicture);
  EXPECT_TRUE(w.LindorTxt1.visible());
  // aboutTexts gives the contact link the same address as its caption, behind "mailto:".
  EXPECT_EQ(w.LindorTxt1.target(), "mailto:" + w.LindorTxt1.caption());
  EXPECT_FALSE(w.centred());
}

TEST_F(GetInfo, ReturnsAtOnceLeavingTheWindowOpen) {
  scripted::ScriptedServices doubles;
  MustNotWait windows;
  // Every service is a scripted double except the window manager, which is MustNotWait, so a modal
  // show fails the test.
  Services services{doubles.dialogs, doubles.cursor,  doubles.help,      doubles.events,
                    doubles.random,  doubles.numbers, doubles.processes, windows};
  Host::Installation host(services);
  library.get_info();
  ASSERT_EQ(windows.calls.size(), 1u);
  EXPECT_EQ(windows.calls[0].window, "frmAbout");
  // Still visible after get_info has returned, so the call did not wait for the window to close.
  EXPECT_TRUE(et::component::frmAbout().visible()) << "still open when get_info has returned";
}

TEST_F(GetInfo, WithoutAHostOrADisplayItRaisesTheLibrarysErrorAtOnce) {
  WithoutDisplay noDisplay;
  // The fault is raised at once, with "PAVU_dll" as source, and nothing is left half shown.
  expectNoDisplayError([&] { library.get_info(); }, "PAVU_dll");
  EXPECT_FALSE(et::component::frmAbout().loaded());
  EXPECT_FALSE(et::component::frmAbout().visible());
  qelm_object fromC = nullptr;
  ASSERT_EQ(qelm_create("PAVU_100.PAVU_dll", &fromC), 0);
  // Through C the same fault comes back as the call's return number, and its source can be read
  // afterwards with qelm_error_source.
  EXPECT_EQ(qelm_invoke(fromC, "get_info", nullptr, 0, nullptr), window_errors::NoDisplay);
  EXPECT_STREQ(qelm_error_source(), "PAVU_dll");
  qelm_object_release(fromC);
}

TEST_F(GetInfo, OkClosesTheWindowAndTheNextCallLoadsItAgain) {
  ScriptedHost host;
  library.get_info();
  AboutWindow& w = et::component::frmAbout();
  // A caption changed in the open window should not survive OK: unloading and the next load
  // rebuild it from the library's texts.
  w.lblVersion.setCaption("changed");
  w.cmdOK.click();
  EXPECT_FALSE(w.loaded());
  library.get_info();
  EXPECT_EQ(w.lblVersion.caption(), "Version 1.0.1");
  // A close between the two modeless shows proves that OK unloaded the window and the second call
  // loaded it again.
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmAbout modeless", "Close frmAbout", "Show frmAbout modeless"));
}

TEST_F(GetInfo, HelpOpensTheOverviewPageShippedBesideTheLibrary) {
  ScriptedHost host;
  library.get_info();
  et::component::frmAbout().cmdHelp.click();
  ASSERT_EQ(host.doubles.help.opened.size(), 1u);
  const std::filesystem::path page = host.doubles.help.opened[0];
  // The page lies in the help folder that aboutTexts places beside the library file.
  EXPECT_EQ(page, et::component::libraryFolder() / "RE_DUZIV.help" / "Abstract.htm");
  // The page must exist on disk beside the built library, not just be named.
  EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
}

TEST_F(GetInfo, SystemInfoSaysSoWhenThisSystemHasNone) {
  ScriptedHost host;
  library.get_info();
  AboutWindow& w = et::component::frmAbout();
  // A finder that returns an empty optional stands for a system without a system information
  // program.
  w.setSystemInformationFinder([] { return std::optional<std::filesystem::path>(); });
  w.cmdSysInfo.click();
  ASSERT_EQ(host.doubles.dialogs.messages.size(), 1u);
  EXPECT_EQ(host.doubles.dialogs.messages[0].text, "System Information Is Unavailable At This Time");
  // No process is started when there is nothing to run.
  EXPECT_TRUE(host.doubles.processes.started.empty());
}

TEST_F(GetInfo, CalledByNameLateBoundAndFromC) {
  ScriptedHost host;
  ObjectRef object = ComponentFactory::instance().create(et::PAVU_dll::ProgId);
  std::vector<Variant> none;
  // The upper-case name still finds get_info, so late-bound names match in any letter case.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(object->invoke("GET_INFO", none)));
  qelm_object fromC = nullptr;
  ASSERT_EQ(qelm_create("PAVU_100.PAVU_dll", &fromC), 0);
  EXPECT_EQ(qelm_invoke(fromC, "get_info", nullptr, 0, nullptr), 0);
  qelm_variant arg{};
  arg.type = QELM_INT32;
  // One argument to a member that takes none returns 450 from C, the same number a late-bound call
  // with a wrong argument count gets.
  EXPECT_EQ(qelm_invoke(fromC, "get_info", &arg, 1, nullptr), 450);
  qelm_object_release(fromC);
  // The refused call shows nothing: only the two successful calls appear in the call list.
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmAbout modeless", "Show frmAbout modeless"));
}
