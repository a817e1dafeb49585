/*
 * Asks dladdr which file holds the address and returns that file's folder, taken from its
 * canonical path or, when that cannot be resolved, from the name as reported.
 */
#include "platform/about/LibraryFolder.h"

#include <dlfcn.h>

#include <system_error>

namespace qelm::platform::about {

std::filesystem::path folderOfFileHolding(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  std::error_code error;
  const auto file = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path(info.dli_fname).parent_path() : file.parent_path();
}

}  // namespace qelm::platform::about
