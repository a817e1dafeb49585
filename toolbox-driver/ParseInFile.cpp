#include "toolbox-driver/ParseInFile.h"

#include <filesystem>
#include <ostream>

#include "toolbox-driver/SampleSizing.h"
#include "toolbox/api/pelmux.h"
#include "toolbox/core/TextLines.h"

namespace qelm::driver {

namespace {

constexpr std::size_t longestTypeKeyword = std::string_view("piecewise loguniform").size();
constexpr std::size_t numberWithBlank = 1 + 24;

}  // namespace

const std::size_t longestParameterLine = PELMUX_FACTOR_TEXT_MAX + 1 + longestTypeKeyword +
                                         PELMUX_DISCRETE_PARAMS(std::size_t{maxDiscretePoints}) * numberWithBlank;

std::string shownLine(std::string_view line) {
  if (line.size() <= longestEcho) return std::string(line);
  return std::string(line.substr(0, longestEcho)) + "... (" + std::to_string(line.size()) + " bytes)";
}

parseInFile::parseInFile(const std::string& fileName, std::ostream& out)
    : fileName_(fileName), out_(out), file_(std::make_unique<pelmux::TextFile>()) {
  // A folder opens for reading on this platform but holds no lines.
  std::error_code ec;
  if (!std::filesystem::is_directory(fileName, ec)) pelmux::openTextFile(*file_, fileName.c_str());
}

parseInFile::~parseInFile() = default;

bool parseInFile::isOpen() const { return file_->is_open(); }

// A read error ends the reading as the end of the file does.
bool parseInFile::atEnd() const { return !file_->is_open() || !file_->good(); }

std::string parseInFile::readLine() {
  if (atEnd()) return {};
  // Whole: a factor line holds a name of any length the toolbox accepts, and
  // a line cut into pieces would shift every line after it.
  std::string line;
  ++lineNumber_;
  pelmux::readTextLine(*file_, line, longestParameterLine, &tooLong_);
  if (tooLong_) {
    out_ << "row read in parseInFile " << line.substr(0, longestEcho) << "... (more than " << longestParameterLine
         << " bytes)\n";
    close();
    return line;
  }
  out_ << "row read in parseInFile " << shownLine(line) << '\n';
  return line;
}

void parseInFile::close() { file_->close(); }

}  // namespace qelm::driver
