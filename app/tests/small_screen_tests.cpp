// Every window of the program on an 800 by 600 screen (Qt's offscreen
// platform with that screen and window frames): the least size each window
// asks for fits the free area of that screen less a 40-pixel panel, its
// frame included, and it opens within the screen's free area. A long path
// shown in the sensitivity set-up window is elided, not laid out whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/src/Application.h"
#include "app/src/ScreenFit.h"
#include "app/tests/GuiTesting.h"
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
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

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
    const QSize frame = app::frameAround(*view);
    const QSize least = LeastSize(*view) + frame;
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
