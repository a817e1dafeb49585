// Every window of the program on an 800 by 600 screen (Qt's offscreen
// platform with that screen and window frames): the least size each window
// asks for, a common frame added, fits the free area of that screen less a
// 40-pixel panel, and it opens within the screen's free area, sized for the
// frame the platform reports. A long path shown in the sensitivity set-up
// window is elided, not laid out whole; the results charts draw every name
// and label whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "app/src/Application.h"
#include "app/src/ScreenFit.h"
#include "app/tests/ChartTexts.h"
#include "app/tests/GuiTesting.h"
#include "app/tests/ResultsWindow.h"
#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/component/frmAbout.h"
#include "main/sensitivity/GrowthParameters.h"
#include "main/window/frmAdversities.h"
#include "main/window/frmSplash.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"
#include "statistics/core/about/LibraryWindows.h"
#include "statistics/core/about/ODRINobj_GeneralRoutines.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::KeyNames;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;
using qelm::app::testing::WholeInSight;

namespace {

constexpr QSize kScreen{800, 600};

class SmallScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(app::testing::UseScreen(kScreen.width(), kScreen.height()));
    EnsureApplication();
  }
  SmallScreen() {
    PAVU_dll_EnsureRegistered();
    app.start();
  }
  // The window's view, shown, or null.
  QWidget* shown(const platform::Window& window) {
    Settle();
    QWidget* view = app.windows().viewOf(window);
    return view && view->isVisible() ? view : nullptr;
  }
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
};

QString Size(QSize s) { return QString("%1x%2").arg(s.width()).arg(s.height()); }

}  // namespace

// Sizes and places as a reader writes them in a failure's message.
void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << "x" << s.height(); }
void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.width() << "x" << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}

namespace {

// The least size a window asks for: its own or its layout's, the larger.
QSize LeastSize(const QWidget& view) { return view.minimumSizeHint().expandedTo(view.minimumSize()); }

// Each window as the user opens it.
struct Opening {
  const char* name;
  std::function<QWidget*()> open;
};

}  // namespace

TEST_F(SmallScreen, EveryWindowAsksForNoMoreThanTheScreenAndOpensWithinIt) {
  const QRect free = QApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(free.size(), kScreen);
  window::frmMain& f = app.form();
  const Opening windows[] = {
      {"main window", [this] { return static_cast<QWidget*>(app.mainView()); }},
      {"diseases",
       [&] {
         f.mnuDiseases.click();
         return shown(*f.adversities());
       }},
      {"leaf-area table",
       [&] {
         dialogs.answerMessage(platform::MsgResult::No);  // no prepared file: the table opens for typing
         f.OptionLAIexoPeriodic.click();
         return shown(app.forcing().tableWindow());
       }},
      {"about (splash)",
       [&] {
         f.mnuAbout.click();
         return shown(*f.splash());
       }},
      {"single-experiment calibration",
       [&] {
         f.mnuAC.click();
         return shown(app.calibration().single());
       }},
      {"multi-experiment calibration",
       [&] {
         f.mnuMPAC.click();
         return shown(app.calibration().multi());
       }},
      {"sensitivity set-up",
       [&] {
         f.mnuSA.click();
         return shown(app.sensitivity().setup());
       }},
      {"sensitivity progress",
       [&] {
         sensitivity::frmRitardo& progress = app.sensitivity().progress();
         progress.load();
         progress.Label4.setCaption("The console driver is computing the sensitivity indices.");
         app.windows().show(progress, platform::Modality::Modeless);
         return shown(progress);
       }},
      {"sensitivity results",
       [&] {
         // The indices of every growth factor, named as the analysis names them.
         sensitivity::frmSAchart& results = app.sensitivity().results();
         results.load();
         std::vector<sensitivity::FactorIndices> indices;
         for (const sensitivity::GrowthParameter& p : sensitivity::growthParameters())
           indices.push_back({p.caption, 0.1 * static_cast<double>(indices.size()) - 0.3, 0.05});
         results.ShowIndices(app.sensitivity().setup().cmbSensitivityMethod.text(), indices, platform::NumberFormat());
         app.windows().show(results, platform::Modality::Modeless);
         return shown(results);
       }},
      {"library About",
       [&] {
         evapotranspiration::PAVU_dll().get_info();
         return shown(evapotranspiration::component::frmAbout());
       }},
      {"statistics splash",
       [&] {
         odrin::ODRINobj_GeneralRoutines().Get_Splash();
         return shown(odrin::frmSplash());
       }},
  };
  for (const Opening& w : windows) {
    QWidget* view = w.open();
    ASSERT_NE(view, nullptr) << w.name;
    // The least size leaves room for a common frame, whatever frame this
    // platform draws.
    const QSize least = LeastSize(*view) + app::kAssumedFrame;
    const QSize frame = app::frameAround(*view);
    EXPECT_TRUE(least.width() <= app::kSmallScreenFreeArea.width() &&
                least.height() <= app::kSmallScreenFreeArea.height())
        << w.name << " asks for at least " << Size(least).toStdString() << ", frame included";
    EXPECT_TRUE(free.contains(QRect(view->frameGeometry().topLeft(), view->size() + frame)))
        << w.name << " opens at " << Size(view->size()).toStdString() << " at (" << view->x() << ", " << view->y()
        << ")";
    view->grab().save(PictureFile(QString("small-screen-%1.png").arg(w.name)));
  }
}

