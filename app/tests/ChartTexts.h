#pragma once
// The texts a chart view draws (tick labels, axis titles, the chart's title),
// as a reader sees them: rich text on one line.
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QStringList>

namespace qelm::app::testing {

inline QStringList DrawnTexts(const QGraphicsScene& scene) {
  QStringList texts;
  for (QGraphicsItem* item : scene.items())
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
      const QString shown = text->toPlainText().simplified();
      if (!shown.isEmpty()) texts << shown;
    }
  return texts;
}

// The drawn texts that are numbers: the tick labels.
inline QStringList NumberTexts(const QStringList& texts) {
  QStringList numbers;
  for (const QString& t : texts)
    if (t.front().isDigit() || t.front() == '-') numbers << t;
  return numbers;
}

}  // namespace qelm::app::testing
