#pragma once
// A message box that fits its screen however long its text. Qt sizes a box
// to its whole text and lays out every character of it: a text of 125,000
// lines made a box half a million pixels tall, its buttons far below the
// screen, after a minute of layout. The text is cut first to what the
// screen could show (as many lines as its height holds, each as long as the
// lines Qt gives a long text), ending in an ellipsis, and a word wider than
// the box may break; when Qt breaks what is left into more lines than fit
// (one long line), it is cut again in proportion to the room until the box
// fits. The model keeps the whole text.
#include <QMessageBox>
#include <string>

namespace qelm::app {

class ScreenMessageBox : public QMessageBox {
  Q_OBJECT
 public:
  explicit ScreenMessageBox(QWidget* parent = nullptr);
  // The model's text and title (UTF-8; a carriage return breaks a line); an
  // empty title is the application's.
  void setMessage(const std::string& text, const std::string& title);

  // The most characters of a text handed to Qt at first, the ellipsis
  // included.
  qsizetype most() const { return most_; }
  // The characters handed to Qt so far, every cut counted.
  qsizetype handed() const { return handed_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QRect freeArea() const;
  void hand(const QString& text);
  void fitScreen();

  QString shown_;
  qsizetype most_ = 0;
  qsizetype perLine_ = 0;
  qsizetype handed_ = 0;
};

}  // namespace qelm::app
