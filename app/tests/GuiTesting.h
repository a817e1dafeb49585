#pragma once
// What every test of the Qt front end needs: one application object on Qt's
// offscreen platform (no display in CI), a way to let the views catch up, and
// a folder for the pictures the tests save for a person to look at.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTextDocumentFragment>

#include "platform/services/Paths.h"

namespace qelm::app::testing {

// Creates the application once per test program; offscreen unless the
// environment names another platform.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "qelm_gui_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Lets queued layout and paint events run.
inline void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A picture file in the test's own "screenshots" folder.
inline QString PictureFile(const QString& name) {
  QDir dir(QString::fromStdString(platform::workingFolder().string()));
  dir.mkpath("screenshots");
  return dir.filePath("screenshots/" + name);
}

// Gives Qt's offscreen platform one screen of the size given, window frames
// included, for the application made after this call; false when its
// description could not be written.
inline bool UseScreen(int width, int height) {
  const QString config = PictureFile(QString("screen-%1x%2.json").arg(width).arg(height));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(QString(R"({"windowFrameMargins": true, "screens": [{"name": "screen", "x": 0, "y": 0,
    "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(width)
                 .arg(height)
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  return true;
}

// What a reader sees of a chart text that may be rich text (an axis title
// broken over two lines, say), on one line.
inline QString PlainText(const QString& text) {
  return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
}

}  // namespace qelm::app::testing
