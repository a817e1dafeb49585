#pragma once
// The About box: the product's artwork as background and a picture; a
// click on the picture shows the main window and closes the splash.
#include "platform/controls/Controls.h"
#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::window {

class frmSplash : public platform::Window {
 public:
  frmSplash(platform::Services& services, platform::Window& mainWindow);

  // Background picture of the window (resource name).
  const std::string backgroundPicture = "splash-background";
  platform::PictureBox Picture1{"Picture1", "splash-picture"};

  void closeByUser();

 private:
  void Picture1_Click();
  platform::Services& services_;
  platform::Window& mainWindow_;
};

}  // namespace qelm::window
