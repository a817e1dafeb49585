#include "platform/services/SystemServices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace qelm::platform {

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
  std::vector<std::string> argv0;
  argv0.push_back(program.string());
  argv0.insert(argv0.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argv0) argv.push_back(a.data());
  argv.push_back(nullptr);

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
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qelm::platform
