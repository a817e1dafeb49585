// A text file written under a temporary name in its target's folder and
// renamed over the target only once it is complete, so a save that fails
// half-way leaves the previous file exactly as it was.
#pragma once

#include <filesystem>
#include <fstream>

namespace pelmux {

class ReplacingFile {
 public:
  // Opens the temporary file beside `target`; isOpen() tells whether that
  // worked (no name, no such folder, a read-only or locked target: not).
  explicit ReplacingFile(const char *target);
  ReplacingFile(const ReplacingFile &) = delete;
  ReplacingFile &operator=(const ReplacingFile &) = delete;
  // Removes the temporary file unless it was committed.
  ~ReplacingFile();

  bool isOpen() const { return out_.is_open(); }
  // The stream to write to, in the classic locale.
  std::ostream &stream() { return out_; }
  // Closes the stream and, when everything was written, puts the file in
  // place of the target; false leaves the target untouched.
  bool commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::ofstream out_;
  bool committed_ = false;
};

}  // namespace pelmux
