#pragma once
// A chart model drawn with Qt Charts: one series per data column, legends,
// lines or markers, a secondary value axis; saved as PNG or SVG from its
// context menu.
#include <QChartView>
#include <QFont>
#include <QString>
#include <optional>
#include <string>

#include "platform/chart/Chart.h"
#include "platform/chart/ChartPicture.h"
#include "platform/services/Services.h"

namespace qelm::app {

// The chart writes its numbers (the axes' ticks) by the window's number
// rules: the user's decimal separator, no grouping.
void UseNumberFormat(QChart& chart, const platform::NumberFormat& numbers);
// An axis's tick labels, shown or hidden. Hidden ones keep their room, in no
// colour: Qt cuts the title of an axis without labels to "..." (it leaves
// room for labels under the title all the same).
void ShowTickLabels(QAbstractAxis& axis, bool visible);

// The texts of a chart as they are handed to Qt. Qt Charts shortens a text
// that does not fit by building every shorter form of it at once, so its
// cost grows with the square of the text's length (gigabytes for a title of
// 64,000 characters). Each text is cut first, ending in an ellipsis, to the
// most a picture of the view could show: two lines along the longer side of
// the view or of its screen, whichever is larger, of the narrowest character
// of the chart's smallest font. The model keeps the whole text.
class ChartTexts {
 public:
  ChartTexts() = default;
  ChartTexts(const QWidget& view, const QChart& chart);
  // The text to hand to Qt.
  QString operator()(const std::string& text);
  // The characters of one text handed to Qt at most, the ellipsis included
  // (markup added to it aside).
  qsizetype most() const { return most_; }
  // Whether a text was cut that a view of `size` could show more of (a
  // rebuild then cuts it longer).
  bool outgrownBy(const QSize& size) const;

 private:
  qsizetype most_ = 0;
  double narrowest_ = 1;  // pixels
  bool cut_ = false;
};

// An axis title longer than a short line (rich text, escaped) broken after
// the separator `after` (a blank, or a mark and a blank) nearest its middle;
// as it was when it has none.
QString TitleOnTwoLines(const std::string& title, ChartTexts& texts, QStringView after);

// A title (plain text) as rich text broken at its blanks into lines that
// each take at most `width` pixels in `font`; a word longer than that keeps a
// line of its own.
QString TitleWithin(const QString& title, const QFont& font, int width);

// A chart view drawn as a picture in memory, as the view shows it now (SVG
// titled `title`); none when it could not be drawn.
std::optional<std::string> DrawChartPicture(QGraphicsView& view, platform::PictureFormat format,
                                            const std::string& title);

class ChartView : public QChartView {
  Q_OBJECT
 public:
  // With dialogs, the view's context menu offers "Save chart as picture...".
  explicit ChartView(platform::Chart& chart, platform::Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
  // Writes the chart as a picture, ".png" or ".svg" by the name's end
  // (platform/chart/ChartPicture.h: any other name is refused, and a file is
  // replaced only by a whole picture); why not in `problem` when given.
  bool savePicture(const QString& fileName, std::string* problem = nullptr);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();
  platform::PictureDrawing drawing();
  platform::Chart& chart_;
  platform::Dialogs* dialogs_;
  ChartTexts texts_;
  bool pending_ = false;
};

}  // namespace qelm::app
