// The main window on a laptop screen of 1280 by 800 points (Qt's offscreen
// platform with that screen and window frames): it opens within the screen's
// free area, the second output chart, legend included, lies inside it, and
// every axis title shows whole; a message box of any length fits the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QScreen>
#include <QTimer>

#include "app/src/Application.h"
#include "app/src/ChartView.h"
#include "app/src/QtServices.h"
#include "app/src/ScreenMessageBox.h"
#include "app/tests/ChartTexts.h"
#include "app/tests/GuiTesting.h"
#include "main/window/MainTabs.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

namespace {

class WindowSizeTest : public ::testing::Test {
 protected:
  // The offscreen platform's screen, set before the application starts.
  static void SetUpTestSuite() {
    ASSERT_TRUE(app::testing::UseScreen(1280, 800));
    EnsureApplication();
  }
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
};

TEST_F(WindowSizeTest, TheMainWindowOpensWithinTheScreenWithBothChartsWhole) {
  const QRect free = QApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(free.size(), QSize(1280, 800));
  app.start();
  app::MainWindowView* view = app.mainView();
  window::frmMain& f = app.form();
  window::FillExampleWindow(f);
  f.mnuRun.click();
  f.SSTab1.setTab(window::kTabOutput);
  Settle();
  EXPECT_TRUE(free.contains(view->frameGeometry()))
      << "window " << view->frameGeometry().width() << "x" << view->frameGeometry().height();
  for (const char* name : {"ChartMain", "ChartSI"}) {
    auto* chart = view->findChild<app::ChartView*>(name);
    ASSERT_NE(chart, nullptr) << name;
    const QRect onScreen(chart->mapToGlobal(QPoint(0, 0)), chart->size());
    EXPECT_TRUE(free.contains(onScreen)) << name;
    const QRectF legend = chart->chart()->legend()->geometry();
    EXPECT_TRUE(QRectF(chart->rect()).contains(legend)) << name << " legend";
    EXPECT_GT(legend.height(), 0) << name;
    // Qt shortens a title that does not fit to "...": every axis title shows whole.
    for (const QString& text : app::testing::DrawnTexts(*chart->chart()->scene()))
      EXPECT_FALSE(text.contains(QChar(0x2026)) || text.contains("...")) << name << ": " << text.toStdString();
  }
  view->grab().save(PictureFile("main-window-1280x800.png"));
}

// The rows of a leaf-area table listed one a line, as a message from
// elsewhere may still hold them.
std::string ManyLines(int lines) {
  std::string text = "These rows of the LAI table were not used:";
  for (int r = 2; r < lines + 2; ++r)
    text += "\rrow " + std::to_string(r) + ": day 400 was not simulated by the last run (days 120 to 300)";
  return text;
}

// Every box lies within the screen's free area, frame included, with its
// button on the screen; Qt is handed at most a screen's worth of the text
// (a few cuts included), however long the text is.
TEST_F(WindowSizeTest, EveryMessageBoxFitsTheScreen) {
  const QRect free = QApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* name;
    std::string text, title;
    bool whole;  // shown as it is
  } cases[] = {
      {"two lines", "first\rsecond", "", true},
      {"125,000 lines", ManyLines(125'000), "", false},
      {"one line of 7.9 MB", "left out: " + std::string(7'900'000, '7'), "", false},
      {"one line of words",
       [] {
         std::string words;
         while (words.size() < 200'000) words += "row 12345, ";
         return words;
       }(),
       "QELM - LAI", false},
      {"a long title", "short", std::string(100'000, 'T'), true},
  };
  app::QtDialogs real;
  for (const auto& c : cases) {
    QRect frame;
    QString shown;
    qsizetype most = 0, handed = 0;
    bool buttonOnScreen = false, textInside = false;
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<app::ScreenMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      frame = box->frameGeometry();
      shown = box->text();
      most = box->most();
      handed = box->handed();
      // No word runs past the label's edge.
      const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      textInside = label && label->minimumSizeHint().width() <= label->width();
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      buttonOnScreen = ok && free.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
      box->grab().save(PictureFile(QString("message-%1.png").arg(c.name)));
      ok->click();
    });
    EXPECT_EQ(real.message({c.text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation, c.title}),
              platform::MsgResult::OK);
    EXPECT_TRUE(free.contains(frame)) << c.name << ": " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(buttonOnScreen) << c.name;
    EXPECT_TRUE(textInside) << c.name;
    EXPECT_LE(handed, 3 * most) << c.name;
    if (c.whole) {
      EXPECT_EQ(shown, app::toQt(c.text)) << c.name;
    } else {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << c.name;
      // The box may break a long word where it wishes, unseen.
      EXPECT_TRUE(app::toQt(c.text).startsWith(shown.chopped(1).remove(QChar(0x200B)))) << c.name;
    }
  }
}

}  // namespace
