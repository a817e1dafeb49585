#include <gtest/gtest.h>

#include "platform/chart/Chart.h"

using qelm::platform::Chart;

TEST(Chart, DataSetsTheCountsAndKeepsLegendsAndLooks) {
  Chart c("ChartMain");
  c.setLegend(2, "total biomass");
  c.editSeries(2).penWidth = 1;
  c.setData({{1, 2, 3}, {4, 5}});
  EXPECT_EQ(c.rowCount(), 2);
  EXPECT_EQ(c.columnCount(), 3);
  EXPECT_EQ(c.data()[1][2], 0.0);  // short rows padded
  EXPECT_EQ(c.legend(2), "total biomass");
  EXPECT_EQ(c.legend(1), "");
  EXPECT_EQ(c.series(2).penWidth, 1);
  EXPECT_EQ(c.series(7).penWidth, 2);  // untouched series keep the defaults
}

TEST(Chart, CountsCutOrPadTheTable) {
  Chart c("Chart1to1");
  c.setData({{1, 2}, {3, 4}, {5, 6}});
  c.setRowCount(1);
  c.setColumnCount(4);
  ASSERT_EQ(c.rowCount(), 1);
  EXPECT_EQ(c.data()[0], (std::vector<double>{1, 2, 0, 0}));
}

TEST(Chart, RowLabelsAndAxesByNumber) {
  Chart c("ChartEvaluation");
  c.setRowLabel(3, "123");
  EXPECT_EQ(c.rowLabel(3), "123");
  EXPECT_EQ(c.rowLabel(1), "");
  c.editAxis(Chart::kAxisX).visible = false;
  int notes = 0;
  c.subscribe([&] { ++notes; });
  c.changedStyle();
  EXPECT_FALSE(c.axis(Chart::kAxisX).visible);
  EXPECT_TRUE(c.axis(Chart::kAxisY).visible);
  EXPECT_EQ(notes, 1);
}

TEST(Chart, AnAxisTitleShowsWhenThereIsOne) {
  Chart c("ChartBar");
  int notes = 0;
  c.subscribe([&] { ++notes; });
  c.setAxisTitle(Chart::kAxisY2, "Blast risk level (-)");
  EXPECT_TRUE(c.axis(Chart::kAxisY2).titleVisible);
  EXPECT_EQ(c.axis(Chart::kAxisY2).title, "Blast risk level (-)");
  c.setAxisTitle(Chart::kAxisY2, "");
  EXPECT_FALSE(c.axis(Chart::kAxisY2).titleVisible);
  EXPECT_EQ(c.axis(Chart::kAxisY2).title, "");
  EXPECT_EQ(notes, 0);  // an edit of the style, shown at changedStyle()
}

// The labels of many rows reach the views as one change, whatever their
// number; labels after the ones set stay as they were.
TEST(Chart, RowLabelsSetTogetherNotifyOnce) {
  for (const std::size_t rows : {std::size_t{3}, std::size_t{30'000}}) {
    Chart c("Chart1to1");
    c.setRowLabel(static_cast<int>(rows) + 2, "kept");
    int notes = 0;
    c.subscribe([&] { ++notes; });
    std::vector<std::string> labels;
    for (std::size_t i = 1; i <= rows; ++i) labels.push_back(std::to_string(i));
    c.setRowLabels(std::move(labels));
    EXPECT_EQ(notes, 1) << rows;
    EXPECT_EQ(c.rowLabel(1), "1");
    EXPECT_EQ(c.rowLabel(static_cast<int>(rows)), std::to_string(rows));
    EXPECT_EQ(c.rowLabel(static_cast<int>(rows) + 1), "");
    EXPECT_EQ(c.rowLabel(static_cast<int>(rows) + 2), "kept");
  }
  Chart c("ChartEvaluation");
  c.setRowLabels({"120", "121"});
  c.setRowLabels({"7"});
  EXPECT_EQ(c.rowLabel(1), "7");
  EXPECT_EQ(c.rowLabel(2), "121");
}
