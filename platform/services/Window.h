#pragma once
// Base of every window model: a name, a caption, and whether it is loaded
// (created and set up) and shown.
#include <string>

#include "platform/controls/Observable.h"

namespace qelm::platform {

class Window : public Observable {
 public:
  Window(std::string name, std::string caption) : name_(std::move(name)), caption_(std::move(caption)) {}
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& name() const { return name_; }
  const std::string& caption() const { return caption_; }
  void setCaption(std::string c) {
    caption_ = std::move(c);
    notify();
  }

  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  // Set by the window manager.
  void setVisible(bool on) {
    visible_ = on;
    notify();
  }

  // Load: the window's set-up, run when it is created (and again after an
  // unload). Unload: the window is closed and forgets its state.
  void load() {
    onLoad();
    loaded_ = true;
  }
  void unload() {
    onUnload();
    loaded_ = false;
    visible_ = false;
    notify();
  }

 protected:
  virtual void onLoad() {}
  virtual void onUnload() {}

 private:
  std::string name_, caption_;
  bool loaded_ = false;
  bool visible_ = false;
};

}  // namespace qelm::platform
