/*
 * Makes one private folder per InputFile with mkdtemp, writes each input there as the only file by
 * removing the previous one first, and deletes the folder on destruction; workbookName picks an
 * extension from the leading bytes.
 */
#include "fuzz/support/InputFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace qelm::fuzz {

namespace {

std::filesystem::path makePrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qelm-fuzz-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) {
    std::perror("qelm fuzz: cannot make a temporary folder");
    std::abort();  // no input can be tried without it
  }
  return buffer.data();
}

// substr clamps to the content's length, so content shorter than the magic compares unequal
// instead of throwing.
bool startsWith(std::string_view content, std::string_view magic) { return content.substr(0, magic.size()) == magic; }

}  // namespace

InputFile::InputFile() : folder_(makePrivateFolder()) {}

InputFile::~InputFile() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder_, ec);
}

const std::filesystem::path& InputFile::write(std::string_view name, const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  // Even when the name changes between inputs, only one input file stays in the folder.
  if (!current_.empty()) std::filesystem::remove(current_, ec);
  current_ = folder_ / name;
  std::ofstream out(current_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // close flushes, so a failed write shows up here.
  if (!out) {
    std::fprintf(stderr, "qelm fuzz: cannot write %s\n", current_.c_str());
    std::abort();
  }
  return current_;
}

std::string workbookName(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = asText(data, size);
  if (startsWith(content, "PK\x03\x04")) return "input.xlsx";
  if (startsWith(content, "\xD0\xCF\x11\xE0")) return "input.xls";
  return "input.csv";
}

}  // namespace qelm::fuzz
