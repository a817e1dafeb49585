#pragma once
// The library windows' own renderer: where no host program has installed
// window services (a C program, a script), a library shows its windows
// itself through a small desktop-toolkit library of its own, loaded from
// beside this one on first use, so the libraries link no toolkit.
//
// The renderer runs the toolkit's event loop on a thread it owns (or on the
// thread of the process's own toolkit application, where the client has one)
// and keeps every window it shows to that thread: a caller hands it work and
// waits until the work has run there. A modal window is shown like any other
// and its caller then waits for it to close; a modeless one stays on screen,
// driven by the renderer's thread, while its caller goes on.
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "platform/about/SystemInformation.h"
#include "platform/component/ComponentError.h"
#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::platform::about {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Runs `work` on the renderer's thread with its services and returns when
  // the work has returned (at once, inline, when called on that thread).
  // After the renderer has stopped (the process is ending) it runs nothing.
  virtual void run(const std::function<void(Services&)>& work) = 0;
  // Waits until `closed` is ready: blocking, or, on the renderer's own
  // thread, running its events meanwhile.
  virtual void wait(std::future<void>& closed) = 0;
  // Removes the window's view at once (its model is going away).
  virtual void discard(Window& window) = 0;
};

// The renderer library's file name and its one entry point:
//   extern "C" Renderer* qelm_about_renderer(int interfaceVersion, std::string* problem, bool* noDisplay)
// which starts the process's renderer and gives it, or null with the reason
// in *problem and *noDisplay true when the reason is that the display named
// does not answer. It is called once per process: ownRenderer keeps its
// answer, a failure included.
inline constexpr const char* kRendererLibrary = "libqelmaboutqt.so";
inline constexpr const char* kRendererEntry = "qelm_about_renderer";
inline constexpr int kRendererInterfaceVersion = 1;
using RendererEntry = Renderer* (*)(int interfaceVersion, std::string* problem, bool* noDisplay);

// Whether the toolkit's platform named by QT_QPA_PLATFORM shows windows
// without an X or Wayland display: off screen ("offscreen..."), nowhere
// ("minimal...") or on a platform of the user's own (any other name but
// "xcb..." and "wayland..."). The renderer's own display check starts here.
bool drawsWithoutDisplay(const Environment& environment = processEnvironment);

// Why no window can be shown in this environment: no X or Wayland display
// is named (DISPLAY, WAYLAND_DISPLAY) and the toolkit's platform needs one
// (drawsWithoutDisplay). Nullopt when one can.
std::optional<std::string> missingDisplay(const Environment& environment = processEnvironment);

// The errors a library raises, through its error convention, when it cannot
// show a window or open its help; the library's name is their source.
namespace window_errors {
inline constexpr long NoDisplay = 32100;
inline constexpr long NoRenderer = 32101;
inline constexpr long HelpNotOpened = 32102;
// "<standard text>: <detail>", as the client reads it.
ComponentError raise(long number, const std::string& libraryName, const std::string& detail);
}  // namespace window_errors

// The process's renderer, loaded on first use; throws window_errors when
// there is no display or the renderer cannot be loaded or started.
Renderer& ownRenderer(const std::string& libraryName);

// The program that opens a help page with the desktop's viewer for it,
// started with the page as its one argument (QELM_HELP_OPENER names another).
inline constexpr const char* kHelpOpenerVariable = "QELM_HELP_OPENER";
inline constexpr const char* kDefaultHelpOpener = "xdg-open";
std::optional<std::filesystem::path> findHelpOpener(const Environment& environment = processEnvironment);

}  // namespace qelm::platform::about
