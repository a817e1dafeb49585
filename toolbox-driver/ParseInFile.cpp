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

namespace {

// The line's first longestEcho bytes or fewer, never half a UTF-8 character.
std::string_view echoedStart(std::string_view line) {
  if (line.size() <= longestEcho) return line;
  std::size_t end = longestEcho;
  const auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80; };
  // A character has at most 4 bytes: a longer run of continuations is no character to keep whole.
  while (end > longestEcho - 3 && continues(end)) --end;
  return line.substr(0, continues(end) ? longestEcho : end);
}

}  // namespace

std::string shownLine(std::string_view line) {
  if (line.size() <= longestEcho) return std::string(line);
  return std::string(echoedStart(line)) + "... (" + std::to_string(line.size()) + " bytes)";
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
  // The character read for the half one is not the file's: nothing of it is shown or kept.
  if (file_->cut()) {
    cut_ = true;
    close();
    return {};
  }
  if (tooLong_) {
    out_ << "row read in parseInFile " << echoedStart(line) << "... (more than " << longestParameterLine << " bytes)\n";
    close();
    return line;
  }
  out_ << "row read in parseInFile " << shownLine(line) << '\n';
  return line;
}

void parseInFile::close() { file_->close(); }

}  // namespace qelm::driver
