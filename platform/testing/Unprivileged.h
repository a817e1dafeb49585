#pragma once
// For tests of refusals that rest on file permissions, which do not bind the
// superuser: under root the guarded step runs in a child process that has
// dropped to an unprivileged user, so the test means the same in CI (root)
// as on a developer's machine.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace qelm::platform::testing {

// The user and group "nobody" of Debian.
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

// Hands `folder` and everything in it to the unprivileged user (under root
// only), keeping every permission as set.
inline void HandOver(const std::filesystem::path& folder) {
  if (::geteuid() != 0) return;
  (void)::lchown(folder.c_str(), kUnprivilegedUser, kUnprivilegedGroup);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    (void)::lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup);
}

// A fresh folder of /tmp, named from `prefix`, that the unprivileged user can
// reach (a test's working folder may lie where it cannot); removed with all
// it holds, whatever permissions a test left on it.
class ReachableFolder {
 public:
  explicit ReachableFolder(const std::string& prefix) {
    std::string name = "/tmp/" + prefix + "-XXXXXX";
    if (!::mkdtemp(name.data())) throw std::runtime_error("no folder could be made in /tmp");
    path_ = name;
  }
  ~ReachableFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ReachableFolder(const ReachableFolder&) = delete;
  ReachableFolder& operator=(const ReachableFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs `step` without privileges and answers what it answered; false when
// the privileges could not be dropped or the step threw.
inline bool RunWithoutPrivileges(const std::function<bool()>& step) {
  const auto guarded = [&] {
    try {
      return step();
    } catch (...) {
      return false;
    }
  };
  if (::geteuid() != 0) return guarded();
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedGroup) == 0 &&
                         ::setuid(kUnprivilegedUser) == 0 && ::geteuid() != 0;
    ::_exit(dropped && guarded() ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qelm::platform::testing
