// A message box shown and drawn with texts of every length: the leaf-area
// table's message for a table of 125,000 rows, as the window now lists it
// (20 rows and a count) and listing every row on its own line, and a
// one-line message of 7.9 MB, on a desktop screen of 1920 by 1080. Goal:
// each shows in under 0.5 s, at most the screen's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <string>
#include <vector>

#include "app/src/QtServices.h"
#include "app/tests/GuiTesting.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/RowList.h"

namespace {

namespace testing = qelm::app::testing;
namespace platform = qelm::platform;

constexpr int kTableRows = 125'000;
constexpr std::size_t kOneLineBytes = 7'900'000;

std::vector<std::string> UnusedRows() {
  std::vector<std::string> rows;
  for (int r = 2; r < kTableRows + 2; ++r)
    rows.push_back("row " + std::to_string(r) + ": day 400 was not simulated by the last run (days 120 to 300)");
  return rows;
}

// Shows the message through the desktop's dialogs, draws the box and
// presses its button.
void Show(const std::string& text) {
  qelm::app::QtDialogs dialogs;
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    box->grab();
    for (auto* button : box->findChildren<QAbstractButton*>()) button->click();
  });
  dialogs.message({text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation});
}

const char* const kHead = "These rows of the LAI table were not used:";

// A desktop screen of 1920 by 1080 points on Qt's offscreen platform, unless
// the environment names a platform; then the application.
void StartOnDesktopScreen() {
  if (!QApplication::instance() && qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen") == "offscreen") {
    const QString config = QDir::temp().filePath(QString("qelm-message-bench-%1.json").arg(::getpid()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      file.write(R"({"windowFrameMargins": true, "screens": [{"name": "desktop", "x": 0, "y": 0,
        "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    testing::EnsureApplication();  // reads the screen
    QFile::remove(config);
  }
  testing::EnsureApplication();
}

// The model lists the rows and the box shows the message.
void BM_LeafAreaMessageListed(benchmark::State& state) {
  StartOnDesktopScreen();
  const std::vector<std::string> rows = UnusedRows();
  for (auto _ : state)
    Show(kHead + std::string(1, platform::kLineBreak) + platform::listRows(rows, std::string(1, platform::kLineBreak)));
}
BENCHMARK(BM_LeafAreaMessageListed)->Unit(benchmark::kMillisecond);

// Every row on its own line, as a text from elsewhere may be.
void BM_LeafAreaMessageEveryRow(benchmark::State& state) {
  StartOnDesktopScreen();
  std::string text = kHead;
  for (const auto& row : UnusedRows()) text += platform::kLineBreak + row;
  for (auto _ : state) Show(text);
}
BENCHMARK(BM_LeafAreaMessageEveryRow)->Unit(benchmark::kMillisecond);

void BM_OneLineMessage(benchmark::State& state) {
  StartOnDesktopScreen();
  const std::string text = "left out of the indices: " + std::string(kOneLineBytes, '7');
  for (auto _ : state) Show(text);
}
BENCHMARK(BM_OneLineMessage)->Unit(benchmark::kMillisecond);

}  // namespace
