#pragma once
// Whether the toolkit can open the display it would use. The toolkit ends
// the process when its platform cannot start, so the renderer asks first
// and reports the reason to the library instead.
#include <memory>
#include <string>
#include <vector>

namespace qelm::app::renderer {

struct DisplayChoice {
  std::vector<std::string> platformArguments;  // e.g. {"-platform", "wayland"}; empty: the toolkit's own choice
  std::string problem;                         // non-empty: no usable display
  // The probe's own connection to the X display, held until the toolkit has
  // connected: an X server resets when its last client leaves, and refuses
  // connections meanwhile.
  std::shared_ptr<void> connection;
};

DisplayChoice chooseDisplay();

}  // namespace qelm::app::renderer
