// The library splash: shown modeless, closed by the tenth count (loading
// makes the first) or at once by a click.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/about/LibrarySplash.h"
#include "platform/about/OwnRenderer.h"
#include "platform/about/tests/AboutFixture.h"

using namespace qelm::platform;
using namespace qelm::platform::about;
using qelm::platform::about::testing::expectNoDisplayError;
using qelm::platform::about::testing::ScriptedHost;
using qelm::platform::about::testing::WithoutDisplay;
using ::testing::ElementsAre;

// With no host and noDisplay in scope, the error carries the library name as its source, and no
// tick is counted because nothing was loaded.
TEST(LibrarySplash, WithoutAHostOrADisplayTheCallRaisesTheLibrarysErrorAndLoadsNothing) {
  WithoutDisplay noDisplay;
  LibrarySplash s("sample-splash", "SAMPLE_LIB");
  expectNoDisplayError([&] { s.showWindow(); }, "SAMPLE_LIB");
  EXPECT_FALSE(s.loaded());
  EXPECT_EQ(s.ticks(), 0);
}

// These design values hold before any showing. Loading counts as the first tick, so ticks() is 1
// straight after showWindow.
TEST(LibrarySplash, LoadingShowsItModelessAndCountsTheFirstTick) {
  ScriptedHost host;
  LibrarySplash s("sample-splash", "SAMPLE_LIB");
  EXPECT_EQ(s.name(), "frmSplash");
  EXPECT_EQ(s.picture(), "sample-splash");
  EXPECT_EQ(s.Timer1.interval(), 500);
  EXPECT_TRUE(s.Timer1.enabled());
  s.showWindow();
  EXPECT_TRUE(s.loaded());
  EXPECT_TRUE(s.visible());
  EXPECT_EQ(s.ticks(), 1);
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmSplash modeless"));
}

// The load makes count 1 and eight timer ticks bring it to 9 with the splash still up. The ninth
// timer tick makes the tenth count, which closes and unloads it.
TEST(LibrarySplash, ClosesByItselfAtTheNinthTimerTick) {
  ScriptedHost host;
  LibrarySplash s("sample-splash", "SAMPLE_LIB");
  s.showWindow();
  for (int tick = 1; tick <= 8; ++tick) {
    s.Timer1.tick();
    EXPECT_TRUE(s.visible()) << "after timer tick " << tick;
  }
  s.Timer1.tick();
  EXPECT_FALSE(s.visible());
  EXPECT_FALSE(s.loaded());
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmSplash modeless", "Close frmSplash"));
}

// A click closes it at any count. A second click on the closed splash sends no second Close, so
// the host still records two calls.
TEST(LibrarySplash, AClickClosesItAtOnce) {
  ScriptedHost host;
  LibrarySplash s("sample-splash", "SAMPLE_LIB");
  s.showWindow();
  s.Timer1.tick();
  s.Form_Click();
  EXPECT_FALSE(s.loaded());
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmSplash modeless", "Close frmSplash"));
  s.Form_Click();  // a late click on a closed splash does nothing more
  EXPECT_EQ(host.windowCalls().size(), 2u);
}

// A new showing restarts the count at 1, so nine timer ticks are needed again.
TEST(LibrarySplash, ASecondShowingLastsAsLongAsTheFirst) {
  ScriptedHost host;
  LibrarySplash s("sample-splash", "SAMPLE_LIB");
  s.showWindow();
  s.Form_Click();
  s.showWindow();
  EXPECT_EQ(s.ticks(), 1);
  for (int tick = 1; tick <= 8; ++tick) s.Timer1.tick();
  EXPECT_TRUE(s.visible());
  s.Timer1.tick();
  EXPECT_FALSE(s.visible());
}

// Showing a loaded splash does not load it again: the count goes on (load 1 plus one tick is 2),
// and the host sees a second Show call.
TEST(LibrarySplash, ShowingItWhileShownOnlyBringsItForward) {
  ScriptedHost host;
  LibrarySplash s("sample-splash", "SAMPLE_LIB");
  s.showWindow();
  s.Timer1.tick();
  s.showWindow();
  EXPECT_EQ(s.ticks(), 2);
  EXPECT_THAT(host.windowCalls(), ElementsAre("Show frmSplash modeless", "Show frmSplash modeless"));
}

// Ticks of a disabled timer are not counted: twenty leave the count at 1, and the splash stays up.
TEST(LibrarySplash, ADisabledTimerCountsNothing) {
  ScriptedHost host;
  LibrarySplash s("sample-splash", "SAMPLE_LIB");
  s.showWindow();
  s.Timer1.setEnabled(false);
  for (int tick = 0; tick < 20; ++tick) s.Timer1.tick();
  EXPECT_EQ(s.ticks(), 1);
  EXPECT_TRUE(s.visible());
}
