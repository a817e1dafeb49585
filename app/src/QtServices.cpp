/*
 * Puts the platform's window services on Qt. Message boxes go through ScreenMessageBox, input and
 * file dialogs through Qt's own, with the platform's "|"-separated file filter turned into Qt's
 * form first. The busy pointer uses Qt's override cursor, set once per busy span. The window
 * manager makes a view for a window model from the factory registered under the model's name,
 * keeps one view per model while it is shown, and holds closed views until deleteClosedViews or
 * the event loop deletes them.
 */
#include "app/src/QtServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "app/src/ScreenMessageBox.h"

namespace qelm::app {

using namespace qelm::platform;

QString toQt(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QChar('\r'), QChar('\n'));
  return s;
}

namespace {

// An empty title falls back to the application's own title.
QString titleOf(const std::string& title) { return toQt(title.empty() ? kApplicationTitle : title); }

// QApplication::activeWindow is null when no window of the program is active, and the dialog then
// has no parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// "Description (*.a;*.b)|*.a;*.b|..." into Qt's "Description (*.a *.b);;...".
QString qtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  // Parts are taken two at a time, a description and its patterns; a last description with no
  // patterns after it is dropped. For example, "Workbooks (*.xlsx)|*.xlsx|All (*.*)|*.*" gives
  // "Workbooks (*.xlsx);;All (*.*)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const int paren = description.indexOf('(');
    // Only a parenthesis after some text is cut, so a description that begins with "(" is kept
    // whole.
    if (paren > 0) description = description.left(paren).trimmed();
    QString patterns = parts[i + 1];
    // Qt separates the patterns of one filter with spaces.
    patterns.replace(';', ' ');
    out << description + " (" + patterns + ")";
  }
  return out.join(";;");
}

}  // namespace

MsgResult QtDialogs::message(const MessageRequest& request) {
  ScreenMessageBox box(dialogParent());
  box.setMessage(request.text, request.title);
  // MsgIcon::None leaves the box without an icon.
  switch (request.icon) {
    case MsgIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case MsgIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MsgIcon::None:
      break;
  }
  switch (request.buttons) {
    case MsgButtons::OK:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MsgButtons::OKCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      // Esc answers Cancel in the boxes that have a Cancel button.
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MsgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MsgResult::OK;
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    // An OK-only box therefore answers OK however it is dismissed.
    default:  // Cancel, Esc or the close button
      return request.buttons == MsgButtons::OK ? MsgResult::OK : MsgResult::Cancel;
  }
}

InputAnswer QtDialogs::input(const InputRequest& request) {
  bool ok = false;
  const QString text = QInputDialog::getText(dialogParent(), titleOf(request.title), toQt(request.prompt),
                                             QLineEdit::Normal, toQt(request.defaultAnswer), &ok);
  // A cancelled dialog gives true and an empty text; an accepted one gives false and the text as
  // typed, which may be empty.
  if (!ok) return {true, {}};
  return {false, text.toStdString()};
}

FileAnswer QtDialogs::file(const FileRequest& request) {
  // A pattern such as "*.xlsx" is no name to propose; a bare name is proposed
  // in the folder the dialog starts in.
  QString proposed = request.fileName.find('*') == std::string::npos ? toQt(request.fileName) : QString();
  // An empty or relative proposal is put in the folder: with folder "/data", "run.xlsx" becomes
  // "/data/run.xlsx" and "*.xlsx" becomes "/data". An absolute name ignores the folder.
  if (!request.folder.empty() && QFileInfo(proposed).isRelative())
    proposed = proposed.isEmpty() ? toQt(request.folder) : QDir(toQt(request.folder)).filePath(proposed);
  const QString title = toQt(request.title);
  const QString filter = qtFilter(request.filter);
  QString chosen;
  if (request.kind == FileDialogKind::Open)
    chosen = QFileDialog::getOpenFileName(dialogParent(), title, proposed, filter);
  else  // the command asks itself before replacing a file
    chosen = QFileDialog::getSaveFileName(dialogParent(), title, proposed, filter, nullptr,
                                          QFileDialog::DontConfirmOverwrite);
  // Qt returns an empty name when the dialog is cancelled.
  if (chosen.isEmpty()) return {true, {}};
  return {false, chosen.toStdString()};
}

void QtBusyCursor::setBusy(bool busy) {
  // Qt stacks override cursors and each set needs its own restore, so only a change of state
  // touches the stack.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The set and the restore are paired through this object's life.
BusyPointer::BusyPointer(bool busy) : busy_(busy) {
  if (busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void QtEventLoop::yield() { QApplication::processEvents(); }

void QtWindowManager::show(Window& window, Modality modality) {
  // operator[] adds an empty entry for a model shown for the first time, and a QPointer becomes
  // null when its view is deleted elsewhere: in both cases a new view is made.
  QPointer<QWidget>& view = views_[&window];
  if (!view) {
    const auto it = factories_.find(window.name());
    if (it == factories_.end()) return;
    view = it->second(window);
  }
  window.setVisible(true);
  view->show();
  view->raise();
  view->activateWindow();
  if (modality == Modality::Modal) {
    // Wait until the window is closed. Closing erases the window's entry, so
    // the wait watches a pointer of its own.
    const QPointer<QWidget> shown = view;
    while (shown && shown->isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void QtWindowManager::close(Window& window) {
  window.setVisible(false);
  const auto it = views_.find(&window);
  if (it == views_.end()) return;
  if (QWidget* view = it->second) {
    view->hide();
    view->deleteLater();
    // Pointers to views that the event loop has already deleted are dropped, so the list does not
    // grow.
    std::erase_if(closed_, [](const QPointer<QWidget>& v) { return v.isNull(); });
    closed_.emplace_back(view);
  }
  // With the entry gone, the next show makes a new view.
  views_.erase(it);
}

void QtWindowManager::deleteClosedViews() {
  // A view already deleted gives a null pointer here, and deleting null does nothing.
  for (const QPointer<QWidget>& view : closed_) delete view.data();
  closed_.clear();
}

QWidget* QtWindowManager::viewOf(const Window& window) const {
  const auto it = views_.find(&window);
  return it == views_.end() ? nullptr : it->second.data();
}

}  // namespace qelm::app
