// Small makers shared by the workbook layer's tests: cells written as N(1.5)
// and T("DOY"), and files written whole.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::testing {

inline Cell N(double v) { return Cell::fromNumber(v); }
inline Cell T(const char* s) { return Cell::fromText(s); }

inline void spit(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

}  // namespace qelm::platform::workbook::testing
