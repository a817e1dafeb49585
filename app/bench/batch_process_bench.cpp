// The whole batch process on the bundled example: start `qelm --batch`, let
// it read the configuration, simulate the season and write the report, and
// wait for it to end. Goal: a run dominated by its own work, not by loading.
// The two shorter processes give the parts of it: the program's start alone,
// and the start with the batch library loaded.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the program with its output and messages discarded; its exit status,
// or -1.
int RunQuietly(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs the program until it ends with the expected status.
void RunProcesses(benchmark::State& st, const std::vector<std::string>& arguments, int expectedStatus) {
  for (auto _ : st)
    if (RunQuietly(arguments) != expectedStatus) st.SkipWithError("the program ended with another status");
}

// The program refuses an incomplete command line: its start and nothing else.
void BM_ProgramStart(benchmark::State& st) { RunProcesses(st, {QELM_PROGRAM, "--batch"}, 2); }
BENCHMARK(BM_ProgramStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch library is loaded, then the configuration is not found.
void BM_BatchLibraryStart(benchmark::State& st) {
  const fs::path missing = fs::temp_directory_path() / "qelm-batch-process-bench-none.sim";
  RunProcesses(st, {QELM_PROGRAM, "--batch", missing.string(), "--report", "none.xlsx"}, 1);
}
BENCHMARK(BM_BatchLibraryStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchProcess(benchmark::State& st) {
  const fs::path report = fs::temp_directory_path() / "qelm-batch-process-bench.xlsx";
  const std::vector<std::string> arguments = {QELM_PROGRAM, "--batch", fs::path(QELM_EXAMPLES) / "example.sim",
                                              "--report", report.string()};
  RunProcesses(st, arguments, 0);
  fs::remove(report);
}
BENCHMARK(BM_BatchProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
