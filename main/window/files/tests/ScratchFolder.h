#pragma once
// A fresh folder for one test, named after it and removed afterwards, and
// workbooks written straight from a grid, for the tests of the window's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/grid/GridWorkbook.h"

namespace qelm::window::testing {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix)
      : path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + testName())) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path path;

 private:
  // A parameterised test's name ends in "/<index>": kept in one folder name
  // so that removing the folder leaves nothing behind.
  static std::string testName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
  }
};

// The grid as a one-sheet workbook "QELM" at `file`.
inline std::filesystem::path ExportSheet(const platform::Grid& grid, const std::filesystem::path& file) {
  std::string error;
  EXPECT_TRUE(platform::exportGridToWorkbook(grid, file.string(), "QELM", error)) << error;
  return file;
}

}  // namespace qelm::window::testing
