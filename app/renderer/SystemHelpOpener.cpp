/*
 * Starts the help opener with the page and waits up to kPatience for it, yielding to events
 * meanwhile. An opener that exits with 0, or one still running at the deadline, counts as success.
 */
#include "app/renderer/SystemHelpOpener.h"

#include "platform/about/OwnRenderer.h"

namespace qelm::app::renderer {

bool SystemHelpOpener::open(const std::filesystem::path& helpFile) {
  const auto opener = platform::about::findHelpOpener();
  if (!opener) return false;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  const platform::ProcessOutcome outcome = processes_.startWatched(*opener, {helpFile.string()}, [&] {
    events_.yield();
    return std::chrono::steady_clock::now() < until;
  });
  using End = platform::ProcessOutcome::End;
  // Cancelled means the watch callback returned false because time ran out. That opener is still
  // running and showing the page.
  return outcome.end == End::Cancelled || (outcome.end == End::Exited && outcome.code == 0);
}

}  // namespace qelm::app::renderer
