// What the tests of the exports share: the last-error text and files as
// bytes.
#pragma once

#include "toolbox/api/pelmux.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A saved text's lines, without their line ends, and the text they make.
inline std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + "\n";
  return text;
}

// Position of the first line equal to `line`; lines.size() when none is.
inline std::size_t lineAt(const std::vector<std::string> &lines, const std::string &line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

}  // namespace pelmux::testing
