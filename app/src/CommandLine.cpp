#include "app/src/CommandLine.h"

#include <iostream>

#include "app/src/GuiLibrary.h"
#include "app/src/HugePageHeap.h"
#include "main/window/batch/Batch.h"
#include "main/window/frmMain.h"
#include "platform/format/SystemLocale.h"

namespace qelm::app {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& problem) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
  if (line.batch && line.report.empty()) problem = "--batch needs --report OUT.xlsx";
  if (!line.batch && (!line.report.empty() || !line.chart.empty())) problem = "--report and --chart need --batch";
  if (!line.batch && line.run && line.config.empty()) problem = "--run needs a configuration file";
  if (!problem.empty()) return std::nullopt;
  return line;
}

namespace {

// Draws the main chart of the run into a picture through the desktop
// library, loaded only now; the reason goes to standard error on failure.
bool WriteChartPicture(const platform::Chart& chart, const std::string& path) {
  const GuiLibrary& gui = GuiLibrary::instance();
  if (!gui.writeChart) {
    std::cerr << "QELM: " << gui.problem << '\n';
    return false;
  }
  return gui.writeChart(&chart, path.c_str()) == 1;
}

}  // namespace

int RunBatchMode(const CommandLine& line) {
  ReserveHeapInHugePages();
  window::BatchSession session(std::cerr, platform::systemDecimalSeparator());
  const int status = session.Run(line.config, line.report);
  if (status != window::kBatchDone) return status;
  window::PrintBatchSummary(std::cout, session.state(), line.report);
  if (!line.chart.empty()) {
    if (!WriteChartPicture(session.form().ChartMain, line.chart)) {
      std::cerr << "QELM: The chart picture could not be written to " << line.chart << '\n';
      return 4;
    }
    std::cout << "Main chart written to " << line.chart << '\n';
  }
  return 0;
}

int RunWindow(int argc, char** argv, const CommandLine& line) {
  const GuiLibrary& gui = GuiLibrary::instance();
  if (!gui.main) {
    std::cerr << "qelm: " << gui.problem << '\n';
    return 5;
  }
  return gui.main(argc, argv, line.config.c_str(), line.run ? 1 : 0);
}

}  // namespace qelm::app
