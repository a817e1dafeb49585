// The desktop library's entry points (see GuiEntry.h).
#include "app/src/GuiEntry.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/renderer/DisplayProbe.h"
#include "app/src/Application.h"
#include "app/src/ChartView.h"
#include "app/src/CommandLine.h"
#include "platform/textfile/Utf8Cut.h"

namespace {

int GuiMain(int argc, char** argv, const char* config, int run) {
  // The toolkit aborts the process when its platform finds no display: ask
  // first, and say so on one line.
  qelm::app::renderer::DisplayChoice display = qelm::app::renderer::chooseDisplay();
  if (!display.problem.empty()) {
    std::fprintf(stderr,
                 "qelm: no display was found (%s); without one, run a season with --batch CONFIG.sim "
                 "--report OUT.xlsx\n",
                 display.problem.c_str());
    return qelm::app::kNoDisplay;
  }
  // The arguments live as long as the application, which keeps them.
  std::vector<char*> arguments(argv, argv + argc);
  for (std::string& a : display.platformArguments) arguments.push_back(a.data());
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  QApplication qt(count, arguments.data());
  display.connection.reset();  // the toolkit holds its own connection now
  QApplication::setApplicationName("QELM");
  qelm::app::Application app;
  app.start();
  if (config && *config && app.commands().OpenConfiguration(config) && run) app.commands().Run();
  return QApplication::exec();
}

// The batch mode prints only its own messages: the toolkit's notes about the
// desktop session (none exists there) are dropped, its errors kept.
void QuietDesktopNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Draws the chart offscreen; a Qt application is made for it when the
// caller has none (the batch mode).
int WriteChart(const qelm::platform::Chart* chart, const char* path, std::string& problem) {
  if (!chart || !path) return 0;
  std::unique_ptr<QApplication> qt;
  if (!QCoreApplication::instance()) {
    qInstallMessageHandler(QuietDesktopNotes);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qelm";
    static char* argv[] = {name, nullptr};
    qt = std::make_unique<QApplication>(argc, argv);
  }
  qelm::app::ChartView view(const_cast<qelm::platform::Chart&>(*chart));
  view.resize(1200, 700);
  QApplication::processEvents();
  return view.savePicture(QString::fromUtf8(path), &problem) ? 1 : 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qelm_gui_main(int argc, char** argv, const char* config,
                                                                    int run) {
  return GuiMain(argc, argv, config, run);
}

extern "C" __attribute__((visibility("default"))) int qelm_gui_write_chart(const qelm::platform::Chart* chart,
                                                                           const char* path, char* problem,
                                                                           unsigned long problemSize) {
  std::string said;
  const int written = WriteChart(chart, path, said);
  if (problem && problemSize > 0) {
    // Cut where a character ends: the reason is shown as UTF-8 text.
    const std::size_t length = qelm::platform::wholeCharactersWithin(said, problemSize - 1);
    std::memcpy(problem, said.data(), length);
    problem[length] = '\0';
  }
  return written;
}

static_assert(std::is_same_v<decltype(&qelm_gui_main), QelmGuiMainFn>);
static_assert(std::is_same_v<decltype(&qelm_gui_write_chart), QelmGuiWriteChartFn>);
