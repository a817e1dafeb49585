#include "platform/services/SystemServices.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace qelm::platform {

namespace {

// The program's own name first, then its arguments; the strings live in
// `storage`, which must outlive the vector.
std::vector<char*> argumentVector(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                  std::vector<std::string>& storage) {
  storage.clear();
  storage.push_back(program.string());
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// The child's wait status once it has ended; false when it cannot be had.
bool waitStatus(pid_t pid, int& status) {
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return true;
}

// The child's exit status, -1 when it did not exit normally.
int waitFor(pid_t pid) {
  int status = 0;
  if (!waitStatus(pid, status)) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProcessOutcome outcomeOf(int status) {
  if (WIFEXITED(status)) return {ProcessOutcome::End::Exited, WEXITSTATUS(status)};
  if (WIFSIGNALED(status)) return {ProcessOutcome::End::Crashed, WTERMSIG(status)};
  return {ProcessOutcome::End::Crashed, 0};
}

constexpr auto kWatchInterval = std::chrono::milliseconds(20);
constexpr auto kTerminationGrace = std::chrono::seconds(1);

// Ends the child by its process id: asked first, killed when it has not
// ended within the grace period; reaped in both cases.
void endChild(pid_t pid) {
  ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kTerminationGrace;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    std::this_thread::sleep_for(kWatchInterval);
  }
  ::kill(pid, SIGKILL);
  waitStatus(pid, status);
}

// Starts the program in the folder, its output to the file when one is
// given; the process id, or -1 when it could not start.
pid_t spawnProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder, const std::filesystem::path* outputFile) {
  std::vector<std::string> storage;
  std::vector<char*> argv = argumentVector(program, arguments, storage);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  if (outputFile) {
    // Named absolutely: the file is opened after the change of folder.
    const std::string out = std::filesystem::absolute(*outputFile).string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Starts the program in a session of its own; its id, or -1.
pid_t spawnOnItsOwn(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> storage;
  std::vector<char*> argv = argumentVector(program, arguments, storage);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return rc == 0 ? pid : -1;
}

// Waits for the child while keepWaiting says so, polling; when it no longer
// does, hands the child to leave() and reports the wait cancelled.
template <class Leave>
ProcessOutcome watch(pid_t pid, const std::function<bool()>& keepWaiting, Leave leave) {
  if (pid < 0) return {ProcessOutcome::End::NotStarted, 0};
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return outcomeOf(status);
    if (r < 0 && errno != EINTR) return {ProcessOutcome::End::Crashed, 0};
    if (keepWaiting && !keepWaiting()) {
      leave(pid);
      return {ProcessOutcome::End::Cancelled, 0};
    }
    std::this_thread::sleep_for(kWatchInterval);
  }
}

}  // namespace

StdRandomSource::StdRandomSource()
    : engine_(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

int PosixProcessStarter::run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingFolder) {
  return spawnAndWait(program, arguments, workingFolder, nullptr);
}

int PosixProcessStarter::runCapturing(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                      const std::filesystem::path& workingFolder,
                                      const std::filesystem::path& outputFile) {
  return spawnAndWait(program, arguments, workingFolder, &outputFile);
}

int PosixProcessStarter::spawnAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                      const std::filesystem::path& workingFolder,
                                      const std::filesystem::path* outputFile) {
  const pid_t pid = spawnProgram(program, arguments, workingFolder, outputFile);
  return pid < 0 ? -1 : waitFor(pid);
}

ProcessOutcome PosixProcessStarter::runWatched(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments,
                                               const std::filesystem::path& workingFolder,
                                               const std::filesystem::path& outputFile,
                                               const std::function<bool()>& keepWaiting) {
  return watch(spawnProgram(program, arguments, workingFolder, &outputFile), keepWaiting, endChild);
}

bool PosixProcessStarter::start(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  const pid_t pid = spawnOnItsOwn(program, arguments);
  if (pid < 0) return false;
  std::thread([pid] { waitFor(pid); }).detach();
  return true;
}

ProcessOutcome PosixProcessStarter::startWatched(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments,
                                                 const std::function<bool()>& keepWaiting) {
  // Left running when no longer waited for: a thread of ours collects its
  // status when it ends.
  return watch(spawnOnItsOwn(program, arguments), keepWaiting,
               [](pid_t pid) { std::thread([pid] { waitFor(pid); }).detach(); });
}

}  // namespace qelm::platform
