#include "app/src/DiseasesView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/src/Bindings.h"
#include "app/src/QtServices.h"

namespace qelm::app {

DiseasesView::DiseasesView(window::frmAdversities& form) : form_(form) {
  setObjectName("frmAdversities");
  setAttribute(Qt::WA_DeleteOnClose, false);
  follow(this, form_, [this] { setWindowTitle(toQt(form_.caption())); });
  auto* outer = new QVBoxLayout(this);
  QGroupBox* frame1 = frame(form.Frame1);
  auto* inside = new QVBoxLayout(frame1);
  auto* first = new QHBoxLayout;
  QLabel* variety = label(form.Label1);
  QComboBox* box = comboBox(form.cmbRiceVariety);
  box->setMinimumWidth(240);
  box->setMaxVisibleItems(20);
  variety->setBuddy(box);
  first->addWidget(variety);
  first->addWidget(box, 1);
  inside->addLayout(first);
  auto* second = new QHBoxLayout;
  QWidget* options[3];
  for (int i = 0; i < 3; ++i) second->addWidget(options[i] = optionButton(form.Option1(i)));
  inside->addLayout(second);
  outer->addWidget(frame1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QWidget* save = button(form.cmdSaveDeseases);
  QWidget* exit = button(form.cmdExit);
  buttons->addWidget(save);
  buttons->addWidget(exit);
  outer->addLayout(buttons);
  setTabOrder(box, options[0]);
  setTabOrder(options[0], options[1]);
  setTabOrder(options[1], options[2]);
  setTabOrder(options[2], save);
  setTabOrder(save, exit);
  setMinimumWidth(460);
}

void DiseasesView::closeEvent(QCloseEvent* event) {
  // The title-bar button closes the window as "Exit" does; the window
  // manager then removes this view.
  if (form_.loaded()) {
    event->ignore();
    form_.closeByUser();
    return;
  }
  event->accept();
}

}  // namespace qelm::app
