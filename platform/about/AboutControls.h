#pragma once
// The two controls the libraries' windows add to the standard ones: a timer
// and a hyperlink label.
#include <functional>
#include <string>

#include "platform/controls/Controls.h"

namespace qelm::platform::about {

// A timer: the front end's clock calls tick() every interval while the
// window is shown; a disabled timer does nothing.
class Timer : public Control {
 public:
  Timer(std::string name, int intervalMilliseconds) : Control(std::move(name)), interval_(intervalMilliseconds) {}
  int interval() const { return interval_; }
  std::function<void()> onTimer;
  void tick() {
    if (enabled() && onTimer) onTimer();
  }

 private:
  int interval_;
};

// A label that shows a link; the front end opens the target (a web or
// mail address) when the user follows it.
class HyperlinkLabel : public CaptionedControl {
 public:
  HyperlinkLabel(std::string name, std::string caption = {}, std::string target = {})
      : CaptionedControl(std::move(name), std::move(caption)), target_(std::move(target)) {}
  const std::string& target() const { return target_; }
  void setTarget(std::string t) { set(target_, t); }

 private:
  std::string target_;
};

}  // namespace qelm::platform::about
