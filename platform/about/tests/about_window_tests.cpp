// The About window template: design-time captions, the texts put in at load,
// the buttons, and showing only through a host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/about/AboutWindow.h"
#include "platform/about/OwnRenderer.h"
#include "platform/about/tests/AboutFixture.h"

using namespace qelm::platform;
using namespace qelm::platform::about;
using qelm::platform::about::testing::expectNoDisplayError;
using qelm::platform::about::testing::ScriptedHost;
using qelm::platform::about::testing::WithoutDisplay;
using ::testing::ElementsAre;

namespace {

// Every text differs from the design captions, so a load is visible in each label. The
// description's "\r" breaks must come through a load unchanged. versionCaption, logo and the
// contact texts are left unset here.
AboutTexts sampleTexts() {
  AboutTexts t;
  t.libraryName = "SAMPLE_LIB";
  t.caption = "About SAMPLE_LIB";
  t.title = "Sample routines - Dynamic Link Library";
  t.version = {2, 7, 13};
  t.description = "development: first team\rand second team\r\rprogramming: the developers";
  t.disclaimer = "Warning: no responsibility is taken.";
  t.helpFolder = "/opt/sample/SAMPLE.help";
  return t;
}

}  // namespace

// No padding is added and zero parts are kept: {12, 34, 0} gives "Version 12.34.0" and {0, 0, 0}
// gives "Version 0.0.0".
TEST(VersionText, JoinsTheThreeNumbersWithFullStops) {
  struct Case {
    LibraryVersion version;
    const char* text;
  } cases[] = {{{1, 0, 1}, "Version 1.0.1"},
               {{1, 0, 5}, "Version 1.0.5"},
               {{12, 34, 0}, "Version 12.34.0"},
               {{0, 0, 0}, "Version 0.0.0"}};
  for (const auto& c : cases) EXPECT_EQ(versionText(c.version), c.text);
}

// Before load the design captions stand whatever texts were passed: lblVersion reads "Version
// 1.00" and not 2.7.13, and the window caption is empty. Button captions are compared literally,
// ampersand included.
TEST(AboutWindow, CarriesItsDesignCaptionsUntilLoaded) {
  AboutWindow w(sampleTexts());
  EXPECT_EQ(w.name(), "frmAbout");
  EXPECT_FALSE(w.loaded());
  EXPECT_EQ(w.caption(), "");
  EXPECT_EQ(w.lblVersion.caption(), "Version 1.00");
  EXPECT_EQ(w.lblDescription.caption(), "Description");
  EXPECT_EQ(w.lblDisclaimer.caption(), "Warning: ...");
  EXPECT_EQ(w.cmdOK.caption(), "OK");
  EXPECT_EQ(w.cmdHelp.caption(), "&Help");
  EXPECT_EQ(w.cmdSysInfo.caption(), "&System Info...");
}

// The help page is helpFolder joined with "Abstract.htm", so "/opt/sample/SAMPLE.help" gives
// "/opt/sample/SAMPLE.help/Abstract.htm".
TEST(AboutWindow, LoadingPutsInTheLibrarysTexts) {
  AboutWindow w(sampleTexts());
  w.load();
  EXPECT_EQ(w.caption(), "About SAMPLE_LIB");
  EXPECT_EQ(w.lblTitle.caption(), "Sample routines - Dynamic Link Library");
  EXPECT_EQ(w.lblVersion.caption(), "Version 2.7.13");
  EXPECT_EQ(w.lblDescription.caption(), "development: first team\rand second team\r\rprogramming: the developers");
  EXPECT_EQ(w.lblDisclaimer.caption(), "Warning: no responsibility is taken.");
  EXPECT_EQ(w.helpPage(), std::filesystem::path("/opt/sample/SAMPLE.help/Abstract.htm"));
}

// A set versionCaption is shown verbatim in place of versionText(version), so "Version 2.70"
// appears rather than "Version 2.7.13".
TEST(AboutWindow, AFixedVersionTextStandsInsteadOfTheFilesNumbers) {
  AboutTexts t = sampleTexts();
  t.versionCaption = "Version 2.70";
  AboutWindow w(t);
  w.load();
  EXPECT_EQ(w.lblVersion.caption(), "Version 2.70");
}

// Without a logo or contact both controls are hidden, even before any load; with them set, a load
// shows both and hands each its picture, caption and target.
TEST(AboutWindow, PictureAndContactLinkOnlyWhenTheLibraryHasThem) {
  AboutWindow plain(sampleTexts());
  EXPECT_FALSE(plain.picIcon.visible());
  EXPECT_FALSE(plain.LindorTxt1.visible());
  AboutTexts t = sampleTexts();
  t.logo = "sample-logo";
  t.contactText = "write to us";
  t.contactTarget = "mailto:team@example.org";
  AboutWindow rich(t);
  rich.load();
  EXPECT_TRUE(rich.picIcon.visible());
  EXPECT_EQ(rich.picIcon.picture(), "sample-logo");
  EXPECT_TRUE(rich.LindorTxt1.visible());
  EXPECT_EQ(rich.LindorTxt1.caption(), "write to us");
  EXPECT_EQ(rich.LindorTxt1.target(), "mailto:team@example.org");
}

