// A client that runs a Qt application of its own and lends the libraries no
// window services: the libraries' own renderer shows their windows on that
// application's thread, driven by the client's event loop. A modal window
// runs the client's events until it is closed. Pictures of the windows go
// to the test's folder (QELM_WORKDIR/screenshots).
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/tests/GuiTesting.h"
#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/component/frmAbout.h"
#include "platform/about/Host.h"
#include "statistics/core/about/LibraryWindows.h"
#include "statistics/core/about/ODRINobj_GeneralRoutines.h"

using namespace qelm;
using qelm::app::testing::EnsureApplication;
using qelm::app::testing::PictureFile;
using qelm::app::testing::Settle;

namespace {

// The window on screen whose title begins with `caption`.
QWidget* shownWindow(const QString& caption) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == "frmAbout" && w->windowTitle().startsWith(caption)) return w;
  return nullptr;
}

void letDeletedViewsGo() {
  Settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ClientsOwnApplication : public ::testing::Test {
 protected:
  ClientsOwnApplication() {
    EnsureApplication();
    EXPECT_EQ(platform::about::Host::services(), nullptr) << "no host lends its services";
  }
};

}  // namespace

TEST_F(ClientsOwnApplication, GetInfoShowsTheEvapotranspirationAboutWindowAndReturnsAtOnce) {
  evapotranspiration::PAVU_dll().get_info();
  platform::about::AboutWindow& model = evapotranspiration::component::frmAbout();
  EXPECT_TRUE(model.visible());
  Settle();
  const QPointer<QWidget> view = shownWindow("About ZE_ZAV");
  ASSERT_TRUE(view) << "get_info returned without its window on screen";
  EXPECT_EQ(view->windowModality(), Qt::NonModal);
  view->grab().save(PictureFile("own-application-PAVU_dll-frmAbout.png"));
  model.cmdOK.click();
  letDeletedViewsGo();
  EXPECT_FALSE(model.loaded());
  EXPECT_TRUE(view.isNull()) << "OK closes the window";
}

TEST_F(ClientsOwnApplication, GetInfoRunsTheClientsEventsUntilTheStatisticsAboutWindowIsClosed) {
  bool shownModal = false;
  bool closedByUser = false;
  // The user, while Get_Info waits, looks at the window and presses OK.
  QTimer::singleShot(0, [&] {
    QWidget* view = shownWindow("About ODRIN_DLL");
    ASSERT_TRUE(view);
    shownModal = view->windowModality() == Qt::ApplicationModal;
    view->grab().save(PictureFile("own-application-ODRIN_DLL-frmAbout.png"));
    odrin::frmAbout().cmdOK.click();
    closedByUser = true;
  });
  odrin::ODRINobj_GeneralRoutines().Get_Info();
  EXPECT_TRUE(closedByUser) << "Get_Info returned before its window was closed";
  EXPECT_TRUE(shownModal);
  EXPECT_FALSE(odrin::frmAbout().loaded());
  letDeletedViewsGo();
  EXPECT_EQ(shownWindow("About ODRIN_DLL"), nullptr);
}

TEST_F(ClientsOwnApplication, AWindowShownModelessTurnsModalWhileGetInfoWaitsForIt) {
  odrin::frmAbout().showWindow(platform::Modality::Modeless);
  Settle();
  const QPointer<QWidget> modeless = shownWindow("About ODRIN_DLL");
  ASSERT_TRUE(modeless);
  EXPECT_EQ(modeless->windowModality(), Qt::NonModal);
  bool shownModal = false;
  bool closedByUser = false;
  QTimer::singleShot(0, [&] {
    QWidget* view = shownWindow("About ODRIN_DLL");
    ASSERT_TRUE(view);
    EXPECT_EQ(view, modeless.data()) << "the view on screen is shown again";
    shownModal = view->windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == view;
    odrin::frmAbout().cmdOK.click();
    closedByUser = true;
  });
  odrin::ODRINobj_GeneralRoutines().Get_Info();
  EXPECT_TRUE(closedByUser) << "Get_Info returned before its window was closed";
  EXPECT_TRUE(shownModal) << "the window Get_Info waits for is modal";
  EXPECT_FALSE(odrin::frmAbout().loaded());
  letDeletedViewsGo();
  EXPECT_EQ(shownWindow("About ODRIN_DLL"), nullptr);
}
