#pragma once
// Opens a help page with the desktop's opener for its kind of file
// (xdg-open, or the program QELM_HELP_OPENER names), started with the page
// as its one argument. The opener's exit status tells whether the page was
// taken: an opener that exits at once with a failing status (xdg-open's 3
// when no browser is set) has shown nothing. One still running after a few
// seconds shows the page itself and is left running.
#include <chrono>

#include "platform/services/Services.h"

namespace qelm::app::renderer {

class SystemHelpOpener : public platform::HelpOpener {
 public:
  // events: let through while the opener runs, so the windows answer.
  SystemHelpOpener(platform::ProcessStarter& processes, platform::EventLoop& events)
      : processes_(processes), events_(events) {}
  bool open(const std::filesystem::path& helpFile) override;

  // How long the opener's status is waited for.
  static constexpr std::chrono::seconds kPatience{10};

 private:
  platform::ProcessStarter& processes_;
  platform::EventLoop& events_;
};

}  // namespace qelm::app::renderer
