#include "platform/textfile/SequentialFile.h"

#include "platform/textfile/RegularFile.h"

#include <fnmatch.h>

#include <system_error>

namespace qelm::platform {

SequentialWriter::SequentialWriter(const std::filesystem::path& file)
    : out_(file, std::ios::binary | std::ios::trunc) {}

void SequentialWriter::writeLine(const std::string& value) { out_ << value << "\r\n"; }

bool SequentialWriter::close() {
  out_.flush();
  const bool good = static_cast<bool>(out_);
  out_.close();
  return good && !out_.fail();
}

SequentialReader::SequentialReader(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  const std::string name = "The file " + file.string();
  auto read = readRegularFile(file, maxBytes);
  switch (read.problem) {
    case FileProblem::None:
      text_ = std::move(read.content);
      ok_ = true;
      return;
    case FileProblem::Missing:
      problem_ = name + " does not exist.";
      return;
    case FileProblem::Folder:
    case FileProblem::NotRegularFile:
      problem_ = name + " is not a regular file.";
      return;
    case FileProblem::TooLarge:
      problem_ = name + " is larger than " + std::to_string(maxBytes) + " bytes: it cannot be one of these files.";
      return;
    case FileProblem::CannotOpen:
    case FileProblem::CannotRead:
      problem_ = name + " cannot be read.";
      return;
  }
}

std::optional<std::string> SequentialReader::readField() {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
  if (pos_ >= text_.size()) return std::nullopt;
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  std::string field;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    const auto close = text_.find('"', pos_ + 1);
    const auto end = close == std::string::npos ? text_.size() : close;
    field = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = close == std::string::npos ? text_.size() : close + 1;
    // Whatever follows the closing quote up to the separator is dropped.
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
  } else {
    const auto start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    field = text_.substr(start, pos_ - start);
    while (!field.empty() && isBlank(field.back())) field.pop_back();
  }
  // Consume the separator: a comma, or one line end (CR LF, LF or CR).
  if (pos_ < text_.size()) {
    if (text_[pos_] == ',') {
      ++pos_;
    } else if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
      ++pos_;
    }
  }
  return field;
}

bool anyFileMatches(const std::string& nameOrPattern) {
  const std::filesystem::path p(nameOrPattern);
  const std::string name = p.filename().string();
  if (name.find_first_of("*?") == std::string::npos) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(p, ec);
  }
  std::error_code ec;
  const auto dir = p.has_parent_path() ? p.parent_path() : std::filesystem::current_path(ec);
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && fnmatch(name.c_str(), it->path().filename().c_str(), 0) == 0) return true;
  return false;
}

}  // namespace qelm::platform
