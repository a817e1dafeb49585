#pragma once
// A whole file read into memory, as the text files and the workbooks are:
// regular files only (a FIFO would block the reader, a device never ends) of
// at most a size bound. Each reader words the reasons in its own sentences.
#include <cstdint>
#include <filesystem>
#include <string>

namespace qelm::platform {

enum class FileProblem {
  None,
  Missing,         // no such file (or its folder cannot be searched)
  Folder,          // a folder, not a file
  NotRegularFile,  // a FIFO, a device, a socket
  TooLarge,        // more than the bound, when asked or while read
  CannotOpen,      // exists but cannot be opened: `error` says why, when known
  CannotRead,      // opened but could not be read to its end
};

struct RegularFileContent {
  std::string content;  // the whole file when problem is None
  FileProblem problem = FileProblem::None;
  int error = 0;  // errno when the file could not be opened; 0 when unknown
  bool ok() const { return problem == FileProblem::None; }
};

// The file's bytes, when it is a regular file of at most maxBytes.
RegularFileContent readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace qelm::platform
