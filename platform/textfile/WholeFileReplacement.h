#pragma once
// The one way a save replaces a file: the new content goes into a file of
// its own beside the target, which takes the target's place only once the
// caller has written it whole, with the target's permission bits and owner.
// A failed save leaves the target as it was and no file of its own.
//
// A link is written through: the file it names is replaced (or created, when
// it names none yet) and the link stays. A target that is not a regular
// file (a FIFO, a device, a socket, or a link to one) is refused: a plain
// file renamed over it would take the place of the pipe or device the user
// named, and writing into a FIFO blocks until a reader comes. A file that
// may not be written is refused too: renaming over it would bypass its
// protection.
//
// Header only: the toolbox and its console driver, which reach nothing else
// of platform/, write their files this way too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

namespace qelm::platform {

// Beyond the file-size limit (ulimit -f) a write would end the process with
// SIGXFSZ without a word; ignored, the write fails with EFBIG and the save
// that made it says so.
inline void keepRunningPastFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

// Why a write failed, from its errno, as the program's messages say it.
inline std::string writeFailureReason(int error) {
  switch (error) {
    case 0:
      return "the reason is not known";
    case EFBIG:
      return "it would be larger than the size limit on files";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EROFS:
      return "the file system is read-only";
    case EACCES:
    case EPERM:
      return "permission is denied";
    default:
      break;
  }
  std::string said = std::strerror(error);
  if (!said.empty()) said[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(said[0])));
  return said;
}

// The name of the file written beside `target`: the target's name, cut
// short enough (at a whole UTF-8 character) that the whole name fits the
// 255 bytes a file system takes, with the process and a counter after it.
inline std::string nameBeside(const std::string& target, long process, int counter) {
  constexpr std::size_t kNameMax = 255;
  const std::string tail = "." + std::to_string(process) + "." + std::to_string(counter) + ".part";
  std::size_t keep = std::min(target.size(), kNameMax - 1 - tail.size());
  while (keep > 0 && keep < target.size() && (static_cast<unsigned char>(target[keep]) & 0xC0) == 0x80) --keep;
  return "." + target.substr(0, keep) + tail;
}

// The name a write to `file` reaches: its links followed, as many as the
// system would, also one that names no file yet.
inline std::filesystem::path linkedFile(const std::filesystem::path& file) {
  constexpr int kMostLinks = 40;
  std::filesystem::path reached = file;
  std::error_code ec;
  for (int n = 0; n < kMostLinks && std::filesystem::is_symlink(reached, ec); ++n) {
    const std::filesystem::path to = std::filesystem::read_symlink(reached, ec);
    if (ec) break;
    reached = to.is_absolute() ? to : reached.parent_path() / to;
  }
  return reached;
}

class WholeFileReplacement {
 public:
  enum class Refusal {
    None,
    NoName,        // an empty name
    Folder,        // the target is a folder
    NotRegular,    // a FIFO, a device or a socket
    ReadOnly,      // exists but may not be written
    CannotCreate,  // no file can be made in its folder: `error()` says why
  };

  // Makes the new file beside the target, unless the target is refused.
  explicit WholeFileReplacement(const std::filesystem::path& file) {
    if (file.empty() || file.filename().empty()) {
      refusal_ = Refusal::NoName;
      return;
    }
    target_ = linkedFile(file);
    refusal_ = refusalOf(target_);
    if (refusal_ == Refusal::None) makeTemporary();
  }
  ~WholeFileReplacement() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  WholeFileReplacement(const WholeFileReplacement&) = delete;
  WholeFileReplacement& operator=(const WholeFileReplacement&) = delete;

  bool ready() const { return refusal_ == Refusal::None; }
  Refusal refusal() const { return refusal_; }
  // The errno of the last failure, 0 when none or unknown.
  int error() const { return error_; }
  // The file the caller fills (empty when refused).
  const std::filesystem::path& temporary() const { return temporary_; }

  // Puts the file the caller has written whole in place of the target;
  // false leaves the target as it was, the new file removed, and error()
  // telling why.
  bool commit() {
    if (temporary_.empty()) return false;
    keepOwnerAndPermissions();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      error_ = errno;
      return false;
    }
    temporary_.clear();
    return true;
  }

 private:
  Refusal refusalOf(const std::filesystem::path& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
      if (errno == ENOENT) return Refusal::None;  // a new file
      // A name no file can have (too long, a file in the way of a folder):
      // the new file beside it could be made, the target never.
      error_ = errno;
      return Refusal::CannotCreate;
    }
    if (S_ISDIR(status.st_mode)) return Refusal::Folder;
    if (!S_ISREG(status.st_mode)) return Refusal::NotRegular;
    if (::access(target.c_str(), W_OK) != 0) return Refusal::ReadOnly;
    // While written, the new file is readable by no one the old one hides from.
    creationMode_ = (status.st_mode & 0777) | S_IRUSR | S_IWUSR;
    return Refusal::None;
  }

  void makeTemporary() {
    constexpr int kAttempts = 1000;
    const std::string name = target_.filename().string();
    for (int n = 0; n < kAttempts; ++n) {
      std::filesystem::path candidate = target_;
      candidate.replace_filename(nameBeside(name, static_cast<long>(::getpid()), n));
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creationMode_);
      if (fd >= 0) {
        ::close(fd);
        temporary_ = candidate;
        return;
      }
      if (errno != EEXIST) break;
    }
    error_ = errno;
    refusal_ = Refusal::CannotCreate;
  }

  // The replaced file's owner when it may be given (a file an administrator
  // saves for a user stays the user's), then its permission bits, which a
  // change of owner may clear.
  void keepOwnerAndPermissions() {
    struct stat old {};
    if (::stat(target_.c_str(), &old) != 0) return;
    struct stat made {};
    if (::stat(temporary_.c_str(), &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
      [[maybe_unused]] const int kept = ::chown(temporary_.c_str(), old.st_uid, old.st_gid);
    }
    ::chmod(temporary_.c_str(), old.st_mode & 07777);
  }

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  mode_t creationMode_ = 0666;  // a new file's, less the process's umask
  Refusal refusal_ = Refusal::None;
  int error_ = 0;
};

}  // namespace qelm::platform
