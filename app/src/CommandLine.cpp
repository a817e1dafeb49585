#include "app/src/CommandLine.h"

#include <QApplication>
#include <iostream>
#include <memory>

#include "app/src/Application.h"
#include "app/src/ChartView.h"
#include "main/window/batch/Batch.h"
#include "main/window/frmMain.h"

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

// Draws the main chart of the run into a picture, without a display.
bool WriteChartPicture(platform::Chart& chart, const std::string& path) {
  std::unique_ptr<QApplication> qt;
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qelm";
    static char* argv[] = {name, nullptr};
    qt = std::make_unique<QApplication>(argc, argv);
  }
  ChartView view(chart);
  view.resize(1200, 700);
  QApplication::processEvents();
  return view.savePicture(QString::fromStdString(path));
}

}  // namespace

int RunBatchMode(const CommandLine& line) {
  window::BatchSession session(std::cerr, regionalDecimalSeparator());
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

}  // namespace qelm::app
