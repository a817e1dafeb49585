/*
 * Fills a window with a GridView on the leaf-area grid; its callback calls the form's closeByUser.
 */
#include "app/src/LaiTableView.h"

#include <QVBoxLayout>

#include "app/src/GridView.h"

namespace qelm::app {

LaiTableView::LaiTableView(window::frmLAIexo& form) : WindowView(form, [f = &form] { f->closeByUser(); }) {
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new GridView(form.sprLAIexo));
  setMinimumSize(280, 360);
}

}  // namespace qelm::app
