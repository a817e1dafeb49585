#pragma once
// Which set-up window's calibration is running. A calibration yields to the
// event loop, so the windows' buttons stay live while it runs: the guard
// lets them refuse what would start a second calibration or change the
// running one's window, and carries the request to stop it.
#include <atomic>

namespace qelm::platform {
class Window;
}

namespace qelm::calwindow {

class CalibrationGuard {
 public:
  bool running() const { return owner_ != nullptr; }
  bool runningIn(const platform::Window& window) const { return owner_ == &window; }
  bool cancelRequested() const { return cancel_; }
  void requestCancel() { cancel_ = running(); }
  // What the running calibration watches.
  const std::atomic<bool>* cancelFlag() const { return &cancel_; }

  // Marks a calibration of `window` as running for the scope's life.
  class Scope {
   public:
    Scope(CalibrationGuard& guard, const platform::Window& window) : guard_(guard) {
      guard_.owner_ = &window;
      guard_.cancel_ = false;
    }
    ~Scope() {
      guard_.owner_ = nullptr;
      guard_.cancel_ = false;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CalibrationGuard& guard_;
  };

 private:
  const platform::Window* owner_ = nullptr;
  std::atomic<bool> cancel_ = false;
};

}  // namespace qelm::calwindow
