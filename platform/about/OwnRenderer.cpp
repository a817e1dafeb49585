/*
 * Loads the renderer library from beside this one once per process with dlopen, looks up its entry
 * point and keeps what it returns, a failure included. ownRenderer turns a missing display or a
 * failed load into the library's NoDisplay or NoRenderer error. window_errors::raise builds those
 * errors' texts, and findHelpOpener resolves the help viewer through findProgram.
 */
#include "platform/about/OwnRenderer.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/about/LibraryFolder.h"

namespace qelm::platform::about {

namespace window_errors {

ComponentError raise(long number, const std::string& libraryName, const std::string& detail) {
  std::string text;
  switch (number) {
    case NoDisplay:
      text = "There is no display to show the window on";
      break;
    case NoRenderer:
      text = "The window renderer could not be started";
      break;
    // Every other number, HelpNotOpened included, gets the help text.
    default:
      text = "The help could not be opened";
  }
  // For example raise(NoDisplay, "Lib", "why") gives the text "There is no display to show the
  // window on: why" with source "Lib".
  if (!detail.empty()) text += ": " + detail;
  return ComponentError(number, libraryName, text);
}

}  // namespace window_errors

namespace {

// An empty value counts as unset, so DISPLAY set to "" names no display.
bool isSet(const std::optional<std::string>& value) { return value && !value->empty(); }

// Where the renderer is: beside this library, which lies beside the
// libraries that use it.
std::filesystem::path rendererFile() {
  // The address of a static of this library makes dladdr report this library's file, not that of
  // whichever library called.
  static const char kInsideThisLibrary = 0;
  return folderOfFileHolding(&kInsideThisLibrary) / kRendererLibrary;
}

struct Loaded {
  Renderer* renderer = nullptr;
  std::string problem;
  bool noDisplay = false;
};

// Loaded once per process; a failed load is not tried again, so every later
// call reports the same reason at once.
Loaded loadRenderer() {
  Loaded result;
  const std::filesystem::path file = rendererFile();
  // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here rather
  // than on a later call.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    // When dlerror gives no reason, the file's path stands as the problem.
    result.problem = why ? why : file.string();
    return result;
  }
  auto entry = reinterpret_cast<RendererEntry>(::dlsym(handle, kRendererEntry));
  if (!entry) {
    result.problem = file.string() + " has no entry " + kRendererEntry;
    return result;
  }
  // The library stays loaded for the life of the process: its thread and
  // windows may outlive any caller.
  result.renderer = entry(kRendererInterfaceVersion, &result.problem, &result.noDisplay);
  // The problem is never empty on failure, so the thrown error always carries a detail.
  if (!result.renderer && result.problem.empty()) result.problem = "the renderer did not start";
  return result;
}

}  // namespace

bool drawsWithoutDisplay(const Environment& environment) {
  const std::string platform = environment("QT_QPA_PLATFORM").value_or("");
  // For example "offscreen" gives true, while "xcb", "wayland-egl" and an unset variable give
  // false.
  return !platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland");
}

std::optional<std::string> missingDisplay(const Environment& environment) {
  if (isSet(environment("DISPLAY")) || isSet(environment("WAYLAND_DISPLAY"))) return std::nullopt;
  if (drawsWithoutDisplay(environment)) return std::nullopt;
  return "neither DISPLAY nor WAYLAND_DISPLAY is set, and QT_QPA_PLATFORM is not offscreen";
}

Renderer& ownRenderer(const std::string& libraryName) {
  // The display is checked at every call, before the one-time load, so without a display nothing
  // is loaded.
  if (const auto why = missingDisplay()) throw window_errors::raise(window_errors::NoDisplay, libraryName, *why);
  static std::once_flag once;
  static Loaded loaded;
  // call_once makes concurrent first callers wait for the single load and see its result.
  std::call_once(once, [] { loaded = loadRenderer(); });
  if (!loaded.renderer)
    throw window_errors::raise(loaded.noDisplay ? window_errors::NoDisplay : window_errors::NoRenderer, libraryName,
                               loaded.problem);
  return *loaded.renderer;
}

std::optional<std::filesystem::path> findHelpOpener(const Environment& environment) {
  const auto configured = environment(kHelpOpenerVariable);
  // An unset or empty QELM_HELP_OPENER falls back to xdg-open.
  return findProgram(isSet(configured) ? *configured : kDefaultHelpOpener, environment);
}

}  // namespace qelm::platform::about
