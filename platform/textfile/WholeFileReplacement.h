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
// protection. A loop of links is refused as one, and so is a link that
// another user placed in a sticky folder anyone may write (followLinks).
//
// A save ended by SIGINT, SIGTERM or SIGHUP (Ctrl-C, a closed terminal)
// leaves no file of its own: a handler removes it, then the signal takes
// its course.
//
// Header only: the toolbox and its console driver, which reach nothing else
// of platform/, write their files this way too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

#include "platform/textfile/Utf8Cut.h"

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
  return "." + target.substr(0, wholeCharactersWithin(target, kNameMax - 1 - tail.size())) + tail;
}

// Links are followed as the system would follow them, and no further: at
// most 40, and, in a sticky folder anyone may write (as the system's
// temporary folder is), only a link that the process's user or the folder's
// owner owns. There another user may plant a link at a name a save is about
// to use; the system's own rule refuses to follow it, whatever the machine's
// setting, and so does this follower, which would otherwise bypass it.
enum class LinkEnd {
  Reached,    // a name that is no link (or names nothing yet)
  Loop,       // links in a loop, or more of them than the system follows
  Untrusted,  // a link another user placed in a sticky folder anyone may write
};

struct FollowedLinks {
  std::filesystem::path file;  // the last name reached
  LinkEnd end = LinkEnd::Reached;
};

// Whether the link, of which `status` is the lstat, may be followed.
inline bool mayFollowLink(const std::filesystem::path& link, const struct stat& status) {
  const std::filesystem::path folder = link.has_parent_path() ? link.parent_path() : std::filesystem::path(".");
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) return true;
  const bool sharedSticky = (folderStatus.st_mode & S_ISVTX) && (folderStatus.st_mode & S_IWOTH);
  return !sharedSticky || status.st_uid == ::geteuid() || status.st_uid == folderStatus.st_uid;
}

inline FollowedLinks followLinks(const std::filesystem::path& file) {
  constexpr int kMostLinks = 40;
  std::filesystem::path reached = file;
  for (int n = 0;; ++n) {
    struct stat status {};
    if (::lstat(reached.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {reached, LinkEnd::Reached};
    if (n == kMostLinks) return {reached, LinkEnd::Loop};
    if (!mayFollowLink(reached, status)) return {reached, LinkEnd::Untrusted};
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(reached, ec);
    if (ec) return {reached, LinkEnd::Reached};
    reached = to.is_absolute() ? to : reached.parent_path() / to;
  }
}

// The name a write to `file` reaches: its links followed (followLinks), also
// one that names no file yet.
inline std::filesystem::path linkedFile(const std::filesystem::path& file) { return followLinks(file).file; }

namespace detail {

// The new files of the saves under way, for the handler that removes them
// when SIGINT, SIGTERM or SIGHUP ends the process mid-save (Ctrl-C, a closed
// terminal): fixed slots, so the handler reads them without taking a lock or
// memory. A slot is 0 free, 1 being filled, 2 holding a name.
struct PendingName {
  std::atomic<int> state{0};
  char name[4096]{};
};
inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
inline PendingName pendingNames[16];
inline struct sigaction actionsBefore[std::size(kEndingSignals)];
inline std::atomic<bool> handlerInstalled{false};

// Async-signal-safe: unlink, sigaction and raise only.
inline void removePendingNames(int signal) {
  for (PendingName& pending : pendingNames)
    if (pending.state.load() == 2) ::unlink(pending.name);
  for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
    if (kEndingSignals[k] != signal) continue;
    const struct sigaction& before = actionsBefore[k];
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
      before.sa_handler(signal);  // a handler installed earlier decides what follows
      return;
    }
    ::sigaction(signal, &before, nullptr);
    ::raise(signal);  // delivered with the action before once this handler returns
  }
}

// Installed once, when the first save begins; a signal the process ignores
// stays ignored.
inline void installPendingNameHandler() {
  if (handlerInstalled.exchange(true)) return;
  for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
    struct sigaction current {};
    if (::sigaction(kEndingSignals[k], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    actionsBefore[k] = current;
    struct sigaction mine {};
    mine.sa_handler = removePendingNames;
    sigemptyset(&mine.sa_mask);
    ::sigaction(kEndingSignals[k], &mine, nullptr);
  }
}

// The slot that holds the name, or -1 when none is free or the name too long
// (then only the save itself removes its file).
inline int registerPendingName(const std::string& name) {
  installPendingNameHandler();
  if (name.size() >= sizeof(PendingName::name)) return -1;
  for (int k = 0; k < static_cast<int>(std::size(pendingNames)); ++k) {
    int expected = 0;
    if (!pendingNames[k].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(pendingNames[k].name, name.c_str(), name.size() + 1);
    pendingNames[k].state.store(2);
    return k;
  }
  return -1;
}

inline void forgetPendingName(int slot) {
  if (slot >= 0) pendingNames[slot].state.store(0);
}

// Holds SIGINT, SIGTERM and SIGHUP back from this thread while a library
// makes files of its own that it removes at once: a signal waits until
// they are gone, then removes the save's file and ends the process.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kEndingSignals) sigaddset(&held, signal);
    held_ = ::pthread_sigmask(SIG_BLOCK, &held, &before_) == 0;
  }
  ~EndingSignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
  bool held_ = false;
};

}  // namespace detail