// No ScriptedHost exists here and noDisplay lasts the whole test, so each modality must fail with
// the library's name as the error source, leaving the window unloaded and hidden.
TEST(AboutWindow, WithoutAHostOrADisplayTheCallRaisesTheLibrarysErrorAndLoadsNothing) {
  WithoutDisplay noDisplay;
  for (Modality m : {Modality::Modal, Modality::Modeless}) {
    AboutWindow w(sampleTexts());
    expectNoDisplayError([&] { w.showWindow(m); }, "SAMPLE_LIB");
    EXPECT_FALSE(w.loaded());
    EXPECT_FALSE(w.visible());
  }
  // A window loaded directly, never shown through a host, still cannot open its help: openHelp
  // throws ComponentError.
  AboutWindow hidden(sampleTexts());
  hidden.load();
  EXPECT_THROW(hidden.openHelp(), ComponentError) << "the help is opened on the display too";
}

TEST(AboutWindow, ShownThroughTheHostInTheModalityAsked) {
  // Each modality gets a fresh host, so each host records exactly one call, built from name() and
  // the modality asked for.
  for (Modality m : {Modality::Modal, Modality::Modeless}) {
    ScriptedHost host;
    AboutWindow w(sampleTexts());
    w.showWindow(m);
    EXPECT_TRUE(w.loaded());
    EXPECT_TRUE(w.visible());
    EXPECT_THAT(host.windowCalls(),
                ElementsAre(m == Modality::Modal ? "Show frmAbout modal" : "Show frmAbout modeless"));
  }
}

// Closing through OK unloads the window, so the "changed" caption is lost: the next showing loads
// again and lblVersion reads "Version 2.7.13".
TEST(AboutWindow, OkClosesAndTheNextShowingLoadsAgain) {
  ScriptedHost host;
  AboutWindow w(sampleTexts());
  w.showWindow(Modality::Modal);
  w.lblVersion.setCaption("changed");
  w.cmdOK.click();
  EXPECT_FALSE(w.loaded());
  EXPECT_FALSE(w.visible());
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmAbout modal", "Close frmAbout"));
  w.showWindow(Modality::Modal);
  EXPECT_EQ(w.lblVersion.caption(), "Version 2.7.13");
}

// Unlike the case above, a window already loaded is not loaded again by showWindow, so a caption
// set after the earlier load survives.
TEST(AboutWindow, ShowingALoadedHiddenWindowKeepsItsTexts) {
  ScriptedHost host;
  AboutWindow w(sampleTexts());
  w.load();
  w.lblTitle.setCaption("set at the earlier load");
  w.showWindow(Modality::Modal);
  EXPECT_EQ(w.lblTitle.caption(), "set at the earlier load");
}

// The click opens the page worked out at load, exactly once and through the host's help double;
// the window stays open.
TEST(AboutWindow, HelpOpensTheOverviewPageOfTheLibrarysHelp) {
  ScriptedHost host;
  AboutWindow w(sampleTexts());
  w.showWindow(Modality::Modeless);
  w.cmdHelp.click();
  ASSERT_EQ(host.doubles.help.opened.size(), 1u);
  EXPECT_EQ(host.doubles.help.opened[0], std::filesystem::path("/opt/sample/SAMPLE.help/Abstract.htm"));
  EXPECT_TRUE(w.visible());
}

// The finder replaces the search of PATH. The program is started with no arguments,
// processes.calls stays empty, and no message is shown.
TEST(AboutWindow, SystemInfoStartsTheProgramFoundWithoutArguments) {
  ScriptedHost host;
  AboutWindow w(sampleTexts());
  w.setSystemInformationFinder([] { return std::filesystem::path("/usr/bin/sysinfo-viewer"); });
  w.showWindow(Modality::Modeless);
  w.cmdSysInfo.click();
  ASSERT_EQ(host.doubles.processes.started.size(), 1u);
  EXPECT_EQ(host.doubles.processes.started[0].program, "/usr/bin/sysinfo-viewer");
  EXPECT_TRUE(host.doubles.processes.started[0].arguments.empty());
  EXPECT_TRUE(host.doubles.processes.calls.empty()) << "nothing waits for the program";
  EXPECT_TRUE(host.doubles.dialogs.messages.empty());
}

// Three ways to fail: the finder finds nothing, the host's process double refuses to start the
// program (starts false), or the finder throws. Each ends in the same single OK message titled
// with the library name, and the window stays visible. The starts flag matters only in the second
// case.
TEST(AboutWindow, SystemInfoSaysSoWhenThereIsNoProgramOrItCannotStart) {
  struct Case {
    const char* what;
    AboutWindow::SystemInformationFinder finder;
    bool starts;
  } cases[] = {
      {"none found", [] { return std::optional<std::filesystem::path>(); }, true},
      {"cannot start", [] { return std::optional<std::filesystem::path>("/usr/bin/sysinfo-viewer"); }, false},
      {"lookup fails",
       []() -> std::optional<std::filesystem::path> { throw std::runtime_error("unreadable search path"); }, true},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    host.doubles.processes.starts = c.starts;
    AboutWindow w(sampleTexts());
    w.setSystemInformationFinder(c.finder);
    w.showWindow(Modality::Modeless);
    w.cmdSysInfo.click();
    ASSERT_EQ(host.doubles.dialogs.messages.size(), 1u) << c.what;
    const MessageRequest& m = host.doubles.dialogs.messages[0];
    EXPECT_EQ(m.text, "System Information Is Unavailable At This Time") << c.what;
    EXPECT_EQ(m.buttons, MsgButtons::OK);
    EXPECT_EQ(m.title, "SAMPLE_LIB");
    EXPECT_TRUE(w.visible()) << c.what << ": the window stays open";
  }
}
