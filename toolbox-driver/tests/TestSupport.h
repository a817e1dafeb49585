#pragma once
// Helpers shared by the driver's tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qelm::driver::testing {

// What a parameter-file block writes for one line it reads: the line reader's
// echo, then its own.
inline std::string echoed(const std::string& line) {
  return "row read in parseInFile " + line + "\nrow read: " + line + "\n";
}

// A fresh folder per test under the test program's working folder, so tests of
// one program may run side by side.
inline std::filesystem::path testFolder() {
  const char* work = std::getenv("QELM_WORKDIR");
  std::filesystem::path base = work ? work : std::filesystem::temp_directory_path() / "qelmQuorvi-tests";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = base / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Writes text as it stands (line ends included) and answers the file's path.
inline std::string writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example parameter files under tests/data name their files in the folder
// "@FOLDER@"; this writes one into folder with that folder put in.
inline std::string exampleFile(const std::string& name, const std::filesystem::path& folder) {
  std::string text = readFile(std::filesystem::path(QELMQUORVI_TEST_DATA) / name);
  const std::string mark = "@FOLDER@";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), folder.string());
  }
  return writeFile(folder / name, text);
}

}  // namespace qelm::driver::testing
