// The sensitivity analysis on screen under Qt's offscreen platform: opened
// from the main window's menu, a Morris analysis of the eleven growth
// parameters through the real driver, and pictures of the set-up and the
// results windows saved into the test's folder.
#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/src/Application.h"
#include "app/tests/ChartTexts.h"
#include "app/tests/GuiTesting.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/format/SystemLocale.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::PictureFile;
using qelm::app::testing::PlainText;
using qelm::app::testing::Settle;

namespace {

// The unflooded example in the window and the analysis set-up opened on it,
// every parameter selected and the method chosen by its name.
sensitivity::frmSAparamDistrib& OpenSetup(app::Application& app, const std::string& method) {
  window::FillExampleWindow(app.form());
  app.form().cmbFlooded.setText("Unflooded");
  app.form().mnuSA.click();
  sensitivity::frmSAparamDistrib& setup = app.sensitivity().setup();
  setup.cmdSAselectAll.click();
  for (int i = 0; i < setup.cmbSensitivityMethod.listCount(); ++i)
    if (setup.cmbSensitivityMethod.items()[static_cast<std::size_t>(i)] == method) setup.cmbSensitivityMethod.pick(i);
  return setup;
}

TEST(SensitivityGui, MorrisAnalysisFromTheMenuToTheResultsWindow) {
  EnsureApplication();

  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
  app.start();
  sensitivity::frmSAparamDistrib& setup = OpenSetup(app, "Morris method");
  QWidget* setupView = app.windows().viewOf(setup);
  ASSERT_NE(setupView, nullptr);
  setup.txtRndSeedMorris.setText("12345");
  setup.cmbTrajectoriesMorris.pick(0);
  setup.cmbSensitivityLevelsMorris.pick(0);
  setupView->resize(1100, 560);
  Settle();
  EXPECT_TRUE(setupView->grab().save(PictureFile("sensitivity-setup.png")));

  setup.cmdSamplesSimulations.click();
  ASSERT_FALSE(dialogs.messages.empty());
  ASSERT_EQ(dialogs.messages.back().text, "All the simulations run");
  setup.cmdSA.click();
  ASSERT_EQ(dialogs.messages.back().text, "Sensitivity Analysis carried out regularly");

  QWidget* results = app.windows().viewOf(app.sensitivity().results());
  ASSERT_NE(results, nullptr);
  results->resize(1200, 600);
  EXPECT_TRUE(results->isVisible());
  auto* tabs = results->findChild<QTabWidget*>("SSTab1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0), "mu: bar and pie plots");
  EXPECT_EQ(tabs->tabText(1), "mu and sigma: scatter plot and tabulated values");
  auto* table = results->findChild<QTableView*>("sprSAindices");
  ASSERT_NE(table, nullptr);
  Settle();
  EXPECT_TRUE(results->grab().save(PictureFile("sensitivity-results-bars.png")));
  tabs->setCurrentIndex(1);
  Settle();
  EXPECT_TRUE(table->isVisible());
  // No parameter's name is cut in the table.
  for (int row = 1; row <= 11; ++row) {
    const QString name = table->model()->index(row, 0).data().toString();
    EXPECT_GE(table->columnWidth(0), table->fontMetrics().horizontalAdvance(name) + 4) << name.toStdString();
  }
  EXPECT_TRUE(results->grab().save(PictureFile("sensitivity-results-scatter.png")));
}

// A Latin hypercube analysis: Pearson's and Spearman's coefficients, signed.
// The pie shows every factor by the size of its index and says so; the bar
// charts title their axes.
TEST(SensitivityGui, LatinHypercubeAnalysisWithSignedIndices) {
  EnsureApplication();

  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
  app.start();
  sensitivity::frmSAparamDistrib& setup = OpenSetup(app, "Latin hypercube sampling");
  setup.txtRndSeedLhs.setText("12345");
  setup.txtExecutionsLhs.setText("60");
  setup.cmdSamplesSimulations.click();
  ASSERT_EQ(dialogs.messages.back().text, "All the simulations run");
  setup.cmdSA.click();
  ASSERT_EQ(dialogs.messages.back().text, "Sensitivity Analysis carried out regularly");

  sensitivity::frmSAchart& model = app.sensitivity().results();
  QWidget* results = app.windows().viewOf(model);
  ASSERT_NE(results, nullptr);
  results->resize(1200, 600);
  Settle();
  const auto& first = model.ChartPie.data().at(0);
  ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](double v) { return v < 0; }))
      << "the example gives a negative Pearson coefficient";
  auto* pieView = results->findChild<QChartView*>("ChartPie");
  ASSERT_NE(pieView, nullptr);
  EXPECT_EQ(PlainText(pieView->chart()->title()).toStdString(),
            "Shares of the absolute values of PEAR (negative indices by their size)");
  auto* pie = qobject_cast<QPieSeries*>(pieView->chart()->series().value(0));
  ASSERT_NE(pie, nullptr);
  ASSERT_EQ(pie->count(), static_cast<int>(first.size()));
  for (int i = 0; i < pie->count(); ++i)
    EXPECT_DOUBLE_EQ(pie->slices()[i]->value(), std::fabs(first[static_cast<std::size_t>(i)])) << i;

  auto* barView = results->findChild<QChartView*>("ChartBar");
  ASSERT_NE(barView, nullptr);
  const auto titles = [](QChartView* view) {
    std::vector<std::string> t;
    for (QAbstractAxis* axis : view->chart()->axes()) t.push_back(PlainText(axis->titleText()).toStdString());
    return t;
  };
  EXPECT_EQ(titles(barView), (std::vector<std::string>{"Parameter (colours as in the pie chart's legend)",
                                                       "PEAR (Pearson correlation coefficient)"}));
  EXPECT_TRUE(results->grab().save(PictureFile("sensitivity-lhs-bars-and-pie.png")));
  auto* tabs = results->findChild<QTabWidget*>("SSTab1");
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(1);
  Settle();
  auto* closedView = results->findChild<QChartView*>("SobolClosedChart");
  ASSERT_NE(closedView, nullptr);
  EXPECT_EQ(titles(closedView),
            (std::vector<std::string>{"Parameter", "SPEA (Spearman rank correlation coefficient)"}));
  EXPECT_TRUE(results->grab().save(PictureFile("sensitivity-lhs-spearman-and-table.png")));
}

