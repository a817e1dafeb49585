/*
 * Checks how clsInputManag reads the management inputs of the fixture's form. Each test edits the
 * form, then calls read(), which builds a fresh reader and runs ManagementInput. It then checks
 * the getters and the messages the fixture collected. Messages build up over every read within one
 * test, so a test with several failing reads expects one message per failure, in read order.
 */
#include "main/window/readers/clsInputManag.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using qelm::window::testing::WindowTest;

namespace {

class ManagementReaderTest : public WindowTest {
 protected:
  // With sowing day 120 and latitude 45.2 set, the fixture's form reads completely with no
  // message, as UnfloodedFieldNeedsNoWaterLevel shows. Tests blank or change fields from this
  // base.
  ManagementReaderTest() {
    form.txtSowingDate.setText("120");
    form.txtLatitude.setText("45.2");
  }
  // A new reader per call, so each result reflects the form as it stands at that moment.
  clsInputManag read() {
    clsInputManag m(form);
    m.ManagementInput();
    return m;
  }
};

TEST_F(ManagementReaderTest, UnfloodedFieldNeedsNoWaterLevel) {
  const auto m = read();
  EXPECT_TRUE(m.GetAllInputSpecifiedManag());
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(m.GetFlooded(), 0);
  EXPECT_EQ(m.GetWaterLevel(), 0.0f);
  EXPECT_EQ(m.GetSowingDate(), 120.0f);
  EXPECT_EQ(m.GetLat(), 45.2f);
  EXPECT_EQ(m.GetAvoidSterility(), 0);
}

// The messages come in the reader's checking order (sowing, irrigation, latitude), not in the
// order the fields were cleared here.
TEST_F(ManagementReaderTest, MissingFieldsGiveTheirMessagesInOrder) {
  form.txtSowingDate.setText("");
  form.txtLatitude.setText("");
  form.cmbFlooded.setText("");
  const auto m = read();
  EXPECT_FALSE(m.GetAllInputSpecifiedManag());
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"You have not specified the sowing date",
                                      "You have to specify the irrigation strategy", "You have to specify Latitude"}));
}

// Each step adds one requirement: flooded with no mode, then a fixed mode with no level, then
// level 10 (accepted), then the dynamic option with no initial level, then 5.5 (accepted). The
// three refused reads give the three messages checked at the end.
TEST_F(ManagementReaderTest, FloodedFieldNeedsItsWaterLevelMode) {
  form.cmbFlooded.setText("Flooded");
  EXPECT_FALSE(read().GetAllInputSpecifiedManag());
  form.OptionFixWlevel.setValue(true);
  EXPECT_FALSE(read().GetAllInputSpecifiedManag());
  form.txtWaterLevel.setText("10");
  const auto fixed = read();
  EXPECT_TRUE(fixed.GetAllInputSpecifiedManag());
  EXPECT_EQ(fixed.GetWaterLevel(), 10.0f);
  EXPECT_FALSE(fixed.GetDynamicLevel());
  form.OptionDynamicWlevel.setValue(true);
  EXPECT_FALSE(read().GetAllInputSpecifiedManag());
  form.txtInitialWaterLevel.setText("5.5");
  const auto dynamic = read();
  EXPECT_TRUE(dynamic.GetDynamicLevel());
  // 5.5 is exact in binary, so the exact comparison holds whatever the stored type is.
  EXPECT_EQ(dynamic.GetIniWaterLevel(), 5.5);
  EXPECT_EQ(messages(), (std::vector<std::string>{"You have to specify how do you want to simulate the water level",
                                                  "You have not specified the water level",
                                                  "You have not specified the initial water level"}));
}

// The flag is read from the option even though the field is not flooded.
TEST_F(ManagementReaderTest, DynamicFlagFollowsTheOptionsAlsoWhenUnflooded) {
  form.OptionDynamicWlevel.setValue(true);
  EXPECT_TRUE(read().GetDynamicLevel());
}

// 120.5 goes down to the even 120 and 121.5 up to the even 122, while 119.6 rounds normally to
// 120.
TEST_F(ManagementReaderTest, SowingDateRoundsHalvesToEven) {
  for (auto [text, day] : {std::pair{"120.5", 120.0f}, {"121.5", 122.0f}, {"119.6", 120.0f}}) {
    form.txtSowingDate.setText(text);
    EXPECT_EQ(read().GetSowingDate(), day) << text;
  }
}

// Cold protection is on, and the 15 is the fixture form's pre-flowering level; this test does not
// set it.
TEST_F(ManagementReaderTest, ColdProtectionReadsThePreFloweringLevel) {
  form.optWlevelIncrease.setValue(1);
  const auto m = read();
  EXPECT_EQ(m.GetAvoidSterility(), 1);
  EXPECT_EQ(m.GetPreFlowWaterLevel(), 15.0f);
}

