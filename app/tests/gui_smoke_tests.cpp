// Starts the desktop window under Qt's offscreen platform, goes through
// every tab, types into fields and saves a picture of each tab into the
// test's folder (QELM_WORKDIR), checking that no two controls overlap and
// that no caption is cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "app/src/Application.h"
#include "app/src/ChartView.h"
#include "app/src/QtServices.h"
#include "app/tests/GuiTesting.h"
#include "main/window/frmAdversities.h"
#include "main/window/frmSplash.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

namespace {

// Each test gets its own Application over scripted dialogs. The dialogs member is declared before
// app, so it is built first and destroyed last, and the address app holds stays valid for app's
// whole life.
class GuiTest : public ::testing::Test {
 protected:
  // Runs once for the suite, before any fixture is built, so it precedes every app.start() below.
  static void SetUpTestSuite() { EnsureApplication(); }
  // The fixed 1280 by 860 size gives every layout check and saved picture the same geometry.
  // processEvents lets the resize and the start-up layout take effect before a test measures
  // anything.
  GuiTest() {
    app.start();
    view = app.mainView();
    view->resize(1280, 860);
    QApplication::processEvents();
  }
  // Looked up by object name at each call rather than kept, so it always finds the view's current
  // tab widget.
  QTabWidget* tabs() { return view->findChild<QTabWidget*>("SSTab1"); }
  template <class W>
  W* field(const char* name) {
    W* w = view->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Tests queue answers here and read back the messages it recorded, in order, from
  // dialogs.messages.
  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
  // Null until the constructor sets it from app.mainView().
  app::MainWindowView* view = nullptr;
};

// Leaf controls of the current page that a user sees.
std::vector<QWidget*> visibleControls(QWidget* page) {
  // Collects labels, line edits, buttons and combo boxes. A part of a combo box, item view or tab
  // bar counts only through its owner: a combo box's own line edit has the combo as an ancestor
  // and is dropped, and only the combo is kept.
  std::vector<QWidget*> out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    // isVisibleTo(page) judges visibility relative to the page, so a control counts whether or not
    // the page itself is shown. A zero-width widget can neither be seen nor overlap anything.
    if (!w->isVisibleTo(page) || w->width() <= 0) continue;
    if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
        qobject_cast<QComboBox*>(w)) {
      // Parts of compound widgets (a combo box's line edit, table corners)
      // belong to their owner.
      QWidget* p = w->parentWidget();
      bool inner = false;
      // The walk stops at the page, so the tab widget's own bar above the page never marks a
      // control as inner.
      for (; p && p != page; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p))
          inner = true;
      if (!inner && !qobject_cast<QTabBar*>(w) && w->objectName() != "qt_scrollarea_viewport") out.push_back(w);
    }
  }
  return out;
}

// Compares each pair of controls once, since j starts after i, so n controls make n(n-1)/2 checks.
// Rectangles that only touch at an edge do not intersect, so controls laid edge to edge pass.
void expectLegible(QWidget* page, const QString& tabName) {
  const auto controls = visibleControls(page);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Controls have different parents, so each rectangle is mapped into page coordinates before
    // any two are compared.
    const QRect a(controls[i]->mapTo(page, QPoint(0, 0)), controls[i]->size());
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QRect b(controls[j]->mapTo(page, QPoint(0, 0)), controls[j]->size());
      EXPECT_FALSE(a.intersects(b)) << tabName.toStdString() << ": " << controls[i]->objectName().toStdString() << " "
                                    << controls[i]->metaObject()->className() << " overlaps "
                                    << controls[j]->objectName().toStdString() << " "
                                    << controls[j]->metaObject()->className();
    }
    // A caption that does not wrap must fit its control.
    if (auto* l = qobject_cast<QLabel*>(controls[i]); l && !l->wordWrap() && !l->text().isEmpty()) {
      // Only labels without word wrap are measured, because a wrapping label may spread its text
      // over several lines.
      EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
          << tabName.toStdString() << ": " << l->text().toStdString();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(controls[i]);
        b && !b->text().isEmpty() && !qobject_cast<QToolButton*>(b)) {
      // A button may be up to 2 pixels narrower than its size hint: with a hint of 80, a width of
      // 78 passes and 77 fails. Tool buttons are not measured.
      EXPECT_GE(b->width(), b->sizeHint().width() - 2) << tabName.toStdString() << ": " << b->text().toStdString();
    }
  }
}

}  // namespace

