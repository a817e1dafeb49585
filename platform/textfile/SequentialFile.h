#pragma once
// Plain text files as the window's commands exchange them: written one
// value per line (lines ended by CR LF), read back field by field. A field
// ends at a comma or at the end of a line; blanks around it are dropped; a
// field that begins with a double quote runs to the closing quote and may
// hold commas. Readers accept LF and CR LF alike.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

class SequentialReader {
 public:
  explicit SequentialReader(const std::filesystem::path& file);
  bool ok() const { return ok_; }
  // The next field, or none at the end of the file.
  std::optional<std::string> readField();
  bool atEnd() const { return pos_ >= text_.size(); }

 private:
  std::string text_;
  std::size_t pos_ = 0;
  bool ok_ = false;
};

// True when a file matches the name, which may hold the wildcards * and ?
// in its last part (a directory search with the name as pattern).
bool anyFileMatches(const std::string& nameOrPattern);

}  // namespace qelm::platform
