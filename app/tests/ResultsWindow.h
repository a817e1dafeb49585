#pragma once
// The sensitivity results window as the screen tests show it: the results of
// every growth factor by a method, and what of its keys and charts a user
// sees.
#include <gtest/gtest.h>

#include <QChartView>
#include <QGraphicsScene>
#include <QLabel>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "app/src/Application.h"
#include "app/tests/ChartTexts.h"
#include "app/tests/GuiTesting.h"
#include "main/sensitivity/GrowthParameters.h"

namespace qelm::app::testing {

// The indices of an analysis: factor i's first index `lowest + step * i`,
// its second `step / 2 * i`.
struct ResultsShape {
  const char* method;
  double lowest;
  double step;
};

// The set-up window on `shape.method` and the results window shown with the
// indices of every growth factor, named as the analysis names them; null
// when the window is not shown. `names` gets the factors' names.
inline QWidget* ShowResults(Application& app, const ResultsShape& shape, QStringList& names) {
  app.form().mnuSA.click();
  sensitivity::frmSAparamDistrib& setup = app.sensitivity().setup();
  const auto& methods = setup.cmbSensitivityMethod.items();
  setup.cmbSensitivityMethod.pick(
      static_cast<int>(std::find(methods.begin(), methods.end(), shape.method) - methods.begin()));
  if (setup.cmbSensitivityMethod.text() != shape.method) return nullptr;
  sensitivity::frmSAchart& results = app.sensitivity().results();
  results.load();
  results.ApplyMethod(shape.method, "");
  std::vector<sensitivity::FactorIndices> indices;
  names.clear();
  for (const sensitivity::GrowthParameter& p : sensitivity::growthParameters()) {
    const double i = static_cast<double>(indices.size());
    indices.push_back({p.caption, shape.lowest + shape.step * i, shape.step / 2 * i});
    names << QString::fromStdString(p.caption);
  }
  results.ShowIndices(shape.method, indices, platform::NumberFormat());
  app.windows().show(results, platform::Modality::Modeless);
  Settle();
  QWidget* view = app.windows().viewOf(results);
  return view && view->isVisible() ? view : nullptr;
}

// Whether all of a widget is in sight as the pages around it are scrolled
// now: shown, and clipped by no widget around it.
inline bool InSightAsScrolled(const QWidget& w) {
  if (!w.isVisible()) return false;
  for (const QWidget* up = w.parentWidget(); up; up = up->parentWidget())
    if (!up->rect().contains(QRect(w.mapTo(up, QPoint(0, 0)), w.size()))) return false;
  return true;
}

// Whether the user sees all of a widget once the pages around it are
// scrolled to it (at once when no scroll bar shows).
inline bool WholeInSight(QWidget& w) {
  for (QWidget* up = w.parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(&w, 0, 0);
  Settle();
  return InSightAsScrolled(w);
}

// The names a chart's key shows, each checked to be laid out whole and in
// sight by `inSight`.
template <typename InSight>
QStringList KeyNames(QWidget& key, InSight inSight) {
  QStringList names;
  for (QLabel* name : key.findChildren<QLabel*>())
    if (!name->text().isEmpty()) {
      EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text())) << name->text().toStdString();
      EXPECT_TRUE(inSight(*name)) << name->text().toStdString();
      names << name->text();
    }
  return names;
}

// Whether any text a chart draws was shortened (Qt's "..." or an ellipsis).
inline bool AnyTextCut(QChartView& view) {
  const QString texts = DrawnTexts(*view.scene()).join('|');
  return texts.contains("...") || texts.contains(QChar(0x2026));
}

}  // namespace qelm::app::testing
