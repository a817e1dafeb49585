#include "toolbox-driver/ParseInFile.h"

#include <filesystem>
#include <limits>
#include <ostream>

#include "toolbox/core/TextLines.h"

namespace qelm::driver {

parseInFile::parseInFile(const std::string& fileName, std::ostream& out) : fileName_(fileName), out_(out) {
  // A folder opens for reading on this platform but holds no lines.
  std::error_code ec;
  if (!std::filesystem::is_directory(fileName, ec)) pelmux::openTextFile(file_, fileName.c_str());
}

// A read error ends the reading as the end of the file does.
// A read error ends the reading as the end of the file does.
bool parseInFile::atEnd() const { return !file_.is_open() || !file_.good(); }

std::string parseInFile::readLine() {
  if (atEnd()) return {};
  // Whole: a factor line holds a name of any length the toolbox accepts, and
  // a line cut into pieces would shift every line after it.
  std::string line;
  pelmux::readTextLine(file_, line, std::numeric_limits<std::size_t>::max());
  out_ << "row read in parseInFile " << line << '\n';
  return line;
}

void parseInFile::close() { file_.close(); }

}  // namespace qelm::driver
