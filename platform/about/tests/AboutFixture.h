#pragma once
// A scripted host installed for the life of a test, as the desktop program
// installs its own.
#include "platform/about/Host.h"
#include "platform/testing/ScriptedServices.h"

namespace qelm::platform::about::testing {

struct ScriptedHost {
  scripted::ScriptedServices doubles;
  Services services = doubles.services();
  Host::Installation installation{services};

  // The window manager's calls as "Show frmAbout modal", "Close frmAbout".
  std::vector<std::string> windowCalls() const {
    std::vector<std::string> out;
    for (const auto& c : doubles.windows.calls) {
      std::string line = c.kind == scripted::RecordingWindowManager::Call::Show ? "Show " : "Close ";
      line += c.window;
      if (c.kind == scripted::RecordingWindowManager::Call::Show)
        line += c.modality == Modality::Modal ? " modal" : " modeless";
      out.push_back(line);
    }
    return out;
  }
};

}  // namespace qelm::platform::about::testing