// Columns are start day, end day, mm and hours. Row 1 fills days 100-102 with 20 mm and 3 h. Row 2
// then overwrites day 102 and fills day 103 with 10 mm and 2 h. Row 3 ends before it starts, so it
// fills nothing, yet it is not refused.
TEST_F(ManagementReaderTest, LaterWaterInputRowsOverwriteEarlierDays) {
  const char* rows[][4] = {{"100", "102", "20", "3"}, {"102", "103", "10", "2"}, {"200", "199", "50", "1"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) form.sprDynWaterInput.setText(c + 1, r + 1, rows[r][c]);
  const auto m = read();
  for (int d : {100, 101}) EXPECT_EQ(m.GetWinputmm(d), 20.0) << d;
  EXPECT_EQ(m.GetWinputH(101), 3.0);
  EXPECT_EQ(m.GetWinputmm(102), 10.0);
  EXPECT_EQ(m.GetWinputH(102), 2.0);
  EXPECT_EQ(m.GetWinputmm(103), 10.0);
  for (int d : {0, 99, 104, 199, 200}) EXPECT_EQ(m.GetWinputmm(d), 0.0) << d;
  EXPECT_EQ(m.GetWoutputmm(150), 0.0);
  EXPECT_TRUE(m.GetAllInputSpecifiedManag());
}

// Row 1 holds a letter in its mm cell and row 2 runs past day 365. Each is refused whole, so day
// 11 stays 0, while row 3 still sets day 30 to 7 mm.
TEST_F(ManagementReaderTest, UnreadableOrOutOfYearWaterInputIsRefusedByRow) {
  const char* rows[][4] = {{"10", "12", "2O", "24"}, {"360", "370", "5", "24"}, {"30", "31", "7", "24"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) form.sprDynWaterInput.setText(c + 1, r + 1, rows[r][c]);
  const auto m = read();
  EXPECT_FALSE(m.GetAllInputSpecifiedManag());
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Water input, event 1, Daily input (mm) holds \"2O\", which is not a number.",
                                      "Water input, event 2: the days must lie within 1 to 365."}));
  EXPECT_EQ(m.GetWinputmm(11), 0.0);
  EXPECT_EQ(m.GetWinputmm(30), 7.0);
}

// A window starts on the treatment day and ends 21 days later: 150 gives 150-171, and 170 gives
// 170-191.
TEST_F(ManagementReaderTest, TreatmentsOpenProtectionWindowsOfThreeWeeks) {
  form.sprBlastTreatment.setText(1, 1, "150");
  form.sprBlastTreatment.setText(1, 2, "170");
  const auto m = read();
  ASSERT_EQ(m.GetNumBeamDOY(), 2);
  EXPECT_EQ(m.GetBeamDOY(2), 170);
  EXPECT_EQ(m.GetNoBlastWindowsStart(1), 150);
  EXPECT_EQ(m.GetNoBlastWindowsEnd(1), 171);
  EXPECT_EQ(m.GetNoBlastWindowsStart(2), 170);
  EXPECT_EQ(m.GetNoBlastWindowsEnd(2), 191);
}

// With no treatment, one window at days 500-501 lies beyond any day 1-365.
TEST_F(ManagementReaderTest, NoTreatmentGivesAWindowNoSeasonReaches) {
  const auto m = read();
  EXPECT_EQ(m.GetNumBeamDOY(), 0);
  EXPECT_EQ(m.GetBeamDOY(1), 0);
  EXPECT_EQ(m.GetNoBlastWindowsStart(1), 500);
  EXPECT_EQ(m.GetNoBlastWindowsEnd(1), 501);
}

// After clearing, the irrigation strategy is the only input still missing once sowing and latitude
// are typed back.
TEST_F(ManagementReaderTest, ClearedManagementInputsLackTheIrrigationStrategy) {
  form.ClearManagementInputs();
  form.txtSowingDate.setText("120");
  form.txtLatitude.setText("45.2");
  const auto m = read();
  EXPECT_FALSE(m.GetAllInputSpecifiedManag());
  EXPECT_EQ(messages(), std::vector<std::string>{"You have to specify the irrigation strategy"});
}

// Row 2 holds a day while row 1 is empty, so row 1 is named as empty. The bad latitude text stays
// in its box.
TEST_F(ManagementReaderTest, TextsThatAreNotNumbersAreNamedAndKept) {
  form.txtLatitude.setText("45N");
  form.sprBlastTreatment.setText(1, 2, "170");  // row 1 left empty
  const auto m = read();
  EXPECT_FALSE(m.GetAllInputSpecifiedManag());
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Latitude (degrees) holds \"45N\", which is not a number.",
                                      "Chemical treatments, treatment 1, DOY is empty: a number is needed."}));
  EXPECT_EQ(form.txtLatitude.text(), "45N");
}

// Both ends are accepted: day 1 with -90 and day 365 with 90, with no message over either read.
TEST_F(ManagementReaderTest, TheEndsOfTheYearAndThePolesAreTaken) {
  for (auto [sowing, latitude] : {std::pair{"1", "-90"}, {"365", "90"}}) {
    form.txtSowingDate.setText(sowing);
    form.txtLatitude.setText(latitude);
    EXPECT_TRUE(read().GetAllInputSpecifiedManag()) << sowing << " " << latitude;
  }
  EXPECT_TRUE(messages().empty());
}

}  // namespace
