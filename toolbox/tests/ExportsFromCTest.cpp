// Runs the C client program against the shared library and reads what it
// printed, including the line the library writes when it is unloaded.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char **environ;

namespace {

// Status stays -1 unless waitpid fills it, so a failed pipe or spawn makes WIFEXITED false and the
// test stops with whatever output was read.
struct ProgramRun {
  int status = -1;
  std::string output;
};

// Starts the program at `path` with its stdout sent into a pipe, reads the pipe until end of file,
// and only then waits for the exit status.
ProgramRun runProgram(const char *path, const char *argument = nullptr) {
  ProgramRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // With no argument, the null in the second slot ends argv right after the program name.
  char *argv[] = {const_cast<char *>(path), const_cast<char *>(argument), nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or read never sees end of file and blocks after the child
  // exits.
  close(fds[1]);
  char buffer[4096];
  // All output is drained before waitpid, so a child writing more than the pipe holds cannot block
  // forever.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
  close(fds[0]);
  // Without a successful spawn there is no child to wait for; output is then empty.
  if (spawned == 0) waitpid(pid, &run.status, 0);
  return run;
}

}  // namespace

TEST(ExportsFromC, EveryExportAnswersWithItsTextsAndUnloadingSaysFine) {
  ProgramRun run = runProgram(PELMUX_EXPORTS_C);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  // The library is unloaded after main returns, so its line comes last.
  EXPECT_TRUE(run.output.ends_with("exports: ok\nfine\n")) << run.output;
}

TEST(ExportsFromC, AClientSizesEveryTableFromTheHeaderAlone) {
  ProgramRun run = runProgram(PELMUX_HEADER_SIZES_C);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  EXPECT_TRUE(run.output.ends_with("header sizes: ok\nfine\n")) << run.output;
}

TEST(ExportsFromC, UnloadingWithoutAnyCallStillSaysFine) {
  // The library's path is the program's one argument.
  ProgramRun run = runProgram(PELMUX_UNLOAD_C, PELMUX_LIBRARY);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  // Exact output: the library's unload line comes before the program's own closing line, and
  // nothing else is printed.
  EXPECT_EQ(run.output, "fine\nclosed\n");
}
