#pragma once
// The two controls of the progress window that the shared control set lacks:
// a progress bar and a timer. The timer is a model only: the front end fires
// its Tick at the interval while it is enabled.
#include <functional>
#include <string>

#include "platform/controls/Controls.h"

namespace qelm::sensitivity {

class ProgressBar : public platform::Control {
 public:
  ProgressBar(std::string name, double minimum, double maximum)
      : Control(std::move(name)), minimum_(minimum), maximum_(maximum) {}
  double minimum() const { return minimum_; }
  double maximum() const { return maximum_; }
  double value() const { return value_; }
  void setValue(double v) { set(value_, v); }

 private:
  double minimum_, maximum_;
  double value_ = 0;
};

class Timer : public platform::Control {
 public:
  Timer(std::string name, int intervalMs) : Control(std::move(name)), interval_(intervalMs) {}
  int interval() const { return interval_; }
  std::function<void()> onTimer;
  // One period has passed.
  void tick() {
    if (enabled() && onTimer) onTimer();
  }

 private:
  int interval_;
};

}  // namespace qelm::sensitivity
