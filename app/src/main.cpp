// The QELM desktop program: starts with the main window shown and ends when
// its last window is closed. With --batch it runs a configuration file
// without a display and writes the report (see CommandLine.h).
#include <QApplication>
#include <iostream>

#include "app/src/Application.h"
#include "app/src/CommandLine.h"

int main(int argc, char** argv) {
  std::string problem;
  const auto line = qelm::app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), problem);
  if (!line) {
    std::cerr << "qelm: " << problem << '\n' << qelm::app::kUsage << '\n';
    return 2;
  }
  // The batch mode creates no window.
  if (line->batch) return qelm::app::RunBatchMode(*line);
  QApplication qt(argc, argv);
  QApplication::setApplicationName("QELM");
  qelm::app::Application app;
  app.start();
  if (!line->config.empty() && app.commands().OpenConfiguration(line->config) && line->run) app.commands().Run();
  return QApplication::exec();
}
