/*
 * Resolves the desktop library's two entry points once, through a function-local static, and keeps
 * the loader's problem text beside them.
 */
#include "app/src/GuiLibrary.h"

#include "app/src/ProgramLibrary.h"

namespace qelm::app {

GuiLibrary::GuiLibrary() {
  ProgramLibrary library(kQelmGuiLibrary, "The desktop library");
  main = library.entry<QelmGuiMainFn>(kQelmGuiMain);
  writeChart = library.entry<QelmGuiWriteChartFn>(kQelmGuiWriteChart);
  problem = library.problem();
}

const GuiLibrary& GuiLibrary::instance() {
  static const GuiLibrary library;
  return library;
}

}  // namespace qelm::app
