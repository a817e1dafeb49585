#pragma once
// Plain text files as the window's commands exchange them: written one
// value per line (lines ended by CR LF), read back field by field. A field
// ends at a comma or at the end of a line; blanks around it are dropped; a
// field that begins with a double quote runs to the closing quote and may
// hold commas. Readers accept LF, CR LF and CR alone alike (CR CR LF is one
// line end), skip the mark of UTF-8 that an editor may put at the start of a
// file, and read UTF-16 text (utf16TextByteOrder) as UTF-8.
//
// A reader opens regular files only (a FIFO would block, a device never
// ends) and reads at most a size bound: these files are a few hundred
// bytes, so anything larger is not one of them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelm::platform {

class SequentialWriter {
 public:
  // Creates (or replaces) the file; ok() tells whether it could be opened.
  explicit SequentialWriter(const std::filesystem::path& file);
  bool ok() const { return static_cast<bool>(out_); }
  // One value on a line of its own.
  void writeLine(const std::string& value);
  // Flushes and closes; false when anything could not be written.
  bool close();

 private:
  std::ofstream out_;
};

// How a value is written so that readField gives it back as it is: as it
// stands, or in double quotes when it holds a comma or a line break, has
// blanks at either end or begins with a double quote. A quoted field ends at
// the next double quote, so a value that needs quotes and holds one cannot
// be kept: then none.
std::optional<std::string> fieldText(std::string_view value);
// Why a value has no field text ("holds a double quote and a comma"); empty
// when it has one.
std::string fieldTextProblem(std::string_view value);

// Writes the lines, each ended by CR LF, under a name of its own beside the
// file and puts that in place of the file only once it is complete (see
// WholeFileReplacement.h), so a failed save leaves a file of that name as it
// was. A link is replaced through (the file it names gets the lines), and a
// file replaced keeps its permissions. Why it could not be done, naming the
// file: "The file ... cannot be created." (nor may a file that may not be
// written be replaced), "... is not a regular file ...", "... could not be
// written completely: <reason>." or "... could not be replaced: <reason>."
std::optional<std::string> writeLinesReplacing(const std::filesystem::path& file,
                                               const std::vector<std::string>& lines);
// The same for bytes written as they are (a picture, say).
std::optional<std::string> writeBytesReplacing(const std::filesystem::path& file, std::string_view bytes);

// The default size bound of a sequential file.
inline constexpr std::uintmax_t kSequentialFileLimit = std::uintmax_t{1} << 20;

class SequentialReader {
 public:
  explicit SequentialReader(const std::filesystem::path& file, std::uintmax_t maxBytes = kSequentialFileLimit);
  bool ok() const { return ok_; }
  // Why the file was not read (a sentence naming it); empty when ok().
  const std::string& problem() const { return problem_; }
  // The next field, or none at the end of the file.
  std::optional<std::string> readField();
  bool atEnd() const { return pos_ >= text_.size(); }

 private:
  std::string text_;
  std::string problem_;
  std::size_t pos_ = 0;
  std::size_t crsAloneEnd_ = 0;  // the end of a run of CRs no LF follows
  bool ok_ = false;
};

// True when a file matches the name, which may hold the wildcards * and ?
// in its last part (a directory search with the name as pattern).
bool anyFileMatches(const std::string& nameOrPattern);

}  // namespace qelm::platform
