#include "toolbox-driver/ParseInFile.h"

#include <filesystem>
#include <ostream>

namespace qelm::driver {

parseInFile::parseInFile(const std::string& fileName, std::ostream& out) : fileName_(fileName), out_(out) {
  // A folder opens for reading on this platform but holds no lines.
  std::error_code ec;
  if (!std::filesystem::is_directory(fileName, ec)) file_.reset(std::fopen(fileName.c_str(), "r"));
}

bool parseInFile::atEnd() const { return !file_ || (endMet_ && pushedBack_.empty()); }

int parseInFile::get() {
  if (!pushedBack_.empty()) {
    const unsigned char c = static_cast<unsigned char>(pushedBack_.back());
    pushedBack_.pop_back();
    return c;
  }
  const int c = std::getc(file_.get());
  if (c == EOF) endMet_ = true;
  return c;
}

bool parseInFile::takeLineEnd() {
  const int c = get();
  if (c == '\n') return true;
  if (c == '\r') {
    const int next = get();
    if (next == '\n') return true;
    if (next != EOF) unget(next);
  }
  if (c != EOF) unget(c);
  return false;
}

std::string parseInFile::readLine() {
  if (atEnd()) return {};
  std::string line;
  while (line.size() < maxLineLength && !takeLineEnd()) {
    const int c = get();
    if (c == EOF) break;
    line.push_back(static_cast<char>(c));
  }
  // A line of exactly the longest length still owns its line end.
  if (line.size() == maxLineLength) takeLineEnd();
  out_ << "row read in parseInFile " << line << '\n';
  return line;
}

void parseInFile::close() {
  file_.reset();
  pushedBack_.clear();
}

}  // namespace qelm::driver
