/*
 * Shows the library windows through the base window manager, with views for the About window and
 * the splash registered by window name. show() turns the requested modality into a Qt modality
 * held in next_, which the registered factories read when they create a view. It then always shows
 * through the base as modeless, so showing never waits. After a view is shown, two environment
 * settings read once at construction can save a picture of it and then close it as a user would.
 * discard() closes a window and deletes its view at once.
 */
#include "app/renderer/RendererWindows.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "app/src/AboutView.h"
#include "app/src/LibrarySplashView.h"
#include "platform/about/AboutWindow.h"
#include "platform/about/LibrarySplash.h"

namespace qelm::app::renderer {

using platform::about::AboutWindow;
using platform::about::LibrarySplash;

namespace {

// A library window's view, modal to the renderer's other windows or not.
template <class View, class Model>
QWidget* libraryView(platform::Window& window, Qt::WindowModality modality) {
  // The factory is registered under this model's window name, so the downcast relies on that
  // pairing.
  auto* view = new View(static_cast<Model&>(window));
  view->setWindowModality(modality);
  return view;
}

}  // namespace

RendererWindows::RendererWindows()
    : snapshots_(qEnvironmentVariable("QELM_ABOUT_SNAPSHOTS")),
      closeShown_(qEnvironmentVariable("QELM_ABOUT_CLOSE_SHOWN") == "1") {
  // These lambdas read next_ when the view is made, so show() must set it before the base shows
  // the window.
  registerView(AboutWindow::kWindowName,
               [this](platform::Window& w) { return libraryView<AboutView, AboutWindow>(w, next_); });
  registerView(LibrarySplash::kWindowName,
               [this](platform::Window& w) { return libraryView<LibrarySplashView, LibrarySplash>(w, next_); });
}

void RendererWindows::show(platform::Window& window, platform::Modality modality) {
  next_ = modality == platform::Modality::Modal ? Qt::ApplicationModal : Qt::NonModal;
  // A view on screen in the other modality takes this one: the toolkit
  // changes a window's modality only while it is hidden.
  if (QWidget* view = viewOf(window); view && view->windowModality() != next_) {
    // The view is hidden first because the toolkit changes a window's modality only while the
    // window is hidden.
    view->hide();
    view->setWindowModality(next_);
  }
  // Modeless is passed so the base manager never blocks. Modality lives only in the view's Qt
  // setting.
  QtWindowManager::show(window, platform::Modality::Modeless);
  if (viewOf(window)) afterShowing(window);
}

void RendererWindows::discard(platform::Window& window) {
  // The view is fetched before close() so that it can then be deleted immediately rather than
  // later.
  QWidget* view = viewOf(window);
  close(window);
  delete view;
}

void RendererWindows::afterShowing(platform::Window& window) {
  if (snapshots_.isEmpty() && !closeShown_) return;
  // Once the events that lay the window out and draw it have run.
  QTimer::singleShot(0, viewOf(window), [this, &window, view = QPointer<QWidget>(viewOf(window))] {
    if (!view) return;
    if (!snapshots_.isEmpty()) {
      const auto* library = dynamic_cast<const platform::about::LibraryWindow*>(&window);
      // For a library window, the name is prefixed with its library, so "lib" and "About" give
      // "lib-About.png"; other windows use their own name alone.
      const QString name =
          QString::fromStdString((library ? library->libraryName() + "-" : std::string()) + window.name());
      QDir().mkpath(snapshots_);
      view->grab().save(QDir(snapshots_).filePath(name + ".png"));
      // The offscreen platform has no real screen to grab, so only the view itself is saved there.
      if (QGuiApplication::platformName() != "offscreen")
        if (QScreen* screen = view->screen())
          screen->grabWindow(0).save(QDir(snapshots_).filePath(name + "-screen.png"));
    }
    if (!closeShown_) return;
    if (auto* about = dynamic_cast<AboutWindow*>(&window))
      about->cmdOK.click();
    else if (auto* splash = dynamic_cast<LibrarySplash*>(&window))
      splash->Form_Click();
  });
}

}  // namespace qelm::app::renderer
