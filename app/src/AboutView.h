#pragma once
// The libraries' About window on screen: title, version, credits and
// disclaimer, with the help, OK and system-information buttons (and the
// logo and contact link of a library that has them). OK is the default and
// the cancel button.
#include "app/src/WindowView.h"
#include "platform/about/AboutWindow.h"

namespace qelm::app {

class AboutView : public WindowView {
  Q_OBJECT
 public:
  explicit AboutView(platform::about::AboutWindow& form);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  platform::about::AboutWindow& form_;
};

}  // namespace qelm::app