// Clicks through all 7 tabs, checks each page for overlaps and cut captions, and saves one picture
// per tab.
TEST_F(GuiTest, EveryTabShowsLegiblyAndIsSavedAsAPicture) {
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), "QELM");
  ASSERT_EQ(tabs()->count(), 7);
  QTabBar* bar = tabs()->tabBar();
  for (int i = 0; i < 7; ++i) {
    // Switch as a user does: a click on the tab.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    Settle();
    // The model's tab index must follow the click on the screen, so this checks the path from the
    // view back to the form.
    EXPECT_EQ(app.form().SSTab1.tab(), i);
    const QString name = tabs()->tabText(i);
    expectLegible(tabs()->currentWidget(), name);
    // The name carries the index and the tab's own text, as in "tab-0-<text>.png", so no two tabs
    // save to the same file.
    const QString file = PictureFile(QString("tab-%1-%2.png").arg(i).arg(name));
    EXPECT_TRUE(view->grab().save(file)) << file.toStdString();
  }
}

TEST_F(GuiTest, TypingReachesTheModelAndCommandsReachTheScreen) {
  app.form().SSTab1.setTab(window::kTabCrop);
  Settle();
  EXPECT_EQ(tabs()->currentIndex(), window::kTabCrop);
  QLineEdit* rue = field<QLineEdit>("txtRUE");
  ASSERT_NE(rue, nullptr);
  EXPECT_EQ(rue->text(), "2.3");
  // Selecting the text first makes the typed "2.7" replace "2.3" instead of being added to it.
  rue->selectAll();
  QTest::keyClicks(rue, "2.7");
  EXPECT_EQ(app.form().txtRUE.text(), "2.7");

  // The sterility switch enables its fields on screen.
  QLineEdit* threshold = field<QLineEdit>("txtStTempThreshold");
  EXPECT_FALSE(threshold->isEnabled());
  auto* sterility = field<QCheckBox>("chkSterilityActive");
  // Clicks 8 pixels in from the left at mid height, where the box sits, rather than on the caption
  // text.
  QTest::mouseClick(sterility, Qt::LeftButton, {}, QPoint(8, sterility->height() / 2));
  EXPECT_EQ(app.form().chkSterilityActive.value(), 1);
  EXPECT_TRUE(threshold->isEnabled());

  // A grid cell typed by the model shows on screen and back.
  app.form().sprWeather.setText(2, 1, "12.5");
  auto* weather = view->findChild<QAbstractItemView*>("sprWeather");
  ASSERT_NE(weather, nullptr);
  EXPECT_EQ(weather->model()->index(0, 1).data().toString(), "12.5");
  EXPECT_EQ(weather->model()->headerData(2, Qt::Horizontal).toString(), "Tmax(°C)");
  weather->model()->setData(weather->model()->index(1, 0), "122");
  EXPECT_EQ(app.form().sprWeather.text(1, 2), "122");

  // Toolbar: "Go on" steps the tab; its tooltip is the model's.
  QAction* goOn = view->findChild<QAction*>("Toolbar1_Go on");
  ASSERT_NE(goOn, nullptr);
  EXPECT_EQ(goOn->toolTip(), "Go on");
  goOn->trigger();
  Settle();
  EXPECT_EQ(tabs()->currentIndex(), window::kTabManagement);
  EXPECT_EQ(view->findChild<QAction*>("Toolbar1_MPAC")->toolTip(), "Multi Experiment Automatic Calibraiton");

  // Menus: measured data waits for a run; help carries F1.
  QAction* measured = view->findChild<QAction*>("mnuOpenMeasuredData");
  ASSERT_NE(measured, nullptr);
  EXPECT_FALSE(measured->isEnabled());
  EXPECT_EQ(view->findChild<QAction*>("mnuQELMhelp")->shortcut(), QKeySequence("F1"));

  // Help through the scripted dialogs: "No" shows the tab's short help.
  dialogs.answerMessage(platform::MsgResult::No);
  view->findChild<QAction*>("mnuQELMhelp")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text.rfind("Enter the sowing date", 0), 0u);
}

