#pragma once
// A grid model shown in a table: headers from row 0 and column 0, typed
// cells written back, push-button cells that raise the grid's
// ButtonClicked, cell colours, font sizes and column widths.
#include <QAbstractTableModel>
#include <QTableView>

#include "platform/grid/Grid.h"

namespace qelm::app {

class GridTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridTableModel(platform::Grid& grid, QObject* parent = nullptr);
  ~GridTableModel() override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  platform::Grid& grid() { return grid_; }

 signals:
  void layoutNeeded();

 private:
  platform::Grid& grid_;
  int structureId_ = 0, cellsId_ = 0;
};

class GridView : public QTableView {
  Q_OBJECT
 public:
  explicit GridView(platform::Grid& grid, QWidget* parent = nullptr);

 private:
  void applyLayout();
  void followShownRow();
  GridTableModel* model_;
  platform::Grid& grid_;
  int showRequests_ = 0;  // the grid's requests to show a row handled so far
};

}  // namespace qelm::app