class WholeFileReplacement {
 public:
  enum class Refusal {
    None,
    NoName,         // an empty name
    Folder,         // the target is a folder
    NotRegular,     // a FIFO, a device or a socket
    LinkLoop,       // links in a loop (or too many to follow)
    UntrustedLink,  // another user's link in a sticky folder anyone may write
    ReadOnly,       // exists but may not be written
    CannotCreate,   // no file can be made in its folder: `error()` says why
  };

  // Makes the new file beside the target, unless the target is refused.
  explicit WholeFileReplacement(const std::filesystem::path& file) {
    if (file.empty() || file.filename().empty()) {
      refusal_ = Refusal::NoName;
      return;
    }
    const FollowedLinks followed = followLinks(file);
    target_ = followed.file;
    refusal_ = refusalOf(followed);
    if (refusal_ == Refusal::None) makeTemporary();
  }

  // Whether a save to `file` would be refused, asked before another
  // program is to save it; makes nothing. CannotCreate is not foreseen.
  static Refusal refusalFor(const std::filesystem::path& file) {
    if (file.empty() || file.filename().empty()) return Refusal::NoName;
    mode_t unusedMode = 0;
    int unusedError = 0;
    return refusalOf(followLinks(file), unusedMode, unusedError);
  }
  ~WholeFileReplacement() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    detail::forgetPendingName(pendingSlot_);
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
    detail::forgetPendingName(std::exchange(pendingSlot_, -1));
    return true;
  }

 private:
  Refusal refusalOf(const FollowedLinks& followed) { return refusalOf(followed, creationMode_, error_); }

  // Also sets `creationMode` to the mode of the file beside: while written,
  // it is readable by no one the old one hides from; `error` is the errno of
  // a target that cannot be made.
  static Refusal refusalOf(const FollowedLinks& followed, mode_t& creationMode, int& error) {
    if (followed.end == LinkEnd::Loop) return Refusal::LinkLoop;
    if (followed.end == LinkEnd::Untrusted) return Refusal::UntrustedLink;
    const std::filesystem::path& target = followed.file;
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
      if (errno == ENOENT) return Refusal::None;  // a new file
      // A name no file can have (too long, a file in the way of a folder):
      // the new file beside it could be made, the target never.
      error = errno;
      return Refusal::CannotCreate;
    }
    if (S_ISDIR(status.st_mode)) return Refusal::Folder;
    if (!S_ISREG(status.st_mode)) return Refusal::NotRegular;
    if (::access(target.c_str(), W_OK) != 0) return Refusal::ReadOnly;
    creationMode = (status.st_mode & 0777) | S_IRUSR | S_IWUSR;
    return Refusal::None;
  }

  void makeTemporary() {
    constexpr int kAttempts = 1000;
    const std::string name = target_.filename().string();
    for (int n = 0; n < kAttempts; ++n) {
      std::filesystem::path candidate = target_;
      candidate.replace_filename(nameBeside(name, static_cast<long>(::getpid()), n));
      // Known to the handler before it exists: a signal may come at once.
      pendingSlot_ = detail::registerPendingName(candidate.string());
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creationMode_);
      if (fd >= 0) {
        ::close(fd);
        temporary_ = candidate;
        return;
      }
      const int failure = errno;
      detail::forgetPendingName(std::exchange(pendingSlot_, -1));
      errno = failure;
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
  int pendingSlot_ = -1;  // where the signal handler finds the new file
};

// What a refused target is, as the savers' messages say it after its name
// ("... is a loop of links; it is left as it is."); empty for the refusals
// each saver words itself.
inline std::string refusedTargetText(WholeFileReplacement::Refusal refusal) {
  switch (refusal) {
    case WholeFileReplacement::Refusal::NotRegular:
      return "is not a regular file (a FIFO, a device or a socket)";
    case WholeFileReplacement::Refusal::LinkLoop:
      return "is a loop of links, which reaches no file";
    case WholeFileReplacement::Refusal::UntrustedLink:
      return "is a link another user placed in a folder anyone may write, which is not followed";
    default:
      return {};
  }
}

// The same, a file that may not be written included: for the savers that
// tell it apart from one that cannot be created.
inline std::string refusedTargetOrReadOnlyText(WholeFileReplacement::Refusal refusal) {
  return refusal == WholeFileReplacement::Refusal::ReadOnly ? "may not be written" : refusedTargetText(refusal);
}

}  // namespace qelm::platform
