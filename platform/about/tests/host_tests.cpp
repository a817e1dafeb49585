// The host registry: libraries show windows only while a host is installed,
// and a leaving host takes the windows it shows with it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/about/AboutWindow.h"
#include "platform/about/Host.h"
#include "platform/about/LibrarySplash.h"
#include "platform/about/tests/AboutFixture.h"

using namespace qelm::platform;
using namespace qelm::platform::about;
using qelm::platform::about::testing::ScriptedHost;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
AboutTexts texts() {
  AboutTexts t;
  t.caption = "About SAMPLE_LIB";
  t.version = {1, 2, 3};
  return t;
}
}  // namespace

// services() is null with no ScriptedHost alive. A host installs its services for its lifetime,
// and destroying it sets them back to null.
TEST(Host, NoServicesUntilAHostInstallsThemAndNoneAfterItLeaves) {
  EXPECT_EQ(Host::services(), nullptr);
  {
    ScriptedHost host;
    EXPECT_EQ(Host::services(), &host.services);
  }
  EXPECT_EQ(Host::services(), nullptr);
}

// Both windows outlive the host. remove() closes them in the order they were shown and unloads
// them; the calls are copied out first because the record belongs to the host.
TEST(Host, ALeavingHostClosesAndUnloadsTheWindowsItShows) {
  AboutWindow about(texts());
  LibrarySplash splash("sample-splash", "SAMPLE_LIB");
  std::vector<std::string> calls;
  {
    ScriptedHost host;
    about.showWindow(Modality::Modeless);
    splash.showWindow();
    EXPECT_EQ(Host::shownWindows().size(), 2u);
    Host::remove();
    calls = host.windowCalls();
  }
  EXPECT_THAT(calls,
              ElementsAre("Show frmAbout modeless", "Show frmSplash modeless", "Close frmAbout", "Close frmSplash"));
  EXPECT_FALSE(about.loaded());
  EXPECT_FALSE(splash.loaded());
  EXPECT_THAT(Host::shownWindows(), IsEmpty());
}

// A window closed through OK leaves the shown list, so a later remove() will not close it a second
// time.
TEST(Host, AWindowClosedByTheUserIsNoLongerTheHostsToClose) {
  ScriptedHost host;
  AboutWindow about(texts());
  about.showWindow(Modality::Modeless);
  about.cmdOK.click();
  EXPECT_THAT(Host::shownWindows(), IsEmpty());
}

// Destroying a shown window takes it off the list, so remove() then sends no Close and only the
// Show call is recorded.
TEST(Host, ADestroyedWindowIsForgotten) {
  ScriptedHost host;
  auto about = std::make_unique<AboutWindow>(texts());
  about->showWindow(Modality::Modeless);
  about.reset();
  EXPECT_THAT(Host::shownWindows(), IsEmpty());
  Host::remove();  // must not reach the destroyed window
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmAbout modeless"));
}

// A second host closes the first host's windows (the first records the Close) and takes over the
// services. When it ends, services go back to null, not to the first host.
TEST(Host, ANewHostReplacesTheOldOneWhichClosesItsWindows) {
  ScriptedHost first;
  AboutWindow about(texts());
  about.showWindow(Modality::Modeless);
  {
    ScriptedHost second;
    EXPECT_EQ(Host::services(), &second.services);
    EXPECT_THAT(first.windowCalls(), ElementsAre("Show frmAbout modeless", "Close frmAbout"));
    about.showWindow(Modality::Modeless);
    EXPECT_THAT(second.windowCalls(), ElementsAre("Show frmAbout modeless"));
  }
  EXPECT_EQ(Host::services(), nullptr);
}
