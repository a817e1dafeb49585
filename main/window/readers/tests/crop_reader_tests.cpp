#include <algorithm>
#include <cmath>

#include "main/window/readers/clsInputCrop.h"
#include "main/window/tests/WindowFixture.h"

using namespace qelm::window;
using qelm::window::testing::WindowTest;

namespace {

using CropReaderTest = WindowTest;

TEST_F(CropReaderTest, ReadsTheCropTabDefaultsAndTheFixedValues) {
  clsInputCrop crop(form);
  crop.ReadCropParameters();
  const std::pair<float, float> expected[] = {{crop.GetTbase(), 12},
                                              {crop.GetTcutoff(), 42},
                                              {crop.GetTSUMEM(), 80},
                                              {crop.GetIDSL(), 0},
                                              {crop.GetTbaseAfterEmerg(), 12},
                                              {crop.GetTcutoffAfterEmerg(), 42},
                                              {crop.GetTSUM1(), 900},
                                              {crop.GetTSUM2(), 500},
                                              {crop.GetDVSEND(), 2.0f},
                                              {crop.GetRUE(), 2.3f},
                                              {crop.GetK(), 0.5f},
                                              {crop.GetTb(), 12},
                                              {crop.GetTopt(), 28},
                                              {crop.GetTmaxG(), 35},
                                              {crop.GetC(), 1.8f},
                                              {crop.GetLAIemerg(), 0.02f},
                                              {crop.GetSLA0(), 27},
                                              {crop.GetSLA035(), 18},
                                              {crop.GetRipL0(), 0.8f},
                                              {crop.GetGDDLeafLife(), 950},
                                              {crop.GetPanicleHmax(), 100},
                                              {crop.GetStSen(), 1},
                                              {crop.GetTempStThreshold(), 13},
                                              {crop.GetSenDuration(), 1},
                                              {crop.GetKcFullCanopy(), 1.05f}};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(expected[i].first, expected[i].second) << i;
  EXPECT_EQ(crop.GetSterilityActive(), 0);
  for (float never :
       {crop.GetDLC(), crop.GetDLO(), crop.GetFunctionOfTcutoffAE(), crop.GetDVSI(), crop.GetSLA(), crop.GetSLP()})
    EXPECT_EQ(never, 0.0f);
  EXPECT_TRUE(crop.GetProblems().empty());
  EXPECT_TRUE(doubles.dialogs.messages.empty());  // the crop reader shows nothing itself
}

TEST_F(CropReaderTest, EveryValueIsZeroBeforeReading) {
  clsInputCrop crop(form);
  EXPECT_EQ(crop.GetC(), 0.0f);
  EXPECT_EQ(crop.GetTbase(), 0.0f);
  EXPECT_EQ(crop.GetSterilityActive(), 0);
}

TEST_F(CropReaderTest, ChoiceTextsMapExactlyAndCaseSensitively) {
  const std::pair<const char*, float> methods[] = {
      {"Temperature based", 0}, {"Photoperiod based", 1}, {"Both", 2}, {"", 2}, {"temperature based", 2}};
  for (auto [text, code] : methods) {
    form.cmbIDSL.setText(text);
    clsInputCrop crop(form);
    crop.ReadCropParameters();
    EXPECT_EQ(crop.GetIDSL(), code) << text;
  }
  const std::pair<const char*, float> durations[] = {
      {"High sensitivity for many days", 1}, {"High sensitivity only in a restricted period", 0}, {"anything", 0}};
  for (auto [text, code] : durations) {
    form.cmbSenDuration.setText(text);
    clsInputCrop crop(form);
    crop.ReadCropParameters();
    EXPECT_EQ(crop.GetSenDuration(), code) << text;
  }
}

TEST_F(CropReaderTest, GreyedSterilityBoxCountsAsTicked) {
  for (auto [value, active] : {std::pair{0, 0}, {1, 1}, {2, 1}}) {
    form.chkSterilityActive.setValue(value);
    clsInputCrop crop(form);
    crop.ReadCropParameters();
    EXPECT_EQ(crop.GetSterilityActive(), active) << value;
  }
}

TEST_F(CropReaderTest, TextThatIsNotANumberIsListedByFieldAndReadAsZero) {
  form.txtRUE.setText("2.3x");
  form.txtTSUM2.setText("");
  clsInputCrop crop(form);
  crop.ReadCropParameters();
  ASSERT_EQ(crop.GetProblems().size(), 2u);
  EXPECT_EQ(crop.GetProblems()[0], "GDDs flowering - maturity (°C-days) is empty: a number is needed.");
  EXPECT_EQ(crop.GetProblems()[1], "Radiation use efficiency (g/MJ) holds \"2.3x\", which is not a number.");
  EXPECT_EQ(crop.GetRUE(), 0.0f);
  EXPECT_EQ(form.txtRUE.text(), "2.3x");  // nothing typed is changed
}

// A crop value is a 32-bit number: a number written beyond its range is
// named as such, not as text that is no number.
TEST_F(CropReaderTest, ANumberBeyondTheRangeOfACropValueIsNamedSo) {
  for (const char* text : {"1e39", "-4E+38", "1e400", " 3.5e38"}) {
    form.txtRUE.setText(text);
    clsInputCrop crop(form);
    crop.ReadCropParameters();
    EXPECT_EQ(crop.GetProblems(),
              std::vector<std::string>{"Radiation use efficiency (g/MJ) holds \"" + std::string(text) +
                                       "\", which is beyond the range a value can hold (from "
                                       "-3.4E+38 to 3.4E+38)."});
  }
  form.txtRUE.setText("3.4e38");  // the largest values still fit
  clsInputCrop crop(form);
  crop.ReadCropParameters();
  EXPECT_TRUE(crop.GetProblems().empty());
  EXPECT_EQ(crop.GetRUE(), 3.4e38f);
}

TEST_F(CropReaderTest, SterilityInputsCountOnlyWithTheModuleOn) {
  form.txtStSen.setText("high");
  clsInputCrop off(form);
  off.ReadCropParameters();
  EXPECT_TRUE(off.GetProblems().empty());
  form.chkSterilityActive.setValue(1);
  clsInputCrop on(form);
  on.ReadCropParameters();
  ASSERT_EQ(on.GetProblems().size(), 1u);
  EXPECT_NE(on.GetProblems()[0].find("Cultivar-specific sensitivity"), std::string::npos);
}

class CommaCropReaderTest : public WindowTest {
 protected:
  CommaCropReaderTest() : WindowTest(',') {}
};

// The range is written with the region's separator, as the window's other
// messages write their numbers.
TEST_F(CommaCropReaderTest, TheRangeOfACropValueIsWrittenWithTheRegionsSeparator) {
  for (const char* text : {"1e39", "-4E+38", "3,5e38"}) {
    form.txtRUE.setText(text);
    clsInputCrop crop(form);
    crop.ReadCropParameters();
    // The window's other boxes hold the example's decimal points, which this
    // region does not read: only the RUE's message matters here.
    const auto& p = crop.GetProblems();
    const auto rue = std::find_if(p.begin(), p.end(), [](const std::string& m) { return m.starts_with("Radiation"); });
    ASSERT_NE(rue, p.end()) << text;
    EXPECT_EQ(*rue, "Radiation use efficiency (g/MJ) holds \"" + std::string(text) +
                        "\", which is beyond the range a value can hold (from -3,4E+38 to 3,4E+38).");
  }
}

TEST_F(CommaCropReaderTest, RegionalDecimalSeparatorGivesAFraction) {
  form.txtRUE.setText("2,3");
  form.txtK.setText("0.5");  // a point is not this region's separator
  clsInputCrop crop(form);
  crop.ReadCropParameters();
  EXPECT_EQ(crop.GetRUE(), 2.3f);
  const auto& p = crop.GetProblems();
  EXPECT_NE(
      std::find(p.begin(), p.end(), "Extinction coefficient for solar radiation holds \"0.5\", which is not a number."),
      p.end());
}

}  // namespace
