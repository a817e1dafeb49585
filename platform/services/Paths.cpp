#include "platform/services/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace qelm::platform {

std::filesystem::path programFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
}

std::filesystem::path workingFolder() {
  // Whole, so that a program started in another folder names the same files.
  if (const char* w = std::getenv("QELM_WORKDIR"); w && *w) return std::filesystem::absolute(w);
  const auto program = programFolder();
  if (::access(program.c_str(), W_OK) == 0) return program;
  std::filesystem::path base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = std::filesystem::path(h) / ".local" / "share";
  else
    base = std::filesystem::temp_directory_path();
  const auto folder = base / "qelm";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

bool MakeFolderIfMissing(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::exists(folder, ec)) return true;
  return std::filesystem::create_directory(folder, ec);
}

}  // namespace qelm::platform
