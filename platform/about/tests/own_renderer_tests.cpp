// What decides whether a library shows its windows itself: a display named
// by the environment (or the toolkit told to draw off screen), the help
// opener found on the search path, and the errors the libraries raise when
// they cannot show a window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/about/OwnRenderer.h"
#include "platform/services/Paths.h"

namespace fs = std::filesystem;
using namespace qelm::platform::about;
using ::testing::HasSubstr;

namespace {

// Names absent from the map give nullopt; a name mapped to "" gives an empty string, which the
// display cases below treat like an absent one.
Environment environmentOf(std::map<std::string, std::string> variables) {
  return [variables](const std::string& name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

// The shell header and owner read, write and run permissions make the file count as runnable when
// PATH is searched.
fs::path executable(const fs::path& folder, const std::string& name) {
  fs::create_directories(folder);
  const fs::path p = folder / name;
  std::ofstream(p) << "#!/bin/sh\n";
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

}  // namespace

// missingDisplay gives nullopt when a window can be drawn, else a message mentioning DISPLAY. A
// non-empty DISPLAY or WAYLAND_DISPLAY is enough, and empty ones count as unset. An off-screen
// platform such as offscreen (options after a colon allowed) or minimal is enough as well, even
// with DISPLAY empty. xcb and wayland need a real display, so they are not enough alone.
TEST(MissingDisplay, AnXOrWaylandDisplayOrTheOffscreenPlatformWillDo) {
  struct Case {
    std::map<std::string, std::string> variables;
    bool displayed;
  } cases[] = {
      {{}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
      {{{"QT_QPA_PLATFORM", "offscreen:fontengine=freetype"}}, true},
      {{{"QT_QPA_PLATFORM", "minimal"}}, true},
      {{{"QT_QPA_PLATFORM", "xcb"}}, false},
      {{{"QT_QPA_PLATFORM", "wayland"}}, false},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
      {{{"DISPLAY", ""}, {"QT_QPA_PLATFORM", "offscreen"}}, true},
  };
  for (const auto& c : cases) {
    const auto missing = missingDisplay(environmentOf(c.variables));
    EXPECT_EQ(!missing.has_value(), c.displayed) << ::testing::PrintToString(c.variables);
    if (missing) {
      EXPECT_THAT(*missing, HasSubstr("DISPLAY"));
    }
  }
}

// Any named platform draws without a display except xcb and wayland, and their variants such as
// "xcb:nograb" or "wayland-egl". An empty or unset variable does not.
TEST(DrawsWithoutDisplay, AnyPlatformButTheXAndWaylandOnes) {
  for (const char* platform : {"offscreen", "offscreen:fontengine=freetype", "minimal", "minimalegl", "vnc"})
    EXPECT_TRUE(drawsWithoutDisplay(environmentOf({{"QT_QPA_PLATFORM", platform}}))) << platform;
  for (const char* platform : {"", "xcb", "xcb:nograb", "wayland", "wayland-egl"})
    EXPECT_FALSE(drawsWithoutDisplay(environmentOf({{"QT_QPA_PLATFORM", platform}}))) << platform;
  EXPECT_FALSE(drawsWithoutDisplay(environmentOf({})));
}

// The opener named by kHelpOpenerVariable wins over kDefaultHelpOpener on PATH. A PATH holding
// only page-viewer finds nothing, because the named variable is unset there. The folder is removed
// before and after, so an earlier run leaves nothing behind.
TEST(HelpOpener, TheDesktopsOpenerOnThePathUnlessAnotherIsNamed) {
  const fs::path root = qelm::platform::workingFolder() / "help-opener";
  fs::remove_all(root);
  const fs::path desktop = executable(root / "bin", kDefaultHelpOpener);
  const fs::path own = executable(root / "own", "page-viewer");
  EXPECT_EQ(findHelpOpener(environmentOf({{"PATH", (root / "bin").string()}})), desktop);
  EXPECT_EQ(findHelpOpener(environmentOf({{"PATH", (root / "bin").string()}, {kHelpOpenerVariable, own.string()}})),
            own);
  EXPECT_EQ(findHelpOpener(environmentOf({{"PATH", (root / "own").string()}})), std::nullopt);
  fs::remove_all(root);
}

// Number and source are kept as given, and the description is the number's fixed sentence, then ":
// ", then the reason. NoDisplay with "why" gives "There is no display to show the window on: why".
TEST(WindowErrors, NumberSourceAndDescriptionAsTheClientReadsThem) {
  struct Case {
    long number;
    const char* description;
  } cases[] = {
      {window_errors::NoDisplay, "There is no display to show the window on: why"},
      {window_errors::NoRenderer, "The window renderer could not be started: why"},
      {window_errors::HelpNotOpened, "The help could not be opened: why"},
  };
  for (const auto& c : cases) {
    const auto e = window_errors::raise(c.number, "SAMPLE_LIB", "why");
    EXPECT_EQ(e.number(), c.number);
    EXPECT_EQ(e.source(), "SAMPLE_LIB");
    EXPECT_EQ(e.description(), c.description);
  }
}