// A sample file in folders of 200-character names: the set-up window keeps
// its width, its action buttons stay on the screen, and the label shows the
// path's two ends with the whole path in its tooltip.
TEST_F(SmallScreen, ALongSampleFilePathLeavesTheSetUpWindowAsWideAsItWas) {
  namespace fs = std::filesystem;
  fs::path folder = platform::workingFolder() / "long-folders";
  for (char c : {'a', 'b', 'c'}) folder /= std::string(200, c);
  fs::create_directories(folder);
  const fs::path sample = folder / "samples.sam";
  std::ofstream(sample) << "1 2 3\n";

  app.form().mnuSA.click();
  sensitivity::frmSAparamDistrib& setup = app.sensitivity().setup();
  QWidget* view = shown(setup);
  ASSERT_NE(view, nullptr);
  const QSize before = view->size();
  const QSize leastBefore = LeastSize(*view);
  dialogs.chooseFile(sample.string());
  setup.Toolbar1.clickButton("cmdSAopen");
  Settle();
  ASSERT_EQ(setup.Label6.caption(), sample.string());

  EXPECT_EQ(view->size(), before);
  EXPECT_EQ(LeastSize(*view).width(), leastBefore.width());
  const QRect free = QApplication::primaryScreen()->availableGeometry();
  for (const char* name : {"cmdSamplesSimulations", "cmdSA"}) {
    auto* b = view->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(free.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << name;
  }
  auto* path = view->findChild<QLabel*>("Label6");
  ASSERT_NE(path, nullptr);
  const QString whole = QString::fromStdString(sample.string());
  EXPECT_EQ(path->toolTip(), whole);
  const QString text = path->text();
  ASSERT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
  EXPECT_TRUE(whole.startsWith(text.section(QChar(0x2026), 0, 0))) << text.toStdString();
  EXPECT_TRUE(whole.endsWith(text.section(QChar(0x2026), 1))) << text.toStdString();
  EXPECT_TRUE(text.endsWith("samples.sam")) << text.toStdString();
  EXPECT_LE(path->fontMetrics().horizontalAdvance(text), path->contentsRect().width());
  view->grab().save(PictureFile("small-screen-long-sample-path.png"));
}

// The results of an analysis of every growth factor, by a method of a
// scatter plot and by one of a second bar chart: the pie's key lies beside
// the pie, every name whole; the second tab's chart keeps a plot on which
// its axis titles and numbers are drawn whole, and it and its key are in
// sight at once or after scrolling the tab. Morris's indices are in the
// output's units, up to thousands of kg/ha: their wide numbers leave the
// plots less room for the axis titles, which break over more lines.
TEST_F(SmallScreen, TheResultsChartsDrawEveryNameAndLabelWhole) {
  // A plot of this size at least, for points a reader can tell apart.
  constexpr QSizeF kReadablePlot{200, 200};
  const struct {
    app::testing::ResultsShape shape;
    const char* second;  // the second tab's chart
  } cases[] = {{{"Morris method", 3, 0.1}, "ScatterPlot"},
               {{"Morris method", 3703.7, 123.45}, "ScatterPlot"},
               {{"Latin hypercube sampling", -0.3, 0.1}, "SobolClosedChart"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shape.method) + " from " + std::to_string(c.shape.lowest));
    QStringList names;
    QWidget* view = app::testing::ShowResults(app, c.shape, names);
    ASSERT_NE(view, nullptr);
    sensitivity::frmSAchart& results = app.sensitivity().results();

    auto* pie = view->findChild<QChartView*>("ChartPie");
    auto* pieKey = view->findChild<QWidget*>("ChartPieKey");
    ASSERT_TRUE(pie && pieKey);
    EXPECT_EQ(KeyNames(*pieKey, WholeInSight), names);
    const QRect keyOnPage(pieKey->mapTo(view, QPoint(0, 0)), pieKey->size());
    const QRect pieOnPage(pie->mapTo(view, QPoint(0, 0)), pie->size());
    EXPECT_FALSE(keyOnPage.intersects(pieOnPage));
    EXPECT_LE(keyOnPage.right(), pieOnPage.left()) << "the key lies at the pie's left";
    for (const char* name : {"ChartPie", "ChartBar"}) {
      auto* chart = view->findChild<QChartView*>(name);
      ASSERT_NE(chart, nullptr);
      EXPECT_FALSE(app::testing::AnyTextCut(*chart))
          << name << ": " << app::testing::DrawnTexts(*chart->scene()).join('|').toStdString();
    }
    const QString picture = QString("%1-%2.png").arg(c.shape.method).arg(c.shape.lowest);
    view->grab().save(PictureFile("small-screen-results-pie-" + picture));

    auto* tabs = view->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    Settle();
    auto* second = view->findChild<QChartView*>(c.second);
    auto* secondKey = view->findChild<QWidget*>(QString(c.second) + "Key");
    ASSERT_TRUE(second && secondKey);
    EXPECT_TRUE(WholeInSight(*second));
    const QRectF plot = second->chart()->plotArea();
    EXPECT_TRUE(plot.width() >= kReadablePlot.width() && plot.height() >= kReadablePlot.height())
        << plot.width() << "x" << plot.height();
    const QStringList drawn = app::testing::DrawnTexts(*second->scene());
    EXPECT_FALSE(app::testing::AnyTextCut(*second)) << drawn.join('|').toStdString();
    const platform::Chart& model =
        *(c.second == std::string("ScatterPlot") ? &results.ScatterPlot : &results.SobolClosedChart);
    for (const int id : {platform::Chart::kAxisX, platform::Chart::kAxisY})
      EXPECT_TRUE(drawn.contains(QString::fromStdString(model.axis(id).title)))
          << id << ": " << drawn.join('|').toStdString();
    EXPECT_GE(app::testing::NumberTexts(drawn).size(), 4);
    EXPECT_EQ(KeyNames(*secondKey, WholeInSight), names);
    view->grab().save(PictureFile("small-screen-results-second-" + picture));
    results.closeByUser();
    Settle();
  }
}

