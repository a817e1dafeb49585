#include "app/renderer/SystemHelpOpener.h"

#include "platform/about/OwnRenderer.h"

namespace qelm::app::renderer {

bool SystemHelpOpener::open(const std::filesystem::path& helpFile) {
  const auto opener = platform::about::findHelpOpener();
  return opener && processes_.start(*opener, {helpFile.string()});
}

}  // namespace qelm::app::renderer
