// A text file written beside its target and put in its place only once it
// is complete, as every save of the suite is (WholeFileReplacement.h): a
// save that fails half-way leaves the previous file exactly as it was, a
// replaced file keeps its permissions, and a target that is no regular file
// (a FIFO, a device) is refused.
#pragma once

#include <fstream>

#include "platform/textfile/WholeFileReplacement.h"

namespace pelmux {

class ReplacingFile {
 public:
  // Opens the new file beside `target`; isOpen() tells whether that worked
  // (no name, no such folder, a read-only, locked or irregular target: not).
  explicit ReplacingFile(const char *target);
  ReplacingFile(const ReplacingFile &) = delete;
  ReplacingFile &operator=(const ReplacingFile &) = delete;

  bool isOpen() const { return out_.is_open(); }
  // The stream to write to, in the classic locale.
  std::ostream &stream() { return out_; }
  // Closes the stream and, when everything was written, puts the file in
  // place of the target; false leaves the target untouched.
  bool commit();

 private:
  // Declared first: the stream closes before the new file is removed.
  qelm::platform::WholeFileReplacement replacement_;
  std::ofstream out_;
};

}  // namespace pelmux