// Mandatory soil cells must carry a cyan background role and be painted cyan. The header titles
// must wrap whole words within their columns.
TEST_F(GuiTest, TheSoilGridShowsItsMandatoryCellsInColourAndItsTitlesWhole) {
  app.form().SSTab1.setTab(window::kTabSoil);
  Settle();
  auto* soil = view->findChild<QTableView*>("sprSoilPhysics");
  ASSERT_NE(soil, nullptr);
  const QColor cyan(192, 255, 255);
  EXPECT_EQ(soil->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), cyan);
  EXPECT_FALSE(soil->model()->index(0, 5).data(Qt::BackgroundRole).isValid());  // "Alpha" is optional
  // Painted, not only offered: a mandatory cell's middle is cyan on screen,
  // an optional one's is not.
  const QImage picture = soil->viewport()->grab().toImage();
  // visualRect is in viewport coordinates, which is why the viewport is grabbed rather than the
  // whole table.
  const auto middle = [&](int row, int column) {
    return picture.pixelColor(soil->visualRect(soil->model()->index(row, column)).center());
  };
  EXPECT_EQ(middle(2, 1), cyan);
  EXPECT_EQ(middle(2, 11), cyan);
  EXPECT_NE(middle(2, 5), cyan);
  EXPECT_TRUE(view->grab().save(PictureFile("soil-mandatory-cells.png")));

  // A title wider than its column wraps between words: no word is wider than
  // the column and the header row is tall enough for every wrapped title.
  QHeaderView* header = soil->horizontalHeader();
  // With eliding off, a title that is too wide is wrapped, never shortened with an ellipsis.
  EXPECT_EQ(header->textElideMode(), Qt::ElideNone);
  const QFontMetrics metrics = header->fontMetrics();
  const int margin = soil->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int c = 0; c < 13; ++c) {
    const QString title = soil->model()->headerData(c, Qt::Horizontal).toString();
    // The room is the section's width less a margin on each side: a 100-pixel section with a
    // 3-pixel margin leaves 94 pixels.
    const int room = header->sectionSize(c) - 2 * margin;
    for (const QString& word : title.split(' ', Qt::SkipEmptyParts))
      EXPECT_LE(metrics.horizontalAdvance(word), room) << title.toStdString();
    // The 1000-pixel height only bounds the layout; the returned height is what the wrapped title
    // needs, and it must fit in the header less its margins.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, room, 1000), Qt::AlignCenter | Qt::TextWordWrap, title);
    EXPECT_LE(wrapped.height(), header->height() - 2 * margin) << title.toStdString();
  }
  EXPECT_EQ(soil->model()->headerData(11, Qt::Horizontal).toString(), "Saturated hydraulic conductivity (mm/h)");
}

// Checks each menu's key and its application-wide context, then that F5 really starts a run.
TEST_F(GuiTest, MenusShowAndBindTheUsualKeys) {
  const std::pair<const char*, const char*> keys[] = {{"mnuOpenSimFile", "Ctrl+O"},
                                                      {"mnuSaveSimConfig", "Ctrl+S"},
                                                      {"mnuNewCrop", "Ctrl+N"},
                                                      {"mnuRun", "F5"},
                                                      {"mnuQELMhelp", "F1"}};
  for (const auto& [name, key] : keys) {
    QAction* a = view->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->shortcut(), QKeySequence(key)) << name;  // a menu shows its action's shortcut beside it
    EXPECT_EQ(a->shortcutContext(), Qt::ApplicationShortcut) << name;
  }
  // F5 runs: the design defaults have no simulation period, so the run stops
  // with the control reader's message.
  view->activateWindow();
  Settle();
  ASSERT_EQ(QApplication::activeWindow(), view) << "the window has no keyboard focus";
  // No message may exist before the key, so the one that follows comes from the F5 run.
  ASSERT_TRUE(dialogs.messages.empty());
  QTest::keyClick(view, Qt::Key_F5);
  Settle();
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages[0].text, "You have not specified the Initial date");
}

