#include "platform/textfile/SequentialFile.h"

#include "platform/textfile/ByteOrderMark.h"
#include "platform/textfile/LineEnds.h"
#include "platform/textfile/RegularFile.h"
#include "platform/textfile/Utf16.h"
#include "platform/textfile/WholeFileReplacement.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <system_error>

namespace qelm::platform {

namespace fs = std::filesystem;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where the reader would not give the value back as it stands: it drops
// blanks around a field, ends one at a comma or a line end and reads one
// that begins with a double quote to the next.
bool needsQuotes(std::string_view value) {
  if (value.empty()) return false;
  return isBlank(value.front()) || isBlank(value.back()) || value.front() == '"' ||
         value.find_first_of(",\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> fieldText(std::string_view value) {
  if (!needsQuotes(value)) return std::string(value);
  if (value.find('"') != std::string_view::npos) return std::nullopt;
  return "\"" + std::string(value) + "\"";
}

std::string fieldTextProblem(std::string_view value) {
  if (fieldText(value)) return {};
  if (value.front() == '"') return "begins with a double quote";
  if (value.find(',') != std::string_view::npos) return "holds a double quote and a comma";
  if (value.find_first_of("\r\n") != std::string_view::npos) return "holds a double quote and a line break";
  return "holds a double quote and blanks at its start or end";
}

namespace {

// The writers' one road to a file: `write` fills a new file beside the
// target, which takes the target's place only once it is complete.
std::optional<std::string> replaceWhole(const fs::path& file, const std::function<void(std::ostream&)>& write) {
  const std::string name = "The file " + file.string();
  WholeFileReplacement replacement(file);
  if (const std::string refused = refusedTargetText(replacement.refusal()); !refused.empty())
    return name + " " + refused + "; it is left as it is.";
  if (!replacement.ready()) return name + " cannot be created.";
  std::ofstream out(replacement.temporary(), std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return name + " cannot be created.";
  errno = 0;
  write(out);
  out.flush();
  const int error = errno;
  const bool good = static_cast<bool>(out);
  out.close();
  if (!good || out.fail()) return name + " could not be written completely: " + writeFailureReason(error) + ".";
  if (!replacement.commit()) return name + " could not be replaced: " + writeFailureReason(replacement.error()) + ".";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> writeLinesReplacing(const fs::path& file, const std::vector<std::string>& lines) {
  return replaceWhole(file, [&](std::ostream& out) {
    for (const auto& line : lines) out << line << "\r\n";
  });
}

std::optional<std::string> writeBytesReplacing(const fs::path& file, std::string_view bytes) {
  return replaceWhole(file,
                      [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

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
      // UTF-16 text and CR line ends read as the same text in UTF-8 with LF ends.
      text_ = withLineFeedEnds(withUtf16AsUtf8(std::move(read.content)));
      pos_ = text_.size() - withoutByteOrderMark(text_).size();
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
  // Consume the separator: a comma, or one line end (CR LF, LF or CR; every
  // CR before an LF belongs to it, as a second conversion to CR LF leaves
  // CR CR LF).
  if (pos_ < text_.size()) {
    if (text_[pos_] == ',') {
      ++pos_;
    } else if (text_[pos_] == '\r') {
      // A run of CRs is looked over once, however many line ends it makes.
      if (pos_ >= crsAloneEnd_) {
        const auto run = std::min(text_.find_first_not_of('\r', pos_), text_.size());
        if (run < text_.size() && text_[run] == '\n') {
          pos_ = run + 1;
          return field;
        }
        crsAloneEnd_ = run;
      }
      ++pos_;
    } else if (text_[pos_] == '\n') {
      ++pos_;
    }
  }
  return field;
}

bool anyFileMatches(const std::string& nameOrPattern) {
  const fs::path p(nameOrPattern);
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
