// The QELM program: the main window, or with --batch a season run without a
// display that writes the report (see CommandLine.h). The program itself
// links only the command line: the window and the batch mode are libraries
// loaded when wanted, so a batch run loads no desktop toolkit.
#include <iostream>

#include "app/src/CommandLine.h"
#include "platform/textfile/WholeFileReplacement.h"

int main(int argc, char** argv) {
  qelm::platform::keepRunningPastFileSizeLimit();
  std::string problem;
  const auto line = qelm::app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), problem);
  if (!line) {
    std::cerr << "qelm: " << problem << '\n' << qelm::app::kUsage << '\n';
    return 2;
  }
  if (line->batch) return qelm::app::StartBatchMode(*line);
  return qelm::app::RunWindow(argc, argv, *line);
}
