/*
 * Tests the fixed-shape matrix SampleDesign. Its shape is set once until clear(), rows are filled
 * in order with only filled rows reachable, and copies keep the shape but only the filled rows.
 * Its text form is rows, columns and a 0 line, then each row with a tab after every value. A
 * refused call sets errorText and leaves its output untouched.
 */
#include "toolbox/configuration/SampleDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace pelmux;

// setSize succeeds once, and a second call fails until clear() resets both the shape and the error
// text; zero rows is refused and leaves a 0 x 0 matrix, and the (0, 3) constructor likewise ends
// with no columns.
TEST(SampleDesign, ShapeIsSetOnce) {
  SampleDesign m;
  EXPECT_STREQ(m.errorText(), "No errors");
  ASSERT_EQ(m.setSize(3, 2), 1);
  EXPECT_EQ(m.setSize(4, 2), 0);
  EXPECT_STREQ(m.errorText(), "Column or row number already set.");
  EXPECT_EQ(m.rows(), 3);
  m.clear();
  EXPECT_STREQ(m.errorText(), "No errors");
  EXPECT_EQ(m.setSize(4, 2), 1);
  SampleDesign n;
  EXPECT_EQ(n.setSize(0, 5), 0);
  EXPECT_STREQ(n.errorText(), "Invalid number for columns or rows");
  EXPECT_EQ(n.rows(), 0);
  EXPECT_EQ(n.columns(), 0);
  SampleDesign shaped(0, 3);
  EXPECT_EQ(shaped.columns(), 0);
}

// element, row and setElement reach only filled rows, and on a bad position they return 0 or null
// with v left at -7; a third append into two rows is refused, as is setRows(0).
TEST(SampleDesign, RowsFillInOrderAndOnlyFilledRowsAreReachable) {
  SampleDesign m(2, 3);
  const double a[] = {1, 2, 3}, b[] = {4, 5, 6};
  m.appendRow(a);
  double v = -7;
  EXPECT_EQ(m.element(1, 0, v), 0);
  EXPECT_STREQ(m.errorText(), "Wrong element position.");
  EXPECT_EQ(v, -7);
  EXPECT_EQ(m.row(1), nullptr);
  EXPECT_STREQ(m.errorText(), "Wrong line position.");
  m.appendRow(b);
  m.appendRow(a);
  EXPECT_STREQ(m.errorText(), "Too much items added to the sample design");
  EXPECT_EQ(m.filled(), 2);
  EXPECT_EQ(m.setElement(1, 2, 9), 1);
  EXPECT_EQ(m.setElement(1, 3, 9), 0);
  EXPECT_STREQ(m.errorText(), "Wrong element position to modify");
  double out[3];
  ASSERT_EQ(m.copyRow(1, out), 1);
  EXPECT_EQ(out[2], 9);
  ASSERT_EQ(m.setRow(0, b), 1);
  EXPECT_EQ(m.row(0)[0], 4);
  EXPECT_EQ(m.setRows(0), 0);
  EXPECT_STREQ(m.errorText(), "Invalid number for rows");
}

// Both copy construction and assignment take the source's 3 x 2 shape, so assigned drops its own 5
// x 5.
TEST(SampleDesign, CopyTakesOnlyFilledRows) {
  SampleDesign m(3, 2);
  const double a[] = {1, 2};
  m.appendRow(a);
  SampleDesign copy(m);
  EXPECT_EQ(copy.rows(), 3);
  EXPECT_EQ(copy.columns(), 2);
  EXPECT_EQ(copy.filled(), 1);
  SampleDesign assigned(5, 5);
  assigned = m;
  EXPECT_EQ(assigned.rows(), 3);
  EXPECT_EQ(assigned.row(0)[1], 2);
}

TEST(SampleDesign, TextFormRoundTrip) {
  SampleDesign m(2, 2);
  const double a[] = {1, 0.5}, b[] = {2.25, 0.1};
  m.appendRow(a);
  m.appendRow(b);
  std::ostringstream out;
  m.print(out);
  EXPECT_EQ(out.str(), "2\n2\n0\n1\t0.5\t\n2.25\t0.1\t\n");
  std::istringstream in(out.str());
  SampleDesign back;
  back.read(in);
  EXPECT_FALSE(in.fail());
  ASSERT_EQ(back.filled(), 2);
  EXPECT_EQ(back.row(1)[0], 2.25);

  SampleDesign precise(1, 1);
  const double p[] = {1.23456789012345};
  precise.appendRow(p);
  std::ostringstream rounded;
  precise.print(rounded);
  // The writer keeps nine significant digits: 1.23456789012345 prints as 1.23456789.
  EXPECT_EQ(rounded.str(), "1\n1\n0\n1.23456789\t\n");
}

TEST(SampleDesign, MalformedTextLeavesAnEmptyMatrixAndAFailedStream) {
  // A negative row count and a text cut off within its second row both fail the stream and leave
  // zero rows.
  for (const char *text : {"-1\n2\n0\n", "2\n2\n0\n1\t2\t\n3\t"}) {
    std::istringstream in(text);
    SampleDesign m;
    m.read(in);
    EXPECT_TRUE(in.fail()) << text;
    EXPECT_EQ(m.rows(), 0) << text;
  }
}

// A NaN fails the stream, and no "nan" text reaches the output.
TEST(SampleDesign, ValuesThatAreNotFiniteFailTheWriter) {
  SampleDesign m(1, 2);
  const double a[] = {1, NAN};
  m.appendRow(a);
  std::ostringstream out;
  m.print(out);
  EXPECT_TRUE(out.fail());
  EXPECT_EQ(out.str().find("nan"), std::string::npos);
}
