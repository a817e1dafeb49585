#pragma once
// Opens a help page with the desktop's opener for its kind of file
// (xdg-open, or the program QELM_HELP_OPENER names), started with the page
// as its one argument and left running.
#include "platform/services/Services.h"

namespace qelm::app::renderer {

class SystemHelpOpener : public platform::HelpOpener {
 public:
  explicit SystemHelpOpener(platform::ProcessStarter& processes) : processes_(processes) {}
  bool open(const std::filesystem::path& helpFile) override;

 private:
  platform::ProcessStarter& processes_;
};

}  // namespace qelm::app::renderer
