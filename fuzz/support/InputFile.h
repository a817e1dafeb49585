#pragma once
// The fuzz input as a file, for readers that take a file name: one file in a
// private temporary folder of the process, rewritten for each input; the folder
// goes when the process ends normally.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qelm::fuzz {

class InputFile {
 public:
  InputFile();
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Writes the input as `name` in the folder (the file of the previous input is
  // removed first) and returns its path.
  const std::filesystem::path& write(std::string_view name, const std::uint8_t* data, std::size_t size);

  // A second file name in the same folder, for what a reader writes back.
  std::filesystem::path beside(std::string_view name) const { return folder_ / name; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path current_;
};

// The name a workbook of this content gets, as a user's file would be named:
// a zip package ".xlsx", a compound document ".xls", anything else ".csv"
// (the workbook layer tells the kinds apart by content and takes text only
// from a ".csv" name).
std::string workbookName(const std::uint8_t* data, std::size_t size);

// The input as text (bytes as they are, NULs included).
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace qelm::fuzz
