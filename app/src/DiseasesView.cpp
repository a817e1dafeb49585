/*
 * Lays out the diseases window: a frame holding the variety label and combo box, with a row of
 * three option buttons under them, and the save and exit buttons right-aligned below the frame.
 */
#include "app/src/DiseasesView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/src/Bindings.h"

namespace qelm::app {

// The callback handed to WindowView passes a close by the user on to the form's closeByUser.
DiseasesView::DiseasesView(window::frmAdversities& form) : WindowView(form, [f = &form] { f->closeByUser(); }) {
  auto* outer = new QVBoxLayout(this);
  QGroupBox* frame1 = frame(form.Frame1);
  auto* inside = new QVBoxLayout(frame1);
  auto* first = new QHBoxLayout;
  QLabel* variety = label(form.Label1);
  QComboBox* box = comboBox(form.cmbRiceVariety);
  box->setMinimumWidth(240);
  box->setMaxVisibleItems(20);
  // The label's buddy lets its mnemonic move the focus to the combo box.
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
  // Tab order runs from the variety box through the three options to save, then exit.
  setTabOrder(box, options[0]);
  setTabOrder(options[0], options[1]);
  setTabOrder(options[1], options[2]);
  setTabOrder(options[2], save);
  setTabOrder(save, exit);
  setMinimumWidth(460);
}

}  // namespace qelm::app