// What the window system reports of the frame it drew is the frame allowed
// for; before it reports one, a common frame is.
TEST(ScreenFit, AReportedFrameIsTheOneAllowedFor) {
  const struct {
    QSize reported, allowed, sized;
  } cases[] = {
      {{0, 0}, app::kAssumedFrame, QSize(800, 600) - app::kAssumedFrame},
      {{2, 25}, {2, 25}, {798, 575}},
      {{4, 4}, {4, 4}, {796, 596}},
      {{0, 30}, {0, 30}, {800, 570}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::frameToAllow(c.reported), c.allowed) << Size(c.reported).toStdString();
    EXPECT_EQ(app::sizeWithin(QSize(1200, 900), kScreen, app::frameToAllow(c.reported)), c.sized)
        << Size(c.reported).toStdString();
  }
  EXPECT_EQ(app::sizeWithin(QSize(500, 400), kScreen, QSize(2, 25)), QSize(500, 400));
}

// A window too large for the screen is sized for the common frame, then,
// once shown and framed (the offscreen platform draws 2 pixels all round),
// for the frame reported; a size the user chose meanwhile stays.
TEST_F(SmallScreen, AWindowIsSizedAgainForTheFrameReported) {
  QWidget fitted;
  app::openWithinScreen(fitted, QSize(1200, 900));
  EXPECT_EQ(fitted.size(), kScreen - app::kAssumedFrame);
  fitted.show();
  Settle();
  const QSize reported = fitted.frameGeometry().size() - fitted.size();
  ASSERT_FALSE(reported.isNull());
  EXPECT_EQ(fitted.size(), kScreen - reported);
  EXPECT_EQ(fitted.frameGeometry(), QRect(QPoint(0, 0), kScreen));

  QWidget chosen;
  app::openWithinScreen(chosen, QSize(1200, 900));
  chosen.resize(500, 400);
  chosen.show();
  Settle();
  EXPECT_EQ(chosen.size(), QSize(500, 400));
}

// The set-up window on this screen shows the settings of FAST and of Morris
// whole, without a scroll bar.
TEST_F(SmallScreen, TheSetUpWindowShowsEachMethodsFieldsWithoutScrolling) {
  app.form().mnuSA.click();
  sensitivity::frmSAparamDistrib& setup = app.sensitivity().setup();
  QWidget* view = shown(setup);
  ASSERT_NE(view, nullptr);
  const std::pair<const char*, std::vector<const char*>> methods[] = {
      {"FAST", {"cmbComputationFast", "txtRndSeedFast", "txtExecutionsFast"}},
      {"Morris method", {"txtRndSeedMorris", "cmbTrajectoriesMorris", "cmbSensitivityLevelsMorris"}},
  };
  const auto& items = setup.cmbSensitivityMethod.items();
  for (const auto& [method, fields] : methods) {
    setup.cmbSensitivityMethod.pick(static_cast<int>(std::find(items.begin(), items.end(), method) - items.begin()));
    Settle();
    ASSERT_EQ(setup.cmbSensitivityMethod.text(), method);
    for (QScrollBar* bar : view->findChildren<QScrollBar*>())
      EXPECT_FALSE(bar->isVisible() && bar->maximum() > 0) << method;
    for (const char* name : fields) {
      auto* field = view->findChild<QWidget*>(name);
      ASSERT_NE(field, nullptr) << name;
      EXPECT_TRUE(WholeInSight(*field)) << name;
    }
    view->grab().save(PictureFile(QString("small-screen-set-up-%1.png").arg(method)));
  }
}
