#include "main/window/readers/clsInputSoil.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using qelm::window::testing::WindowTest;

namespace {

class SoilReaderTest : public WindowTest {
 protected:
  // A layer with its five mandatory values; the estimable ones left empty.
  void layer(int row, std::vector<std::string> extra = {}) {
    const char* base[] = {"100", "1.4", "1.2", "30", "30"};
    for (int c = 1; c <= 5; ++c) form.sprSoilPhysics.setText(c, row, base[c - 1]);
    for (std::size_t i = 0; i < extra.size(); ++i) form.sprSoilPhysics.setText(6 + int(i), row, extra[i]);
  }
  clsInputSoil read() {
    clsInputSoil s(form);
    s.ReadSoilData();
    return s;
  }
};

TEST_F(SoilReaderTest, LayersEndAtTheFirstEmptyRow) {
  layer(1), layer(2), layer(3), layer(5);
  const auto s = read();
  EXPECT_TRUE(s.GetSoilCorrectlyOpen());
  EXPECT_EQ(s.GetNLayers(), 3);
  EXPECT_EQ(s.GetThickness(3), 100.0);
  EXPECT_EQ(s.GetBulkDensity(2), 1.4);
  EXPECT_EQ(s.GetSand(1), 30.0);
}

TEST_F(SoilReaderTest, AtMostFifteenLayersAreRead) {
  for (int r = 1; r <= 16; ++r) layer(r);
  EXPECT_EQ(read().GetNLayers(), 15);
}

TEST_F(SoilReaderTest, EmptyEstimableCellsAskForAnEstimate) {
  layer(1);
  layer(2, {"0.02", "1.5", "0.05", "0.35", "0.15", "0.45", "5", "0.9"});
  const auto s = read();
  for (double v : {s.GetAlpha(1), s.Getn(1), s.GetSWCres(1), s.GetFieldCapacity(1), s.GetWiltingPoint(1), s.GetSat(1),
                   s.GetSatK(1), s.GetSWCstartmm(1)})
    EXPECT_EQ(v, -1.0);
  EXPECT_EQ(s.GetAlpha(2), 0.02);
  EXPECT_EQ(s.Getn(2), 1.5);
  EXPECT_EQ(s.GetFieldCapacity(2), 0.35);
  EXPECT_EQ(s.GetSat(2), 0.45);
  EXPECT_EQ(s.GetSatK(2), 5.0);
  EXPECT_EQ(s.GetSWCstartmm(2), 0.9);
  EXPECT_TRUE(messages().empty());
}

TEST_F(SoilReaderTest, EmptyGridGivesTheMessage) {
  const auto s = read();
  EXPECT_FALSE(s.GetSoilCorrectlyOpen());
  EXPECT_FALSE(s.GetSoilValuesInvalid());
  EXPECT_EQ(s.GetNLayers(), 0);
  // The old first line, then where the problem is.
  EXPECT_EQ(messages(), std::vector<std::string>{"I notice something wrong with your soil file...\r"
                                                 "Soil sheet, row 1 (layer 1), Thickness (mm) is empty: the profile "
                                                 "needs at least one layer, with its coloured cells filled in."});
}

TEST_F(SoilReaderTest, UnreadableOrUnusableLayersAreRefused) {
  layer(1);
  layer(2);
  form.sprSoilPhysics.setText(4, 2, "");  // clay is mandatory
  auto s = read();
  EXPECT_FALSE(s.GetSoilCorrectlyOpen());
  EXPECT_TRUE(s.GetSoilValuesInvalid());
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Soil sheet, row 2 (layer 2), Clay (%) is empty: a number is needed."});

  doubles.dialogs.messages.clear();
  form.sprSoilPhysics.setText(4, 2, "30");
  form.sprSoilPhysics.setText(1, 2, "0");  // no thickness
  EXPECT_TRUE(read().GetSoilValuesInvalid());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("2"), std::string::npos);
}

}  // namespace
