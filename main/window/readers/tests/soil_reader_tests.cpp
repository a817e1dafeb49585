#include "main/window/readers/clsInputSoil.h"
#include "main/window/tests/SoilProfileCases.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using qelm::window::testing::SoilProfile;
using qelm::window::testing::WindowTest;

namespace {

class SoilReaderTest : public WindowTest {
 protected:
  // A layer with its five mandatory values; the estimable ones left empty.
  void layer(int row, std::vector<std::string> extra = {}) {
    qelm::window::testing::TypeSoilLayer(form, row);
    for (std::size_t i = 0; i < extra.size(); ++i) form.sprSoilPhysics.setText(6 + int(i), row, extra[i]);
  }
  clsInputSoil read() {
    clsInputSoil s(form);
    s.ReadSoilData();
    return s;
  }
};

// The layers end at the first empty thickness; a layer below it is refused
// by name, as an empty value of a layer is.
class SoilProfileReaderTest : public SoilReaderTest, public ::testing::WithParamInterface<SoilProfile> {};

TEST_P(SoilProfileReaderTest, IsReadOrRefusedByTheEmptyThickness) {
  qelm::window::testing::TypeSoilProfile(form, GetParam());
  const auto s = read();
  const bool refused = !GetParam().refusal.empty();
  EXPECT_EQ(s.GetSoilCorrectlyOpen(), !refused);
  EXPECT_EQ(s.GetSoilValuesInvalid(), refused);
  EXPECT_EQ(s.GetNLayers(), GetParam().layers);
  EXPECT_EQ(messages(), refused ? std::vector<std::string>{GetParam().refusal} : std::vector<std::string>{});
  EXPECT_EQ(s.GetThickness(GetParam().layers), 100.0);  // the layers above an empty thickness are read
}

INSTANTIATE_TEST_SUITE_P(Soil, SoilProfileReaderTest, ::testing::ValuesIn(qelm::window::testing::SoilProfiles()),
                         [](const auto& info) { return info.param.name; });

// A layer above the gap is read first: its own problem is the one named.
TEST_F(SoilReaderTest, ALayerAboveTheGapIsNamedFirst) {
  layer(1), layer(3);
  form.sprSoilPhysics.setText(2, 1, "");
  EXPECT_TRUE(read().GetSoilValuesInvalid());
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Soil sheet, row 1 (layer 1), Bulk density (g/cm3) is empty: a number is needed."});
}

// Whether a text below the profile is a layer follows the grid's number
// format, the user's: with a decimal comma "250,5" is a thickness, with a
// point it is a note.
TEST(SoilLayerGapProblem, ALayerBelowIsANumberInTheUsersFormat) {
  const struct {
    char separator;
    const char* below;
    bool layer;
  } cases[] = {{',', "250,5", true},
               {'.', "250,5", false},
               {'.', "250.5", true},
               {'.', " 300 ", true},
               {'.', "see notes", false}};
  for (const auto& c : cases) {
    const qelm::platform::NumberFormat format(c.separator);
    qelm::platform::Grid g("soil", 13, 20);
    g.setNumberFormat(&format);
    g.setText(1, 1, "100");
    g.setText(1, 3, c.below);
    EXPECT_EQ(SoilLayerGapProblem(g).value_or(""), c.layer ? qelm::window::testing::kEmptyThicknessOfLayer2 : "")
        << c.separator << " " << c.below;
  }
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
