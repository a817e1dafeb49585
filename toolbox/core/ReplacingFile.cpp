#include "toolbox/core/ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <locale>
#include <random>
#include <string>

namespace pelmux {
namespace {

namespace fs = std::filesystem;

// A link is replaced through: the file it points to gets the new content.
fs::path resolvedTarget(const fs::path &file) {
  std::error_code ec;
  if (fs::is_symlink(file, ec)) {
    fs::path real = fs::weakly_canonical(file, ec);
    if (!ec) return real;
  }
  return file;
}

// A target that exists but may not be written stays as it is: renaming over
// it would bypass its protection.
bool writable(const fs::path &target) {
  std::error_code ec;
  if (fs::is_directory(target, ec)) return false;
  return !fs::exists(target, ec) || ::access(target.c_str(), W_OK) == 0;
}

// Creates a new empty file beside the target under a name no other file has.
fs::path createTemporaryBeside(const fs::path &target) {
  constexpr int kAttempts = 100;
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    fs::path candidate = target;
    candidate.replace_filename("." + target.filename().string() + "." + std::to_string(random() % 1000000000) + ".tmp");
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

}  // namespace

ReplacingFile::ReplacingFile(const char *target) {
  if (!target || !*target) return;
  target_ = resolvedTarget(target);
  if (target_.filename().empty() || !writable(target_)) return;
  temporary_ = createTemporaryBeside(target_);
  if (temporary_.empty()) return;
  out_.open(temporary_, std::ios::out | std::ios::trunc);
  out_.imbue(std::locale::classic());
}

ReplacingFile::~ReplacingFile() {
  if (committed_ || temporary_.empty()) return;
  if (out_.is_open()) out_.close();
  std::error_code ec;
  fs::remove(temporary_, ec);
}

bool ReplacingFile::commit() {
  if (!out_.is_open()) return false;
  out_.close();
  if (out_.fail()) return false;
  std::error_code ec;
  // The new file keeps the permissions the old one had.
  fs::file_status old = fs::status(target_, ec);
  if (!ec && fs::exists(old)) fs::permissions(temporary_, old.permissions(), ec);
  fs::rename(temporary_, target_, ec);
  committed_ = !ec;
  return committed_;
}

}  // namespace pelmux
