#include "app/src/GuiLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace qelm::app {

namespace {

// The library is installed beside the program, wherever the program is.
std::filesystem::path LibraryPath() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(kQelmGuiLibrary) : program.parent_path() / kQelmGuiLibrary;
}

}  // namespace

GuiLibrary::GuiLibrary() {
  const auto path = LibraryPath();
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    problem = "The desktop library " + path.string() + " could not be loaded: " + (reason ? reason : "unknown reason");
    return;
  }
  // Kept loaded for the life of the process: Qt must not be unloaded under it.
  main = reinterpret_cast<QelmGuiMainFn>(::dlsym(handle, kQelmGuiMain));
  writeChart = reinterpret_cast<QelmGuiWriteChartFn>(::dlsym(handle, kQelmGuiWriteChart));
  if (!main || !writeChart) problem = "The desktop library " + path.string() + " lacks its entry points.";
}

const GuiLibrary& GuiLibrary::instance() {
  static const GuiLibrary library;
  return library;
}

}  // namespace qelm::app
