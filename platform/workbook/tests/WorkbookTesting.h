// Small makers shared by the workbook layer's tests: cells written as N(1.5),
// T("DOY") and L(true) (error cells print as E(#N/A)), and files written whole.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::testing {

inline Cell N(double v) { return Cell::fromNumber(v); }
inline Cell T(const char* s) { return Cell::fromText(s); }
inline Cell L(bool b) { return Cell::fromLogical(b); }

// Tests that write files: each has a folder of its own under the system's
// temporary folder, removed after it.
class TestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qelm-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "-" +
           std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

inline void spit(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// The message `read` is refused with, or "read" when it reads.
template <class Read>
std::string refusalFrom(const Read& read) {
  try {
    read();
  } catch (const WorkbookError& e) {
    return e.what();
  }
  return "read";
}

// The message the file is refused with, or "read" when it reads.
inline std::string refusalOf(const std::filesystem::path& file) {
  return refusalFrom([&] { readWorkbook(file); });
}

}  // namespace qelm::platform::workbook::testing

namespace qelm::platform::workbook {
// Readable failure output, as the makers above write cells.
inline void PrintTo(const Cell& cell, std::ostream* os) {
  if (cell.number)
    *os << "N(" << cell.text << ")";
  else if (cell.logical)
    *os << "L(" << (cell.text == "TRUE" ? "true" : "false") << ")";
  else if (cell.error)
    *os << "E(" << cell.text << ")";
  else
    *os << "T(\"" << cell.text << "\")";
}
}  // namespace qelm::platform::workbook
