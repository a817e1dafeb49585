#include "app/src/ScreenMessageBox.h"

#include <QFontMetrics>
#include <algorithm>

#include "app/src/QtServices.h"
#include "app/src/ScreenFit.h"
#include "app/src/ShownText.h"
#include "platform/services/Services.h"

namespace qelm::app {

namespace {

// A cut keeps this share of what the room allows: the icon, the buttons and
// the margins take room of their own, so a cut in proportion is a little
// long.
constexpr double kShareKept = 0.8;
// The most pixels Qt gives a long text's lines unless a word needs more.
constexpr int kWidestLongText = 500;
constexpr char16_t kZeroWidthSpace = u'\u200B';
constexpr qsizetype kShortestRun = 8;

// Qt's box breaks lines only where a word may break: a word wider than
// `widest` pixels would run past the box's edge, cut off. Such a word gets a
// break opportunity, an invisible zero-width space, after every `run`
// characters; other words stay as they are, to be copied as they are.
QString breakableWords(const QString& text, const QFontMetrics& metrics, int widest, qsizetype run) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype end = i;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const QStringView word = QStringView(text).sliced(i, end - i);
    if (word.size() > run && metrics.horizontalAdvance(word.toString()) > widest) {
      for (qsizetype k = 0; k < word.size(); ++k) {
        if (k > 0 && k % run == 0 && !word[k].isLowSurrogate()) out += QChar(kZeroWidthSpace);
        out += word[k];
      }
    } else {
      out += word;
    }
    for (; end < text.size() && text[end].isSpace(); ++end) out += text[end];
    i = end;
  }
  return out;
}

}  // namespace

ScreenMessageBox::ScreenMessageBox(QWidget* parent) : QMessageBox(parent) {
  // The models' texts are plain: a text that looks like markup (a file
  // named "<b>.csv") is shown as it is written.
  setTextFormat(Qt::PlainText);
  // A selectable text is laid out as a document, which Qt breaks anywhere
  // when a word is wider than the box; drawn as a plain label, a long word
  // runs past the box's edge.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QRect ScreenMessageBox::freeArea() const { return freeScreenArea(*this); }

void ScreenMessageBox::hand(const QString& text) {
  shown_ = text;
  handed_ += text.size();
  setText(text);
}

void ScreenMessageBox::setMessage(const std::string& text, const std::string& title) {
  ensurePolished();  // the style may lend the box its font
  const QRect free = freeArea();
  const QFontMetrics metrics(font());
  const qsizetype lines = std::max(1, free.height() / std::max(1, metrics.lineSpacing()));
  // Qt makes a box for a long text at most half its screen and 500 pixels
  // wide unless a word needs more, and hardly a character is narrower than
  // half the font's average. Qt's layout costs about 20 microseconds a
  // character, so what it is handed matters.
  const int textWidth = std::min(free.width() / 2, kWidestLongText);
  perLine_ = std::max<qsizetype>(1, 2 * textWidth / std::max(1, metrics.averageCharWidth()));
  most_ = lines * perLine_;
  setWindowTitle(shownHead(title.empty() ? platform::kApplicationTitle : title, perLine_));
  QString shown = shownHead(text, most_);
  // Lines beyond the screen's height are not shown either.
  qsizetype end = -1;
  for (qsizetype n = 0; n < lines; ++n)
    if ((end = shown.indexOf(QChar('\n'), end + 1)) < 0) break;
  if (end >= 0) shown = cutWithEllipsis(shown, end);
  // A word of two thirds of that width fits beside the icon; so do pieces of
  // that many of the font's widest characters.
  const int widest = textWidth * 2 / 3;
  const qsizetype run = std::max(kShortestRun, qsizetype{widest / std::max(1, metrics.maxWidth())});
  hand(breakableWords(shown, metrics, widest, run));
}

void ScreenMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // Qt sizes the box to its text and places it
  fitScreen();
}

void ScreenMessageBox::fitScreen() {
  const QRect free = freeArea();
  // The frame's size, title bar included, once the window system gave it one.
  const auto tall = [&] { return frameGeometry().height() > free.height(); };
  const auto wide = [&] { return frameGeometry().width() > free.width(); };
  if (!tall() && !wide()) return;
  // Each cut is shorter than the one before, so the loop ends; Qt sizes the
  // box again as the text is set.
  while (tall() && shown_.size() > 1) {
    const double room = static_cast<double>(free.height()) / frameGeometry().height();
    auto keep =
        std::min(static_cast<qsizetype>(static_cast<double>(shown_.size()) * room * kShareKept), shown_.size() - 2);
    // At the end of a line when one ends in what is kept.
    if (const qsizetype lineEnd = shown_.lastIndexOf(QChar('\n'), keep); lineEnd > 0) keep = lineEnd;
    hand(cutWithEllipsis(shown_, keep));
  }
  if (tall() || wide()) setFixedSize(size().boundedTo(free.size() - (frameGeometry().size() - size())));
  // Placed again for its new size: over its parent when it has one, within
  // the free area.
  const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
  QRect placed(QPoint(0, 0), frameGeometry().size().boundedTo(free.size()));
  placed.moveCenter(over ? over->frameGeometry().center() : free.center());
  placed.moveLeft(std::clamp(placed.left(), free.left(), free.right() - placed.width() + 1));
  placed.moveTop(std::clamp(placed.top(), free.top(), free.bottom() - placed.height() + 1));
  move(placed.topLeft());
}

}  // namespace qelm::app
