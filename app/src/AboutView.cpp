/*
 * Builds the Qt view of the About window model. A text column (optional logo, enlarged bold title,
 * version, description) sits beside the Help button, and below a separator the disclaimer sits
 * beside OK and System Info, followed by an optional link. Labels and buttons are made by binding
 * helpers tied to their models, and the whole layout fixes the window's size. showEvent centres
 * the window when the model asks, and key presses are routed to the model's buttons.
 */
#include "app/src/AboutView.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/src/Bindings.h"
#include "app/src/LibraryArtwork.h"
#include "app/src/QtServices.h"
#include "app/src/ScreenFit.h"

namespace qelm::app {

namespace {

// Wide enough for the longest title on two lines and the credits.
constexpr int kTextColumnWidth = 330;
constexpr int kButtonWidth = 120;
const QSize kLogoSize(200, 50);

// A fixed width makes word wrap break at 330 points, so long texts grow downward and not sideways.
QLabel* wrapped(platform::Label& model) {
  QLabel* l = label(model);
  l->setWordWrap(true);
  l->setFixedWidth(kTextColumnWidth);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

// The picture and the link are laid out only when the library has them.
QLabel* picture(platform::PictureBox& model) {
  auto* l = new QLabel;
  l->setObjectName(QString::fromStdString(model.name()));
  l->setPixmap(libraryPicture(model.picture(), kLogoSize));
  l->setFixedSize(kLogoSize);
  return l;
}

QLabel* hyperlink(platform::about::HyperlinkLabel& model) {
  auto* l = new QLabel;
  l->setObjectName(QString::fromStdString(model.name()));
  l->setTextFormat(Qt::RichText);
  l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  l->setOpenExternalLinks(true);
  l->setAlignment(Qt::AlignCenter);
  // Both target and caption are HTML-escaped, so a quote or "<" in them cannot break the anchor
  // markup.
  follow(l, model, [l, &model] {
    l->setText(QString("<a href=\"%1\">%2</a>")
                   .arg(QString::fromStdString(model.target()).toHtmlEscaped(), toQt(model.caption()).toHtmlEscaped()));
  });
  return l;
}

// The engraved line above the buttons.
QFrame* separator() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QPushButton* sizedButton(platform::Button& model) {
  QPushButton* b = button(model);
  b->setMinimumWidth(kButtonWidth);
  return b;
}

}  // namespace

AboutView::AboutView(platform::about::AboutWindow& form)
    : WindowView(form, [f = &form] { f->closeByUser(); }), form_(form) {
  // The flags leave only a title and a close button, with no minimize or maximize buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  auto* texts = new QVBoxLayout;
  if (form.picIcon.visible()) texts->addWidget(picture(form.picIcon));
  QLabel* title = wrapped(form.lblTitle);
  QFont big = title->font();
  // For example, a 9-point font becomes 10.8 points.
  big.setPointSizeF(big.pointSizeF() * 1.2);
  big.setBold(true);
  title->setFont(big);
  texts->addWidget(title);
  texts->addSpacing(6);
  texts->addWidget(wrapped(form.lblVersion));
  texts->addSpacing(4);
  texts->addWidget(wrapped(form.lblDescription));
  // The stretch keeps the texts at the top when the Help column is taller.
  texts->addStretch();

  QPushButton* help = sizedButton(form.cmdHelp);
  auto* top = new QHBoxLayout;
  top->addLayout(texts);
  top->addSpacing(12);
  auto* helpColumn = new QVBoxLayout;
  helpColumn->addWidget(help);
  helpColumn->addStretch();
  top->addLayout(helpColumn);

  QPushButton* ok = sizedButton(form.cmdOK);
  QPushButton* sysInfo = sizedButton(form.cmdSysInfo);
  // Default, so that the style draws OK as the button Enter presses.
  ok->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(wrapped(form.lblDisclaimer), 0, Qt::AlignTop);
  bottom->addSpacing(12);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(sysInfo);
  buttons->addStretch();
  bottom->addLayout(buttons);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 12, 16, 12);
  outer->addLayout(top);
  outer->addSpacing(6);
  outer->addWidget(separator());
  outer->addSpacing(6);
  outer->addLayout(bottom);
  if (form.LindorTxt1.visible()) outer->addWidget(hyperlink(form.LindorTxt1));
  // With SetFixedSize the window takes exactly the layout's size hint and cannot be resized.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // OK comes first in the tab order.
  setTabOrder(ok, sysInfo);
  // The tab order runs OK, System Info, Help, even though Help comes earlier in the layout.
  setTabOrder(sysInfo, help);
  ok->setFocus();
}

void AboutView::showEvent(QShowEvent* event) {
  WindowView::showEvent(event);
  // Centring is skipped when the model does not ask for it, and for a minimized or maximized
  // window.
  if (!form_.centred() || isMinimized() || isMaximized()) return;
  centreOnScreen(*this);
}

// Enter presses the button that has the focus, else OK; Esc presses OK.
void AboutView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      form_.cmdOK.click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Only a focused button inside this view counts. Focus anywhere else falls back to OK.
      if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()); focused && isAncestorOf(focused))
        focused->click();
      else
        form_.cmdOK.click();
      return;
    default:
      // Other keys keep the base view's handling.
      WindowView::keyPressEvent(event);
  }
}

}  // namespace qelm::app
