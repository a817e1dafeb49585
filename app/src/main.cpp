// The QELM desktop program: starts with the main window shown and ends when
// its last window is closed.
#include <QApplication>

#include "app/src/Application.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("QELM");
  qelm::app::Application app;
  app.start();
  return QApplication::exec();
}