// Help > full guide hands the guide to the desktop's opener and waits for
// its exit status: an opener that fails (xdg-open exits 3 when no browser
// is set) gets the program's own "could not be opened" message, where the
// toolkit's opener reported success once the opener had started. The
// opener gets the guide as its one argument.
TEST_F(GuiTest, TheFullGuideSaysWhenTheDesktopsOpenerFails) {
  // The folder that PictureFile writes into. The guide, the opener script and its record of what
  // it was asked all go there.
  const QString folder = QFileInfo(PictureFile("")).absolutePath();
  const std::string guide = (folder + "/guide.html").toStdString();
  const std::string asked = (folder + "/asked.txt").toStdString();
  std::ofstream(guide) << "<html></html>";
  app.form().helpFile = guide;
  // Exit statuses 3 and 1 must each add the program's own message; status 0 must add none.
  const struct {
    const char* label;
    int status;
    bool says;
  } cases[] = {{"no browser set", 3, true}, {"a failure of its own", 1, true}, {"the guide shown", 0, false}};
  for (const auto& c : cases) {
    const std::string opener = (folder + "/opener.sh").toStdString();
    // Removing the record first means a file left by an earlier case cannot satisfy this case's
    // check.
    std::filesystem::remove(asked);
    // The script writes its first argument, unchanged, to the record, then exits with the case's
    // status. owner_all makes it executable.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << asked << "'\nexit " << c.status << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ::setenv("QELM_HELP_OPENER", opener.c_str(), 1);
    dialogs.messages.clear();
    // "Yes" asks for the full guide, where the earlier test's "No" gave the tab's short help.
    dialogs.answerMessage(platform::MsgResult::Yes);
    view->findChild<QAction*>("mnuQELMhelp")->trigger();
    ::unsetenv("QELM_HELP_OPENER");
    std::ifstream given(asked);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(given), {}), guide) << c.label;
    // Exactly one message when the guide opens, and a second one when the opener fails.
    ASSERT_EQ(dialogs.messages.size(), c.says ? 2u : 1u) << c.label;
    // "\r" separates the lines. The real dialogs show each one as a line break, as the message-box
    // test below checks.
    const std::string says =
        "The full guide could not be opened: no program on this computer is set to open it.\rOpen this file with a "
        "web browser:\r" +
        guide;
    if (c.says) {
      EXPECT_EQ(dialogs.messages[1].text, says) << c.label;
    }
  }
}

// The real dialog blocks in its own event loop. The timer, armed before file() is called, fires
// inside that loop, reads the folder shown and rejects the dialog, so file() returns cancelled.
TEST_F(GuiTest, TheRealFileDialogStartsInTheFolderItIsGiven) {
  const QString folder = QFileInfo(PictureFile("")).absolutePath();
  app::QtDialogs real;
  QString shownFolder;
  QTimer::singleShot(50, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownFolder = dialog->directory().absolutePath();
    dialog->reject();
  });
  platform::FileRequest request;
  request.title = "QELM - Open a Weather file";
  // The filter is given in the "description|pattern" form, with a file name of "*.xls".
  request.filter = "Excel (*.xls)|*.xls";
  request.fileName = "*.xls";
  request.folder = folder.toStdString();
  EXPECT_TRUE(real.file(request).cancelled);
  EXPECT_EQ(shownFolder, folder);
}

