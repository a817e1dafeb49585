// The batch mode, run inside the batch library (see BatchEntry.h) and by the
// tests.
#include <array>
#include <iostream>
#include <optional>

#include "app/src/CommandLine.h"
#include "app/src/GuiLibrary.h"
#include "main/window/Utilities.h"
#include "main/window/batch/Batch.h"
#include "main/window/frmMain.h"
#include "platform/format/SystemLocale.h"

namespace qelm::app {

namespace {

// Draws the main chart of the run into a picture through the desktop
// library, loaded only now; on failure, why, in a sentence.
std::optional<std::string> WriteChartPicture(const platform::Chart& chart, const std::string& path) {
  const GuiLibrary& gui = GuiLibrary::instance();
  if (!gui.writeChart) return gui.problem;
  std::array<char, 1024> problem{};
  if (gui.writeChart(&chart, path.c_str(), problem.data(), problem.size()) == 1) return std::nullopt;
  return std::string(problem.data());
}

}  // namespace

int RunBatchMode(const CommandLine& line) {
  window::BatchSession session(std::cerr, platform::systemDecimalSeparator());
  const int status = session.Run(line.config, line.report, line.chart);
  if (status != window::kBatchDone) return status;
  window::PrintBatchSummary(std::cout, session.state(), line.report);
  if (!line.chart.empty()) {
    if (const auto problem = WriteChartPicture(session.form().ChartMain, line.chart)) {
      std::cerr << "QELM: " << window::messages::kChartPictureFailed << line.chart << '\n' << *problem << '\n';
      return 4;
    }
    std::cout << "Main chart written to " << line.chart << '\n';
  }
  return 0;
}

}  // namespace qelm::app
