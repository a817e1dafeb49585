#include "platform/services/SystemServices.h"

#include <fcntl.h>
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

// The child's exit status, -1 when it did not exit normally.
int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  if (rc != 0) return -1;
  return waitFor(pid);
}

bool PosixProcessStarter::start(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> storage;
  std::vector<char*> argv = argumentVector(program, arguments, storage);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return false;
  std::thread([pid] { waitFor(pid); }).detach();
  return true;
}

}  // namespace qelm::platform
