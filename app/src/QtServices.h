#pragma once
// The window services with real Qt dialogs, cursor, help viewer, event
// loop and window management.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::app {

class QtDialogs : public platform::Dialogs {
 public:
  platform::MsgResult message(const platform::MessageRequest& request) override;
  platform::InputAnswer input(const platform::InputRequest& request) override;
  platform::FileAnswer file(const platform::FileRequest& request) override;
};

class QtBusyCursor : public platform::BusyCursor {
 public:
  void setBusy(bool busy) override;

 private:
  bool busy_ = false;
};

// The busy pointer while a view lays out or draws much (a long table), for
// as long as this lives; nothing when `busy` is false.
class BusyPointer {
 public:
  explicit BusyPointer(bool busy);
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  bool busy_;
};

class QtEventLoop : public platform::EventLoop {
 public:
  void yield() override;
};

// Shows each window model through a view made by the factory registered for
// its name; closing a model's window deletes its view.
class QtWindowManager : public platform::WindowManager {
 public:
  using Factory = std::function<QWidget*(platform::Window&)>;
  void registerView(const std::string& windowName, Factory factory) { factories_[windowName] = std::move(factory); }
  void show(platform::Window& window, platform::Modality modality) override;
  void close(platform::Window& window) override;
  QWidget* viewOf(const platform::Window& window) const;
  // Deletes the views closed but not yet deleted: their deletion waits for
  // the event loop, and a view must not outlive the model it watches.
  void deleteClosedViews();

 private:
  std::map<std::string, Factory> factories_;
  std::map<const platform::Window*, QPointer<QWidget>> views_;
  std::vector<QPointer<QWidget>> closed_;
};

// Texts of the models are UTF-8; a carriage return breaks a line.
QString toQt(const std::string& text);

}  // namespace qelm::app
