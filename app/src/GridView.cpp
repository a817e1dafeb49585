/*
 * Shows a Grid in a QTableView. The grid numbers cells from 1, with row 0 and column 0 holding the
 * titles, and GridTableModel maps them to Qt's zero-based model. A delegate paints and presses
 * button cells, and an event filter paints the corner with cell (0, 0). A structural change resets
 * the model and emits layoutNeeded; the view then recomputes column widths and header sizes and
 * scrolls to a newly requested row. A change to a single cell updates only that cell or header
 * section.
 */
#include "app/src/GridView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "app/src/QtServices.h"

namespace qelm::app {

using namespace qelm::platform;

GridTableModel::GridTableModel(Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
  // Any change to the grid's structure resets the whole model and then asks the view for a new
  // layout. Both subscription ids are kept so that the destructor can drop them.
  structureId_ = grid_.subscribe([this] {
    beginResetModel();
    endResetModel();
    emit layoutNeeded();
  });
  cellsId_ = grid_.subscribeCells([this](int col, int row) {
    // Cell (3, 0) is a column title and changes horizontal header section 2. Cell (0, 0) is sent
    // as section 0 of the horizontal header, because std::max keeps it from -1.
    if (row == 0 || col == 0) {
      emit headerDataChanged(row == 0 ? Qt::Horizontal : Qt::Vertical, std::max(0, (row == 0 ? col : row) - 1),
                             std::max(0, (row == 0 ? col : row) - 1));
      return;
    }
    // Cells beyond the grid's current size are ignored; index() would give an invalid index for
    // them.
    if (row > rowCount() || col > columnCount()) return;
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
  });
}

GridTableModel::~GridTableModel() {
  grid_.unsubscribe(structureId_);
  grid_.unsubscribeCells(cellsId_);
}

// A table model has no children, so only the invalid root has rows and columns.
int GridTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.maxRows(); }
int GridTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.maxCols(); }

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
  const int col = index.column() + 1, row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Button cells show no text of their own; the delegate reads their caption through
      // Qt::UserRole instead.
      if (grid_.cellType(col, row) == CellType::Button) return {};
      return toQt(grid_.text(col, row));
    case Qt::BackgroundRole:
      // A cell with no colour or font size of its own returns an empty QVariant, so the view's
      // defaults apply.
      if (const auto c = grid_.backColor(col, row)) return QColor(c->r, c->g, c->b);
      return {};
    case Qt::FontRole:
      if (const auto size = grid_.fontSize(col, row)) {
        QFont f = QApplication::font();
        f.setPointSizeF(*size);
        return f;
      }
      return {};
    case Qt::TextAlignmentRole: {
      // Cells for which the grid gives a numeric value are right-aligned, and all others are
      // left-aligned.
      const bool number = grid_.value(col, row).has_value();
      return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::UserRole:
      return toQt(grid_.buttonCaption(col, row));
    default:
      return {};
  }
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  // The edited value is handed to the grid as text, and every EditRole edit reports success.
  grid_.setText(index.column() + 1, index.row() + 1, value.toString().toStdString());
  return true;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    const std::string t = grid_.text(section + 1, 0);
    if (!t.empty()) return toQt(t);
    // Column letters, as a spreadsheet names them.
    QString letters;
    // Section 27 gives n = 28: (28 - 1) % 26 is 1, giving 'B', then n = 1 gives 'A', so the result
    // is "AB". Section 25 gives "Z".
    for (int n = section + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar('A' + (n - 1) % 26));
    return letters;
  }
  const std::string t = grid_.text(0, section + 1);
  // Rows without a title of their own are numbered from 1.
  return t.empty() ? QString::number(section + 1) : toQt(t);
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Button cells are never editable, so AllEditTriggers opens no editor on them.
  if (grid_.cellType(index.column() + 1, index.row() + 1) != CellType::Button) f |= Qt::ItemIsEditable;
  return f;
}

namespace {

// Paints push-button cells and presses them on a click.
class ButtonCellDelegate : public QStyledItemDelegate {
 public:
  ButtonCellDelegate(Grid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (grid_.cellType(index.column() + 1, index.row() + 1) != CellType::Button) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionButton b;
    b.rect = option.rect.adjusted(1, 1, -1, -1);
    b.text = index.data(Qt::UserRole).toString();
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter);
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // A button cell reacts on mouse release and consumes the event; all other events get the
    // default handling, which may start editing.
    if (event->type() == QEvent::MouseButtonRelease &&
        grid_.cellType(index.column() + 1, index.row() + 1) == CellType::Button) {
      grid_.clickButton(index.column() + 1, index.row() + 1);
      return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }

 private:
  Grid& grid_;
};

// The corner above the row headers shows the text of cell (0, 0).
class CornerPainter : public QObject {
 public:
  CornerPainter(Grid& grid, QAbstractButton* corner) : QObject(corner), grid_(grid), corner_(corner) {}
  // Only paint events are taken over. Returning true stops the button's own painting from running
  // after this one.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    QPainter p(corner_);
    QStyleOptionHeader opt;
    opt.initFrom(corner_);
    opt.rect = corner_->rect();
    opt.text = toQt(grid_.text(0, 0));
    opt.textAlignment = Qt::AlignCenter;
    QApplication::style()->drawControl(QStyle::CE_Header, &opt, &p, corner_);
    return true;
  }

 private:
  Grid& grid_;
  QAbstractButton* corner_;
};

}  // namespace

GridView::GridView(Grid& grid, QWidget* parent) : QTableView(parent), grid_(grid) {
  setObjectName(QString::fromStdString(grid.name()));
  model_ = new GridTableModel(grid, this);
  setModel(model_);
  setItemDelegate(new ButtonCellDelegate(grid, this));
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
  // The header would otherwise cut a long title to one line with an ellipsis.
  horizontalHeader()->setTextElideMode(Qt::ElideNone);
  setAlternatingRowColors(false);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  // The corner is the first QAbstractButton child of the table, and the filter is parented to it.
  if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(new CornerPainter(grid, corner));
  // Both slots run on each layoutNeeded, in connection order. applyLayout also runs once here, but
  // followShownRow waits for the first signal.
  connect(model_, &GridTableModel::layoutNeeded, this, &GridView::applyLayout);
  connect(model_, &GridTableModel::layoutNeeded, this, &GridView::followShownRow);
  applyLayout();
}

void GridView::followShownRow() {
  // Only a new count of show requests scrolls the view, so a relayout without a new request leaves
  // the scroll position as it is.
  if (grid_.showRequests() == showRequests_) return;
  showRequests_ = grid_.showRequests();
  const int row = grid_.shownRow();
  // A requested row outside 1 to rowCount is ignored.
  if (row < 1 || row > model_->rowCount()) return;
  scrollTo(model_->index(row - 1, 0), QAbstractItemView::EnsureVisible);
}

void GridView::applyLayout() {
  // Widths are kept in characters. A header wider than its column wraps
  // between words (never elided): the column is at least as wide as the
  // title's longest word and the header row as tall as the most wrapped title.
  QHeaderView* header = horizontalHeader();
  const QFontMetrics titleMetrics = header->fontMetrics();
  const int charWidth = fontMetrics().averageCharWidth();
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int padding = 2 * margin + 4;
  int titleHeight = titleMetrics.height();
  for (int c = 1; c <= grid_.maxCols(); ++c) {
    const QString title = model_->headerData(c - 1, Qt::Horizontal, Qt::DisplayRole).toString();
    int longestWord = 0;
    for (const QString& word : title.split(' ', Qt::SkipEmptyParts))
      longestWord = std::max(longestWord, titleMetrics.horizontalAdvance(word));
    const int titleWidth = titleMetrics.horizontalAdvance(title);
    // The column takes the largest of three widths: the grid's width in characters plus 10 pixels;
    // the whole title plus padding, capped at 18 characters; and the longest word plus padding.
    // With 7-pixel characters, a width of 10 and a 200-pixel title give max(80, 126, word +
    // padding).
    const int wanted = std::max({static_cast<int>(grid_.colWidth(c) * charWidth) + 10,
                                 std::min(titleWidth + padding, 18 * charWidth), longestWord + padding});
    setColumnWidth(c - 1, wanted);
    // The title is wrapped within the column less its padding, in a box tall enough never to cut
    // it; the wrapped height sets the header row's height.
    const QRect wrapped =
        titleMetrics.boundingRect(QRect(0, 0, wanted - padding, 1 << 16), Qt::AlignCenter | Qt::TextWordWrap, title);
    titleHeight = std::max(titleHeight, wrapped.height());
  }
  // A header row made taller than the default keeps its height (points).
  const double points = grid_.rowHeight(0);
  // Points become pixels at the screen's logical dots per inch: 20 points at 96 dpi give 26
  // pixels.
  const int asked = points > Grid::kDefaultRowHeight ? static_cast<int>(points * logicalDpiY() / 72.0) : 0;
  header->setFixedHeight(std::max(titleHeight + padding, asked));
  const QString corner = toQt(grid_.text(0, 0));
  // The row header is at least as wide as column 0's width in characters plus 12 pixels, and at
  // least as wide as the corner text plus 16 pixels.
  const int rowHeader =
      std::max(static_cast<int>(grid_.colWidth(0) * charWidth) + 12, fontMetrics().horizontalAdvance(corner) + 16);
  verticalHeader()->setMinimumWidth(rowHeader);
}

}  // namespace qelm::app