// The Diseases window must open modeless, list 128 varieties, check the third option after ANDOLLA
// is picked, save to the main form, and unload when closed.
TEST_F(GuiTest, TheDiseasesWindowOpensModelessAndSavesTheClass) {
  view->findChild<QAction*>("mnuDiseases")->trigger();
  Settle();
  QWidget* diseases = app.windows().viewOf(*app.form().adversities());
  ASSERT_NE(diseases, nullptr);
  EXPECT_TRUE(diseases->isVisible());
  EXPECT_EQ(diseases->windowTitle(), "QELM - Diseases");
  auto* varieties = diseases->findChild<QComboBox*>("cmbRiceVariety");
  ASSERT_NE(varieties, nullptr);
  EXPECT_EQ(varieties->count(), 128);
  const int andolla = varieties->findText("ANDOLLA");
  ASSERT_GE(andolla, 0);
  varieties->setCurrentIndex(andolla);
  // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so the signal
  // is emitted by hand.
  emit varieties->activated(andolla);  // a pick from the list
  auto radios = diseases->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  EXPECT_TRUE(radios[2]->isChecked());
  expectLegible(diseases, "Diseases");
  EXPECT_TRUE(diseases->grab().save(PictureFile("diseases.png")));
  QTest::mouseClick(diseases->findChild<QPushButton*>("cmdSaveDeseases"), Qt::LeftButton);
  // Saving must write "3" into the main form's TempLong caption.
  EXPECT_EQ(app.form().TempLong.caption(), "3");
  diseases->close();  // the title-bar button
  Settle();
  // Closing by the title bar unloads the form, and the window registry no longer has a view for
  // it.
  EXPECT_FALSE(app.form().adversities()->loaded());
  EXPECT_EQ(app.windows().viewOf(*app.form().adversities()), nullptr);
}

TEST_F(GuiTest, TheAboutBoxClosesOnAClickOnItsPicture) {
  view->findChild<QAction*>("mnuAbout")->trigger();
  Settle();
  QWidget* splash = app.windows().viewOf(*app.form().splash());
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->grab().save(PictureFile("about.png")));
  QWidget* picture = splash->findChild<QWidget*>("Picture1");
  ASSERT_NE(picture, nullptr);
  // The point (5, 5) lies outside the picture, so the box must stay loaded. Only the click on
  // Picture1 then closes it, leaving the main window shown.
  QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));  // outside the picture
  EXPECT_TRUE(app.form().splash()->loaded());
  QTest::mouseClick(picture, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(app.form().splash()->loaded());
  EXPECT_TRUE(view->isVisible());
}

TEST_F(GuiTest, AChartSavesAsPngAndSvg) {
  auto* chart = view->findChild<app::ChartView*>("ChartSI");
  ASSERT_NE(chart, nullptr);
  // A season's worth of points, the blast risk on the secondary axis.
  platform::Chart::Table table;
  // 120 rows of 7 columns. Column 0 swings 25 ± 6 over about 56.5 days, and column 4 steps through
  // 0 to 3 every 15 days: day 30 gives (30/15) % 4 = 2.
  for (int day = 0; day < 120; ++day) {
    const double t = 25 + 6 * std::sin(day / 9.0);
    table.push_back({t, t - 9, t + 1, t - 7, static_cast<double>((day / 15) % 4), day > 60 ? 0.1 : 0.0, 8.0});
  }
  app.form().ChartSI.setData(table);
  // The evaluation chart labels its points with their days of year.
  platform::Chart::Table pairs;
  // The second column is non-zero only on every 20th day: day 40 gives (2.0, 2.3). Rows 1 to 120
  // are labelled "121" to "240".
  for (int day = 0; day < 120; ++day) pairs.push_back({day * 0.05, day % 20 == 0 ? day * 0.05 + 0.3 : 0.0});
  app.form().ChartEvaluation.setData(pairs);
  for (int r = 1; r <= 120; ++r) app.form().ChartEvaluation.setRowLabel(r, std::to_string(120 + r));
  // The line is switched on for series 1, and changedStyle() applies the new style.
  app.form().ChartEvaluation.editSeries(1).showLine = true;
  app.form().ChartEvaluation.changedStyle();
  app.form().SSTab1.setTab(window::kTabOutput);
  Settle();
  EXPECT_TRUE(view->grab().save(PictureFile("output-with-data.png")));
  app.form().SSTab1.setTab(window::kTabEvaluation);
  Settle();
  EXPECT_TRUE(view->grab().save(PictureFile("evaluation-with-data.png")));
  // The two calls differ only in the file's extension, and the SVG must come out non-empty.
  EXPECT_TRUE(chart->savePicture(PictureFile("ChartSI.png")));
  EXPECT_TRUE(chart->savePicture(PictureFile("ChartSI.svg")));
  EXPECT_GT(QFileInfo(PictureFile("ChartSI.svg")).size(), 0);
}

