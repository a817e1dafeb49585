#pragma once
// A file's bytes as tests read and write them, whole and unchanged.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qelm::platform::testing {

inline std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

}  // namespace qelm::platform::testing
