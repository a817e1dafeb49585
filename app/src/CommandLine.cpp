/*
 * Turns the program's arguments into a CommandLine, then starts one of two forms, each from a
 * library loaded at run time. The batch form looks up an entry in the batch library, and the
 * window form calls the desktop library's main function. When neither can be reached, the
 * library's reason goes to standard error and the exit status is kLibraryMissing.
 */
#include "app/src/CommandLine.h"

#include <iostream>

#include "app/src/BatchEntry.h"
#include "app/src/GuiLibrary.h"
#include "app/src/HugePageHeap.h"
#include "app/src/ProgramLibrary.h"

namespace qelm::app {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& problem) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's file name and steps past it. A missing name, or one
    // that starts with "--", is refused: "--batch --report x" reports that --batch needs a file
    // name.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        problem = a + " needs a file name";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--batch") {
      line.batch = true;
      if (!value(line.config)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(line.report)) return std::nullopt;
    } else if (a == "--chart") {
      if (!value(line.chart)) return std::nullopt;
    } else if (a == "--run") {
      line.run = true;
    } else if (a.rfind("--", 0) == 0 || !line.config.empty()) {
      problem = "unexpected argument " + a;
      return std::nullopt;
    } else {
      line.config = a;
    }
  }
  // The three checks run in order, so a later one overwrites an earlier problem; any problem left
  // makes the result empty.
  if (line.batch && line.report.empty()) problem = "--batch needs --report OUT.xlsx";
  if (!line.batch && (!line.report.empty() || !line.chart.empty())) problem = "--report and --chart need --batch";
  if (!line.batch && line.run && line.config.empty()) problem = "--run needs a configuration file";
  if (!problem.empty()) return std::nullopt;
  return line;
}

int StartBatchMode(const CommandLine& line) {
  // Before the library is loaded, so what it allocates at start lands in huge pages too.
  ReserveHeapInHugePages();
  ProgramLibrary library(kQelmBatchLibrary, "The batch library");
  const auto run = library.entry<QelmBatchRunFn>(kQelmBatchRun);
  if (!run) {
    std::cerr << "qelm: " << library.problem() << '\n';
    return kLibraryMissing;
  }
  return run(line.config.c_str(), line.report.c_str(), line.chart.c_str());
}

int RunWindow(int argc, char** argv, const CommandLine& line) {
  const GuiLibrary& gui = GuiLibrary::instance();
  if (!gui.main) {
    std::cerr << "qelm: " << gui.problem << '\n';
    return kLibraryMissing;
  }
  return gui.main(argc, argv, line.config.c_str(), line.run ? 1 : 0);
}

}  // namespace qelm::app