TEST_F(GuiTest, GridButtonCellsAndTheOpenDropDownReachTheModels) {
  app.form().SSTab1.setTab(window::kTabEvaluation);
  Settle();
  std::vector<int> pressedRows;
  // The handler is given the form's column, row and pressed state. setButton(1, 2, ...) puts the
  // button in the view's row 1, column 0, so one click on it must report row 2 once.
  app.form().sprFitting.onButtonClicked = [&](int col, int row, bool down) {
    EXPECT_EQ(col, 1);
    EXPECT_TRUE(down);
    pressedRows.push_back(row);
  };
  app.form().sprFitting.setButton(1, 2, "Comb. # 2");
  auto* fitting = view->findChild<QAbstractItemView*>("sprFitting");
  ASSERT_NE(fitting, nullptr);
  const QModelIndex cell = fitting->model()->index(1, 0);
  EXPECT_EQ(cell.data(Qt::UserRole).toString(), "Comb. # 2");
  // A button cell is not editable, so a click on it presses the button instead of starting an
  // edit.
  EXPECT_FALSE(fitting->model()->flags(cell) & Qt::ItemIsEditable);
  const QRect rect = fitting->visualRect(cell);
  QTest::mouseClick(fitting->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(pressedRows, std::vector<int>{2});
  EXPECT_TRUE(view->grab().save(PictureFile("evaluation-with-button.png")));

  // The entries of the "Open" drop-down reach the toolbar and change nothing.
  QAction* open = view->findChild<QAction*>("Toolbar1_Open");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(open->menu(), nullptr);
  // The Open drop-down has three entries. Triggering the first must ask for no file and leave the
  // tab where it is.
  ASSERT_EQ(open->menu()->actions().size(), 3);
  EXPECT_EQ(open->menu()->actions()[0]->text(), "Crop file");
  open->menu()->actions()[0]->trigger();
  EXPECT_TRUE(dialogs.files.empty());
  EXPECT_EQ(app.form().SSTab1.tab(), window::kTabEvaluation);
}

TEST_F(GuiTest, RealDialogsShowLineBreaksAndReportTheButtonPressed) {
  app::QtDialogs real;
  QString shownText, shownTitle;
  // Each timer is armed before its blocking call and acts on the modal box or input dialog that
  // call has opened.
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    shownTitle = box->windowTitle();
    box->button(QMessageBox::No)->click();
  });
  // "\r" in the text must show as a line break. With no title given, the box takes "QELM" as its
  // title.
  const auto answer = real.message({"first\rsecond", platform::MsgButtons::YesNoCancel});
  EXPECT_EQ(answer, platform::MsgResult::No);
  EXPECT_EQ(shownText, "first\nsecond");
  EXPECT_EQ(shownTitle, "QELM");  // no title of its own: the application's

  QTimer::singleShot(50, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Escape on a Yes/No/Cancel box must come back as Cancel.
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(real.message({"q", platform::MsgButtons::YesNoCancel, platform::MsgIcon::None, "QELM help"}),
            platform::MsgResult::Cancel);

  QTimer::singleShot(50, [] {
    auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(input, nullptr);
    // The input dialog opens with the given default "1". Changing it to "2" and accepting must
    // return "2", not cancelled.
    EXPECT_EQ(input->textValue(), "1");
    input->setTextValue("2");
    input->accept();
  });
  const auto sheet = real.input({"Found 2 sheets", "selection of sheet", "1"});
  EXPECT_FALSE(sheet.cancelled);
  EXPECT_EQ(sheet.text, "2");
}

