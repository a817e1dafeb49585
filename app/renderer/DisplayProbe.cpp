#include "app/renderer/DisplayProbe.h"

#include <dlfcn.h>

#include <QDir>
#include <QLibraryInfo>
#include <cstdlib>

namespace qelm::app::renderer {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Opens and closes a connection to the X display named by DISPLAY, through
// the connection library the toolkit's X platform loads anyway.
bool xDisplayAnswers() {
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!xcb) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  bool answers = false;
  if (connect && hasError && disconnect) {
    void* connection = connect(nullptr, nullptr);
    answers = connection && hasError(connection) == 0;
    if (connection) disconnect(connection);
  }
  ::dlclose(xcb);
  return answers;
}

bool waylandPluginInstalled() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList({"libqwayland*.so"}, QDir::Files).isEmpty();
}

}  // namespace

DisplayChoice chooseDisplay() {
  const std::string platform = variable("QT_QPA_PLATFORM");
  if (platform.starts_with("offscreen") || platform.starts_with("minimal")) return {};
  const std::string x = variable("DISPLAY");
  const std::string wayland = variable("WAYLAND_DISPLAY");
  const bool wantsX = platform.empty() || platform.starts_with("xcb");
  if (wantsX && !x.empty() && xDisplayAnswers()) return {};
  if (!platform.empty() && !platform.starts_with("wayland") && !wantsX) return {};  // a platform of the user's own
  if (!wayland.empty() && (platform.empty() || platform.starts_with("wayland"))) {
    if (waylandPluginInstalled())
      return {platform.empty() ? std::vector<std::string>{"-platform", "wayland"} : std::vector<std::string>{}, {}};
    return {{}, "the Wayland display " + wayland + " needs the toolkit's Wayland platform, which is not installed"};
  }
  if (!x.empty()) return {{}, "the X display " + x + " does not answer"};
  return {{}, "no display is named (DISPLAY, WAYLAND_DISPLAY)"};
}

}  // namespace qelm::app::renderer
