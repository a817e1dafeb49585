#include "platform/textfile/RegularFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

namespace qelm::platform {

namespace {

RegularFileContent refused(FileProblem problem, int error = 0) { return {{}, problem, error}; }

// The stream's bytes up to the bound and one past it, so that a file that
// grew since it was measured is refused as well; `expected` sizes the first
// allocation.
RegularFileContent readToBound(std::ifstream& in, std::uintmax_t expected, std::uintmax_t maxBytes) {
  std::string content(static_cast<std::size_t>(std::min(expected, maxBytes)) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    in.read(content.data() + got, static_cast<std::streamsize>(content.size() - got));
    got += static_cast<std::size_t>(in.gcount());
    if (got < content.size() || content.size() > maxBytes) break;  // its end, or past the bound
    content.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(content.size() * 2, maxBytes + 1)));
  }
  if (in.bad()) return refused(FileProblem::CannotRead);
  if (got > maxBytes) return refused(FileProblem::TooLarge);
  content.resize(got);
  return {std::move(content)};
}

}  // namespace

RegularFileContent readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return refused(FileProblem::Missing);
  if (S_ISDIR(status.st_mode)) return refused(FileProblem::Folder);
  if (!S_ISREG(status.st_mode)) return refused(FileProblem::NotRegularFile);
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > maxBytes) return refused(FileProblem::TooLarge);
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return refused(FileProblem::CannotOpen, errno);
  return readToBound(in, size, maxBytes);
}

}  // namespace qelm::platform
