#pragma once
// A scripted host installed for the life of a test, as the desktop program
// installs its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/about/Host.h"
#include "platform/about/OwnRenderer.h"
#include "platform/component/ComponentError.h"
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

// No display for the life of a test: DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM are unset, and put back afterwards.
class WithoutDisplay {
 public:
  WithoutDisplay() {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  ~WithoutDisplay() {
    for (const auto& [name, value] : saved_)
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
  }
  WithoutDisplay(const WithoutDisplay&) = delete;
  WithoutDisplay& operator=(const WithoutDisplay&) = delete;

 private:
  static constexpr const char* kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A call that shows a window, made without a display: it raises the library's
// no-display error (`source` being the library) instead of passing.
inline void expectNoDisplayError(const std::function<void()>& call, const std::string& source) {
  try {
    call();
    ADD_FAILURE() << "passed as success without a display";
  } catch (const ComponentError& e) {
    EXPECT_EQ(e.number(), window_errors::NoDisplay);
    EXPECT_EQ(e.source(), source);
    EXPECT_THAT(e.description(), ::testing::StartsWith("There is no display to show the window on: "));
  }
}

}  // namespace qelm::platform::about::testing