namespace {

// The axes of a chart as drawn: the x axis's labels and each value axis.
struct DrawnAxes {
  // Filled only from a category axis; a value axis on the bottom leaves it empty.
  QStringList xLabels;
  QString xTitle;
  // Only vertical value axes are kept, in left-then-right order.
  std::vector<QValueAxis*> values;  // left first
};

// If there are several horizontal axes, the last one gives the title.
DrawnAxes drawnAxes(app::ChartView& view) {
  DrawnAxes drawn;
  for (QAbstractAxis* axis : view.chart()->axes(Qt::Horizontal)) {
    drawn.xTitle = axis->titleText();
    if (auto* days = qobject_cast<QCategoryAxis*>(axis)) drawn.xLabels = days->categoriesLabels();
  }
  for (QAbstractAxis* axis : view.chart()->axes(Qt::Vertical))
    if (auto* values = qobject_cast<QValueAxis*>(axis)) drawn.values.push_back(values);
  // A sorts before b only when a is on the left and b is not, which puts the left axis first. Axes
  // with the same alignment keep no set order.
  std::sort(drawn.values.begin(), drawn.values.end(), [](QValueAxis* a, QValueAxis* b) {
    return a->alignment() == Qt::AlignLeft && b->alignment() != Qt::AlignLeft;
  });
  return drawn;
}

// Runs the example configuration and checks both output charts' axes: their titles, day labels on
// multiples of 20, and value axes that start at 0 or above.
TEST_F(GuiTest, TheOutputChartsShowTitledAxesRoundDaysAndNoNegativeRange) {
  const std::string example = std::string(QELM_EXAMPLES) + "/example.sim";
  ASSERT_TRUE(app.commands().OpenConfiguration(example));
  app.commands().Run();
  QApplication::processEvents();
  tabs()->setCurrentIndex(window::kTabOutput);
  QApplication::processEvents();

  auto* main = view->findChild<app::ChartView*>("ChartMain");
  auto* si = view->findChild<app::ChartView*>("ChartSI");
  ASSERT_TRUE(main && si);
  const DrawnAxes m = drawnAxes(*main), t = drawnAxes(*si);
  EXPECT_EQ(m.xTitle, "Day of year");
  EXPECT_EQ(t.xTitle, "Day of year");
  // The example runs from day 120 to 300: ticks every 20 days, on multiples of 20.
  ASSERT_FALSE(m.xLabels.isEmpty());
  for (const QString& day : m.xLabels) EXPECT_EQ(day.toInt() % 20, 0) << day.toStdString();
  ASSERT_EQ(m.values.size(), 1u);
  // Titles are compared through PlainText, while the right axis's title is compared as it stands.
  EXPECT_EQ(app::testing::PlainText(m.values[0]->titleText()), "Stage (-), biomass (t/ha), LAI (m2/m2)");
  EXPECT_EQ(m.values[0]->min(), 0.0);  // every quantity on it is non-negative
  ASSERT_EQ(t.values.size(), 2u);
  EXPECT_EQ(app::testing::PlainText(t.values[0]->titleText()),
            QString::fromUtf8("T (\u00B0C), sterility (%), water (cm)"));
  EXPECT_EQ(t.values[1]->titleText(), "Blast risk level (-)");
  EXPECT_GE(t.values[1]->min(), 0.0);
  main->grab().save(PictureFile("output-main-chart.png"));
  si->grab().save(PictureFile("output-si-chart.png"));
}

// An unflooded season: the apex is never under water, so its temperatures
// equal the air's every day. Both pairs of lines stay visible: the apex lines
// are dashed over wider solid air lines.
TEST_F(GuiTest, TheSecondChartOfAnUnfloodedSeasonShowsAirAndApexTemperatures) {
  // Unflooded, the apex temperature equals the air's on every day from InitialDate to FinalDate,
  // so the apex and air lines coincide.
  ASSERT_TRUE(app.commands().OpenConfiguration(std::string(QELM_EXAMPLES) + "/example.sim"));
  app.form().cmbFlooded.setText("Unflooded");
  ASSERT_TRUE(app.commands().Run());
  const window::RunState& s = app.commands().state();
  for (int d = s.InitialDate; d <= s.FinalDate; ++d) ASSERT_EQ(s.Tmax[d], s.TmaxAir[d]) << d;
  tabs()->setCurrentIndex(window::kTabOutput);
  Settle();
  auto* si = view->findChild<app::ChartView*>("ChartSI");
  ASSERT_NE(si, nullptr);
  // Pens are keyed by series name, so a missing series shows up as a missing key, not a wrong
  // index.
  std::map<QString, QPen> pens;
  for (QAbstractSeries* series : si->chart()->series())
    if (auto* line = qobject_cast<QLineSeries*>(series)) pens[line->name()] = line->pen();
  for (const char* air : {"T max air", "T min air"}) {
    ASSERT_TRUE(pens.count(air)) << air;
    EXPECT_EQ(pens[air].style(), Qt::SolidLine) << air;
  }
  for (const char* apex : {"T max apex", "T min apex"}) {
    ASSERT_TRUE(pens.count(apex)) << apex;
    EXPECT_EQ(pens[apex].style(), Qt::DashLine) << apex;
    // Both apex pens are compared with the width of the "T max air" pen.
    EXPECT_LT(pens[apex].widthF(), pens["T max air"].widthF()) << apex;
  }
  EXPECT_EQ(app::testing::PlainText(drawnAxes(*si).values.at(0)->titleText()),
            QString::fromUtf8("T (\u00B0C), sterility (%), water (cm)"));
  EXPECT_TRUE(view->grab().save(PictureFile("output-tab-unflooded.png")));
  EXPECT_TRUE(si->grab().save(PictureFile("output-si-chart-unflooded.png")));
}

}  // namespace

