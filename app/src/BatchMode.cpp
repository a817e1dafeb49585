// The batch mode, run inside the batch library (see BatchEntry.h) and by the
// tests.
#include <iostream>

#include "app/src/CommandLine.h"
#include "app/src/GuiLibrary.h"
#include "main/window/batch/Batch.h"
#include "main/window/frmMain.h"
#include "platform/format/SystemLocale.h"

namespace qelm::app {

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
  window::BatchSession session(std::cerr, platform::systemDecimalSeparator());
  const int status = session.Run(line.config, line.report, line.chart);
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
