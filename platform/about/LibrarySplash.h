#pragma once
// A library's splash window: a picture without border or title bar that
// closes by itself after a few seconds, or at once when clicked.
#include <string>

#include "platform/about/AboutControls.h"
#include "platform/about/LibraryWindow.h"

namespace qelm::platform::about {

class LibrarySplash : public LibraryWindow {
 public:
  static constexpr const char* kWindowName = "frmSplash";
  // The window's size on screen, whatever the screen's resolution.
  static constexpr int kWidthPixels = 500;
  static constexpr int kHeightPixels = 337;
  static constexpr int kTimerInterval = 500;  // milliseconds
  // The count at which the window closes; loading makes the first count, so
  // it closes at the ninth timer tick, about 4.5 seconds after loading.
  static constexpr int kClosingCount = 10;

  // picture: the name of the library's splash artwork; libraryName: the
  // library it belongs to.
  LibrarySplash(std::string picture, std::string libraryName);
  ~LibrarySplash() override { releaseView(); }

  Timer Timer1{"Timer1", kTimerInterval};
  const std::string& picture() const { return picture_; }
  bool centred() const { return true; }
  int ticks() const { return ticks_; }

  // Loads (which shows the window, modeless) and returns at once. Showing it
  // while it is shown only brings it forward. Without a host it is shown by
  // the library's own renderer, or the library's error is thrown when there
  // is no display.
  void showWindow();
  // A click anywhere on the window closes it.
  void Form_Click();

 protected:
  // Shows the window and makes the first count. The count starts afresh at
  // every load, so a second showing lasts as long as the first.
  void onLoad() override;

 private:
  void Timer1_Timer();
  void closeSplash();

  std::string picture_;
  int ticks_ = 0;
};

}  // namespace qelm::platform::about
