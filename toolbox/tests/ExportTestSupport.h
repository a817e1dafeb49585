// What the tests of the exports share: the last-error text and files as
// bytes.
#pragma once

#include "toolbox/api/pelmux.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pelmux::testing {

inline std::string error() { return pelmux_getError() ? pelmux_getError() : ""; }

inline std::string fileBytes(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void writeBytes(const std::filesystem::path &file, const std::string &bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace pelmux::testing
