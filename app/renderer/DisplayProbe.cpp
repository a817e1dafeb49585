/*
 * Decides, before the toolkit starts, which display it should open, so that a missing display
 * becomes a reported problem instead of ending the process. chooseDisplay tries X first when
 * QT_QPA_PLATFORM is unset or names xcb, and keeps its probe connection open in the result.
 * Otherwise it tries Wayland when WAYLAND_DISPLAY is set and the platform allows it, and checks
 * that the Wayland plugin is installed. Failing both, it explains why no display could be used.
 */
#include "app/renderer/DisplayProbe.h"

#include <dlfcn.h>

#include <QDir>
#include <QLibraryInfo>
#include <cstdlib>

#include "platform/about/OwnRenderer.h"

namespace qelm::app::renderer {

namespace {

// An unset variable and an empty one both come back as "", so callers test only empty().
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A connection to the X display named by DISPLAY, through the connection
// library the toolkit's X platform loads anyway; null when it does not answer.
std::shared_ptr<void> connectToX() {
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  // Without the X connection library the probe returns null, and chooseDisplay falls through to
  // Wayland or to a problem.
  if (!xcb) return nullptr;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  // A null display name makes xcb_connect use DISPLAY. If any of the three symbols is missing,
  // nothing connects.
  void* connection = connect && hasError && disconnect ? connect(nullptr, nullptr) : nullptr;
  // xcb_connect returns a connection object even when it fails, so the error is checked here and
  // the object is still disconnected below.
  if (connection && hasError(connection) == 0)
    return std::shared_ptr<void>(connection, [xcb, disconnect](void* c) {
      disconnect(c);
      ::dlclose(xcb);
    });
  if (connection) disconnect(connection);
  ::dlclose(xcb);
  return nullptr;
}

bool waylandPluginInstalled() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList({"libqwayland*.so"}, QDir::Files).isEmpty();
}

}  // namespace

DisplayChoice chooseDisplay() {
  DisplayChoice choice;
  // The empty choice has no arguments and no problem, so the toolkit picks its own platform.
  if (platform::about::drawsWithoutDisplay()) return choice;  // off screen, minimal or a platform of the user's own
  const std::string platform = variable("QT_QPA_PLATFORM");
  const std::string x = variable("DISPLAY");
  const std::string wayland = variable("WAYLAND_DISPLAY");
  const bool wantsX = platform.empty() || platform.starts_with("xcb");
  if (wantsX && !x.empty() && (choice.connection = connectToX())) return choice;
  // For example, with QT_QPA_PLATFORM=xcb, DISPLAY unset and WAYLAND_DISPLAY=wayland-0, X is
  // wanted but has no name, and this test fails because the platform names xcb, so the code ends
  // at the "no display is named" problem.
  if (!wayland.empty() && (platform.empty() || platform.starts_with("wayland"))) {
    if (!waylandPluginInstalled())
      choice.problem =
          "the Wayland display " + wayland + " needs the toolkit's Wayland platform, which is not installed";
    else if (platform.empty())
      choice.platformArguments = {"-platform", "wayland"};
    return choice;
  }
  choice.problem =
      x.empty() ? "no display is named (DISPLAY, WAYLAND_DISPLAY)" : "the X display " + x + " does not answer";
  return choice;
}

}  // namespace qelm::app::renderer
