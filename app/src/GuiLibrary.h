#pragma once
// Loads the desktop library beside the program on first use (see GuiEntry.h).
#include <string>

#include "app/src/GuiEntry.h"

namespace qelm::app {

class GuiLibrary {
 public:
  // The library beside the running program, loaded once; null entries and
  // the loader's reason in `problem` when it cannot be loaded.
  static const GuiLibrary& instance();

  QelmGuiMainFn main = nullptr;
  QelmGuiWriteChartFn writeChart = nullptr;
  std::string problem;

 private:
  GuiLibrary();
};

}  // namespace qelm::app
