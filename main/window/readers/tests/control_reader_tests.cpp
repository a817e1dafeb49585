#include "main/window/readers/clsInputControl.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using qelm::window::testing::WindowTest;

namespace {

class ControlReaderTest : public WindowTest {
 protected:
  clsInputControl read() {
    clsInputControl c(form);
    c.ControlInput();
    return c;
  }
  void period(const char* first, const char* last) {
    form.txtInitialDate.setText(first);
    form.txtFinalDate.setText(last);
  }
};

TEST_F(ControlReaderTest, BothDatesMissingGiveTwoMessages) {
  const auto c = read();
  EXPECT_FALSE(c.GetAllInputSpecifiedControl());
  EXPECT_EQ(messages(), (std::vector<std::string>{"You have not specified the Initial date",
                                                  "You have not specified the Final date"}));
}

TEST_F(ControlReaderTest, DatesRoundHalvesToEven) {
  period("100.5", "110");
  const auto c = read();
  EXPECT_TRUE(c.GetAllInputSpecifiedControl());
  EXPECT_EQ(c.GetInitialDate(), 100);
  EXPECT_EQ(c.GetFinalDate(), 110);
  EXPECT_TRUE(c.GetoptiLAIqelm());
  EXPECT_EQ(c.GetOptReportFile(), 0);
}

TEST_F(ControlReaderTest, PeriodsOutsideTheYearOrBackwardsAreRefused) {
  const struct {
    const char *first, *last, *message;
  } cases[] = {
      {"0", "100", "The Initial date must be a day of the year from 1 to 365 (it is 0)"},
      {"100", "366", "The Final date must be a day of the year from 1 to 365 (it is 366)"},
      {"200", "100", "The Initial date (200) comes after the Final date (100)"},
      {"1o0", "100", "Initial date (DOY) holds \"1o0\", which is not a number."},
      {"1e10", "100",
       "Initial date (DOY) holds \"1e10\", which is beyond the range a value can hold (from -2147483648 to "
       "2147483647)."},
  };
  for (const auto& k : cases) {
    doubles.dialogs.messages.clear();
    period(k.first, k.last);
    EXPECT_FALSE(read().GetAllInputSpecifiedControl()) << k.first;
    EXPECT_EQ(messages(), std::vector<std::string>{k.message});
  }
  period("1", "365");
  EXPECT_TRUE(read().GetAllInputSpecifiedControl());
}

TEST_F(ControlReaderTest, NdviForcingInputsAreNeededOnlyWithItsOption) {
  period("100", "200");
  EXPECT_TRUE(read().GetAllInputSpecifiedControl());
  form.OptionLAIndvi.setValue(true);
  form.txtDOYforcingLAI.setText("150");
  const auto c = read();
  EXPECT_FALSE(c.GetAllInputSpecifiedControl());
  EXPECT_EQ(messages(), std::vector<std::string>{"You have not specified the NDVI LAI estimation"});
  EXPECT_EQ(c.GetDOYforcingLAI(), 150);
  form.txtforcingLAI.setText("3.2");
  EXPECT_EQ(read().GetForcingLAI(), 3.2f);
}

TEST_F(ControlReaderTest, SwitchesCountOnlyWhenTicked) {
  period("100", "200");
  form.chkSoil.setValue(2);
  form.chkDiseases.setValue(1);
  const auto c = read();
  EXPECT_FALSE(c.GetSoilSimulation());
  EXPECT_TRUE(c.GetBLASTsimulation());
}

TEST_F(ControlReaderTest, ReportOptionByButton) {
  period("100", "200");
  form.optReportAlways.setValue(true);
  EXPECT_EQ(read().GetOptReportFile(), 2);
  form.optReportAsk.setValue(true);
  EXPECT_EQ(read().GetOptReportFile(), 1);
  form.optReportNever.setValue(true);
  EXPECT_EQ(read().GetOptReportFile(), 0);
}

}  // namespace
