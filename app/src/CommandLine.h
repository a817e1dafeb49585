#pragma once
// The program's command line: a configuration file to open in the window,
// or the batch mode that runs a configuration without a display.
//
//   qelm [CONFIG.sim [--run]]
//   qelm --batch CONFIG.sim --report OUT.xlsx [--chart OUT.png]
#include <optional>
#include <string>
#include <vector>

namespace qelm::app {

struct CommandLine {
  bool batch = false;
  std::string config;  // the configuration to open or run ("" none)
  std::string report;  // batch: the report workbook to write
  std::string chart;   // batch: picture of the main chart (".png" or ".svg"), "" none
  bool run = false;    // window: run the opened configuration at once
};

// The parsed arguments (argv[0] excluded), or the usage problem.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& problem);

inline constexpr const char* kUsage =
    "usage: qelm [CONFIG.sim [--run]]\n"
    "       qelm --batch CONFIG.sim --report OUT.xlsx [--chart OUT.png]";

// Exit status when the batch or desktop library cannot be loaded (the reason
// is printed).
inline constexpr int kLibraryMissing = 5;

// Exit status of the window form when no display answers (the reason is
// printed on one line, naming the batch mode).
inline constexpr int kNoDisplay = 6;

// The batch mode: no window is created (a chart picture is drawn offscreen).
// Messages the window would show go to standard error; the exit status is 0
// when the report (and the picture) were written. Runs in the batch library.
int RunBatchMode(const CommandLine& line);

// The batch mode as the program starts it: from the batch library loaded now.
int StartBatchMode(const CommandLine& line);

// The main window, from the desktop library loaded now; the window's exit
// status.
int RunWindow(int argc, char** argv, const CommandLine& line);

}  // namespace qelm::app