// A region as the desktop program meets it: the variable the session sets,
// and the process locale the application takes from it at start; both put
// back afterwards.
class ScopedRegion {
 public:
  explicit ScopedRegion(const char* region) {
    if (const char* all = std::getenv("LC_ALL")) previous_ = all;
    setenv("LC_ALL", region, 1);
    locale_ = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
  }
  ~ScopedRegion() {
    if (previous_)
      setenv("LC_ALL", previous_->c_str(), 1);
    else
      unsetenv("LC_ALL");
    std::setlocale(LC_ALL, locale_.c_str());
  }
  ScopedRegion(const ScopedRegion&) = delete;
  ScopedRegion& operator=(const ScopedRegion&) = delete;

 private:
  std::optional<std::string> previous_;
  std::string locale_;
};

// The numbers a chart view draws (its tick labels).
QStringList drawnNumbers(QChartView& view) {
  return app::testing::NumberTexts(app::testing::DrawnTexts(*view.scene()));
}

// A user whose region writes a decimal comma opens the example, selects every
// growth parameter and starts a Latin hypercube analysis with the window's
// own means and standard deviations, typing none of them.
TEST(SensitivityGui, ADecimalCommaSessionStartsAnAnalysisWithTheDefaults) {
  EnsureApplication();
  ScopedRegion region("de_DE.UTF-8");
  if (platform::systemDecimalSeparator() != ',')
    GTEST_FAIL() << "no locale with a decimal comma is installed (scripts/setup-deps.sh generates de_DE.UTF-8)";

  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
  app.start();
  ASSERT_TRUE(app.commands().OpenConfiguration(std::string(QELM_EXAMPLES) + "/example.sim"));
  app.form().cmbFlooded.setText("Unflooded");
  app.form().mnuSA.click();
  sensitivity::frmSAparamDistrib& setup = app.sensitivity().setup();
  const std::vector<std::string> means{"3", "0,5", "12", "28", "42", "0,01", "27", "18", "0,7", "700", "100"};
  const std::vector<std::string> deviations{"0,5", "0,04", "0,6", "2", "2", "0,005", "2", "2", "0,1", "80", "20"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(setup.txtSensitivityMean(i).text(), means[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(setup.txtSensitivitySD(i).text(), deviations[static_cast<std::size_t>(i)]) << i;
  }
  setup.cmdSAselectAll.click();
  setup.txtRndSeedLhs.setText("12345");
  setup.txtExecutionsLhs.setText("60");
  QWidget* setupView = app.windows().viewOf(setup);
  ASSERT_NE(setupView, nullptr);
  setupView->resize(1100, 560);
  Settle();
  EXPECT_TRUE(setupView->grab().save(PictureFile("sensitivity-setup-decimal-comma.png")));
  dialogs.messages.clear();
  setup.cmdSamplesSimulations.click();
  ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.front().text;
  EXPECT_EQ(dialogs.messages.back().text, "All the simulations run");
  setup.cmdSA.click();
  ASSERT_EQ(dialogs.messages.back().text, "Sensitivity Analysis carried out regularly");

  // The results in the same region: the table and the charts' ticks.
  sensitivity::frmSAchart& model = app.sensitivity().results();
  for (int row = 2; row <= 12; ++row)
    for (int column : {2, 3}) {
      const std::string cell = model.sprSAindices.text(column, row);
      EXPECT_TRUE(cell.starts_with("0,") || cell.starts_with("-0,")) << cell;
    }
  QWidget* results = app.windows().viewOf(model);
  ASSERT_NE(results, nullptr);
  results->resize(1200, 600);
  Settle();
  auto* bars = results->findChild<QChartView*>("ChartBar");
  ASSERT_NE(bars, nullptr);
  const QStringList ticks = drawnNumbers(*bars);
  ASSERT_FALSE(ticks.isEmpty());
  EXPECT_TRUE(ticks.join(' ').contains(',')) << ticks.join(' ').toStdString();
  EXPECT_FALSE(ticks.join(' ').contains('.')) << ticks.join(' ').toStdString();
  EXPECT_TRUE(results->grab().save(PictureFile("sensitivity-decimal-comma.png")));
}

// The progress window's Cancel reaches the step that waits for the driver.
TEST(SensitivityGui, TheProgressWindowOffersCancel) {
  EnsureApplication();
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
  app.start();
  sensitivity::frmRitardo& progress = app.sensitivity().progress();
  progress.load();
  progress.Label4.setCaption("The console driver is computing the sensitivity indices.");
  app.windows().show(progress, platform::Modality::Modeless);
  QWidget* view = app.windows().viewOf(progress);
  ASSERT_NE(view, nullptr);
  auto* cancel = view->findChild<QPushButton*>("cmdCancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Cancel");
  Settle();
  EXPECT_TRUE(view->grab().save(PictureFile("sensitivity-progress.png")));
  EXPECT_FALSE(progress.cancelRequested());
  cancel->click();
  EXPECT_TRUE(progress.cancelRequested());
  app.windows().close(progress);
  progress.unload();
}

// A closed window's view is deleted by the event loop later; one that is
// still waiting goes with its application, before the model it watches (the
// progress view's timer once ticked a model already gone).
TEST(SensitivityGui, AClosedProgressViewGoesWithItsApplication) {
  EnsureApplication();
  QPointer<QWidget> view;
  {
    platform::scripted::ScriptedDialogs dialogs;
    app::Application app{&dialogs};
    app.start();
    sensitivity::frmRitardo& progress = app.sensitivity().progress();
    progress.load();
    app.windows().show(progress, platform::Modality::Modeless);
    view = app.windows().viewOf(progress);
    ASSERT_NE(view, nullptr);
    app.windows().close(progress);
    progress.unload();
    EXPECT_FALSE(view.isNull());  // its deletion waits for the event loop
  }
  EXPECT_TRUE(view.isNull());
  Settle();
}

}  // namespace
