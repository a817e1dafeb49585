// The in-process libraries' windows as the desktop program shows them, under
// Qt's offscreen platform: the evapotranspiration library's About window
// (get_info returns at once), the statistics library's About window (modal)
// and its splash. Each is saved as a picture in the test's folder
// (QELM_WORKDIR/screenshots) and checked for overlapping controls and cut
// captions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/src/Application.h"
#include "app/tests/GuiTesting.h"
#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/component/frmAbout.h"
#include "platform/about/AboutWindow.h"
#include "platform/about/Host.h"
#include "platform/about/LibrarySplash.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"
#include "statistics/core/about/LibraryWindows.h"
#include "statistics/core/about/ODRINobj_GeneralRoutines.h"

using namespace qelm;
using platform::about::AboutWindow;
using platform::about::LibrarySplash;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

namespace {

// The window's labels and buttons: none overlaps another, a caption that does
// not wrap fits its control, and a wrapped one has the height its lines need.
void expectLegible(QWidget* window, const std::string& what) {
  std::vector<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisibleTo(window) && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
      controls.push_back(w);
  ASSERT_FALSE(controls.empty()) << what;
  const QRect inside = window->rect();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QRect a(controls[i]->mapTo(window, QPoint(0, 0)), controls[i]->size());
    EXPECT_TRUE(inside.contains(a)) << what << ": " << controls[i]->objectName().toStdString() << " leaves the window";
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QRect b(controls[j]->mapTo(window, QPoint(0, 0)), controls[j]->size());
      EXPECT_FALSE(a.intersects(b)) << what << ": " << controls[i]->objectName().toStdString() << " overlaps "
                                    << controls[j]->objectName().toStdString();
    }
    if (auto* l = qobject_cast<QLabel*>(controls[i]); l && !l->text().isEmpty()) {
      if (l->wordWrap()) {
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << what << ": " << l->text().toStdString();
      } else {
        EXPECT_GE(l->width(), l->sizeHint().width()) << what << ": " << l->text().toStdString();
      }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(controls[i]); b && !b->text().isEmpty()) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << what << ": " << b->text().toStdString();
    }
  }
}

template <class W>
W* child(QWidget* view, const char* name) {
  W* w = view ? view->findChild<W*>(name) : nullptr;
  EXPECT_NE(w, nullptr) << name;
  return w;
}

class LibraryWindowsOnScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  LibraryWindowsOnScreen() { PAVU_dll_EnsureRegistered(); }

  platform::scripted::ScriptedDialogs dialogs;
  app::Application app{&dialogs};
};

}  // namespace

TEST_F(LibraryWindowsOnScreen, EvapotranspirationAboutReturnsAtOnceAndIsLegible) {
  evapotranspiration::PAVU_dll library;
  library.get_info();  // modeless: no event loop runs in here
  AboutWindow& form = evapotranspiration::component::frmAbout();
  QWidget* view = app.windows().viewOf(form);
  ASSERT_NE(view, nullptr);
  Settle();
  EXPECT_TRUE(view->isVisible()) << "open while the caller goes on";
  EXPECT_EQ(view->windowTitle().toStdString(), form.caption());
  EXPECT_EQ(child<QLabel>(view, "lblVersion")->text(), "Version 1.0.1");
  EXPECT_NE(child<QLabel>(view, "picIcon"), nullptr);
  EXPECT_TRUE(child<QLabel>(view, "LindorTxt1")->text().contains("mailto:"));
  expectLegible(view, "evapotranspiration About");
  EXPECT_TRUE(view->grab().save(PictureFile("about-evapotranspiration.png")));

  // Esc presses OK: the window closes and its model is released.
  QTest::keyClick(view, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(form.loaded());
  EXPECT_EQ(app.windows().viewOf(form), nullptr);
}

TEST_F(LibraryWindowsOnScreen, StatisticsAboutIsModalLegibleAndClosedByOk) {
  AboutWindow& form = odrin::frmAbout();
  bool sawIt = false;
  // While Get_Info waits, the user looks at the window and presses OK.
  QTimer::singleShot(0, [&] {
    QWidget* view = app.windows().viewOf(form);
    ASSERT_NE(view, nullptr);
    Settle();
    sawIt = view->isVisible();
    EXPECT_EQ(view->windowTitle(), "About ODRIN_DLL");
    EXPECT_EQ(child<QLabel>(view, "lblVersion")->text(), "Version 1.05");
    EXPECT_EQ(view->findChild<QLabel*>("picIcon"), nullptr);
    expectLegible(view, "statistics About");
    EXPECT_TRUE(view->grab().save(PictureFile("about-statistics.png")));
    QTest::mouseClick(child<QPushButton>(view, "cmdOK"), Qt::LeftButton);
  });
  // Should the click go astray, the test still ends.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { form.closeByUser(); });
  guard.start(20000);
  odrin::ODRINobj_GeneralRoutines().Get_Info();
  EXPECT_TRUE(guard.isActive()) << "closed by the guard, not by OK";
  EXPECT_TRUE(sawIt);
  EXPECT_FALSE(form.loaded());
}

TEST_F(LibraryWindowsOnScreen, SystemInfoButtonSaysSoWhenThereIsNoProgram) {
  evapotranspiration::PAVU_dll().get_info();
  AboutWindow& form = evapotranspiration::component::frmAbout();
  form.setSystemInformationFinder([] { return std::optional<std::filesystem::path>(); });
  QWidget* view = app.windows().viewOf(form);
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(child<QPushButton>(view, "cmdSysInfo"), Qt::LeftButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "System Information Is Unavailable At This Time");
  EXPECT_TRUE(view->isVisible());
  QTest::mouseClick(child<QPushButton>(view, "cmdOK"), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(form.loaded());
}

TEST_F(LibraryWindowsOnScreen, StatisticsSplashIsLegibleAndClosesByAClick) {
  odrin::ODRINobj_GeneralRoutines().Get_Splash();
  LibrarySplash& form = odrin::frmSplash();
  QWidget* view = app.windows().viewOf(form);
  ASSERT_NE(view, nullptr);
  Settle();
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->size(), QSize(500, 337));
  EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
  const QImage picture = view->grab().toImage();
  EXPECT_TRUE(picture.save(PictureFile("splash-statistics.png")));
  // Drawn, not blank: the artwork has more than a handful of colours.
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 7)
    for (int x = 0; x < picture.width(); x += 7) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 20);
  QTest::mouseClick(view, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(form.loaded());
}

TEST_F(LibraryWindowsOnScreen, StatisticsSplashClosesByItself) {
  odrin::ODRINobj_GeneralRoutines().Get_Splash();
  LibrarySplash& form = odrin::frmSplash();
  ASSERT_TRUE(form.visible());
  // Nine ticks of half a second each: well within the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.loaded(); }, 15000));
  EXPECT_EQ(form.ticks(), LibrarySplash::kClosingCount);
}

TEST_F(LibraryWindowsOnScreen, TheProgramLeavingClosesTheLibrarysWindows) {
  evapotranspiration::PAVU_dll().get_info();
  AboutWindow& form = evapotranspiration::component::frmAbout();
  ASSERT_TRUE(form.visible());
  platform::about::Host::remove();  // as the program does when it ends
  EXPECT_FALSE(form.visible());
  EXPECT_FALSE(form.loaded());
}