namespace {

// The user runs the example, chooses the NDVI forcing, types a day and a
// leaf area index and presses "Force LAI"; the confirmation is answered OK.
TEST_F(GuiTest, AForcedSeasonRunsFromTheWindow) {
  // The example is run first. The force button stays disabled until the NDVI option is chosen.
  ASSERT_TRUE(app.commands().OpenConfiguration(std::string(QELM_EXAMPLES) + "/example.sim"));
  app.commands().Run();
  Settle();
  dialogs.messages.clear();
  tabs()->setCurrentIndex(window::kTabControl);
  Settle();
  auto* ndvi = field<QRadioButton>("OptionLAIndvi");
  auto* force = field<QPushButton>("cmdForceLAI");
  ASSERT_TRUE(ndvi && force);
  EXPECT_FALSE(force->isEnabled());
  QTest::mouseClick(ndvi, Qt::LeftButton, {}, QPoint(8, ndvi->height() / 2));
  Settle();
  ASSERT_TRUE(force->isEnabled());
  const int day = 200;
  const float simulated = app.commands().state().LAI[day];
  // Day 200 must have leaves, and its simulated LAI must differ from 2.5, so the later equality
  // shows the forcing itself changed the value.
  ASSERT_GT(app.commands().state().LeavesAGB[day], 0);
  QTest::keyClicks(field<QLineEdit>("txtDOYforcingLAI"), "200");
  QTest::keyClicks(field<QLineEdit>("txtforcingLAI"), "2.5");
  QTest::mouseClick(force, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(dialogs.messages.empty());
  // The first message is the confirmation the scripted dialogs answer, and the last announces the
  // forcing. Afterwards the window moves to the Output tab, whose main chart has 8 series.
  EXPECT_EQ(dialogs.messages.front().text, "Do you accept NDVI correction?");
  EXPECT_EQ(dialogs.messages.back().text, "QELM data have been forced using NDVI estimation for LAI");
  EXPECT_NE(simulated, 2.5f);
  EXPECT_EQ(app.commands().state().LAI[day], 2.5f);
  EXPECT_EQ(tabs()->currentIndex(), window::kTabOutput);
  auto* main = view->findChild<app::ChartView*>("ChartMain");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->chart()->series().size(), 8);
  main->grab().save(PictureFile("output-forced-chart.png"));
}

// The periodic option with no prepared file shows the table's window for typing.
TEST_F(GuiTest, TheLeafAreaTableOpensInItsOwnWindow) {
  // "No" is queued before the click, to answer the question the periodic option asks when no file
  // is prepared.
  dialogs.answerMessage(platform::MsgResult::No);
  auto* periodic = field<QRadioButton>("OptionLAIexoPeriodic");
  ASSERT_NE(periodic, nullptr);
  QTest::mouseClick(periodic, Qt::LeftButton, {}, QPoint(8, periodic->height() / 2));
  Settle();
  window::frmLAIexo& table = app.forcing().tableWindow();
  QWidget* shown = app.windows().viewOf(table);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->windowTitle(), "QELM - LAI");
  EXPECT_NE(shown->findChild<QTableView*>(), nullptr);
  EXPECT_TRUE(field<QPushButton>("cmdPeriodicForcing")->isEnabled());
  // Closing the LAI table's window by hand must unload its form.
  shown->close();
  Settle();
  EXPECT_FALSE(table.loaded());
}

}  // namespace
