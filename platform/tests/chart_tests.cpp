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
