#include "app/src/ProgramLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace qelm::app {

namespace {

// The libraries are installed beside the program, wherever the program is.
std::filesystem::path BesideProgram(const char* fileName) {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(fileName) : program.parent_path() / fileName;
}

std::string LoaderReason() {
  const char* reason = ::dlerror();
  return reason ? reason : "unknown reason";
}

}  // namespace

ProgramLibrary::ProgramLibrary(const char* fileName, const char* what)
    : path_(BesideProgram(fileName).string()), what_(what) {
  // Functions are bound when first called, as for the program itself: binding
  // all of them now (thousands, in the workbook libraries) costs a run more
  // than its work.
  handle_ = ::dlopen(path_.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle_) problem_ = what_ + " " + path_ + " could not be loaded: " + LoaderReason();
}

void* ProgramLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  void* found = ::dlsym(handle_, name);
  if (!found) problem_ = what_ + " " + path_ + " lacks its entry point " + name + ".";
  return found;
}

}  // namespace qelm::app
