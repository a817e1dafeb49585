#pragma once
// The batch road, for runs without a display: open a configuration file as
// the window's open command does, run the season as the window's run does
// with every report variable ticked, and write the report workbook. Every
// message the window would show is printed instead.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "main/window/run/RunState.h"

namespace qelm::window {

class frmMain;

// Exit statuses of the batch mode.
enum BatchStatus : int {
  kBatchDone = 0,
  kBatchStopped = 1,       // the configuration, the inputs or the run stopped it
  kBatchRefused = 2,       // the files named for the report or picture, before the run
  kBatchReportFailed = 3,  // the season ran but the report could not be written
};

// Why the report and the chart picture ("" none) cannot be written under the
// names given, before anything is run: a report not named ".xlsx", a picture
// of neither format it is written in, or either naming the configuration
// run or the other (as the same file, however named). The configuration
// holds the crop, weather and soil it runs, so it is the only file a run
// reads. None when they can be written.
std::optional<std::string> BatchOutputsProblem(const std::filesystem::path& config, const std::filesystem::path& report,
                                               const std::filesystem::path& chart = {});

class BatchSession {
 public:
  // Messages are printed to `messages`, one line per message line. Texts of
  // the configuration are numbers with the given decimal separator, as the
  // window that saved it read them.
  explicit BatchSession(std::ostream& messages, char decimalSeparator = '.');
  ~BatchSession();

  // The names are checked first (BatchOutputsProblem); the picture itself
  // is the caller's to draw after the run.
  BatchStatus Run(const std::filesystem::path& config, const std::filesystem::path& report,
                  const std::filesystem::path& chart = {});

  // The window model after the run: its charts and report grid.
  frmMain& form();
  RunState& state();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The line that closes a good batch run: the days simulated and the report written.
void PrintBatchSummary(std::ostream& out, const RunState& state, const std::filesystem::path& report);

// One batch run; `out` receives a line naming the report written.
int RunBatch(const std::filesystem::path& config, const std::filesystem::path& report, std::ostream& out,
             std::ostream& err, char decimalSeparator = '.');

}  // namespace qelm::window
