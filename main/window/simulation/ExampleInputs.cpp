#include "main/window/simulation/ExampleInputs.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "main/window/GridTitles.h"
#include "main/window/frmMain.h"

namespace qelm::window {

namespace {

// A small fixed-seed generator, so the example is the same on every machine.
class Lcg {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;  // [0, 1)
  }

 private:
  std::uint64_t state_ = 20260501;
};

double oneDecimal(double v) { return std::round(v * 10) / 10; }

}  // namespace

void FillExampleWeather(frmMain& form) {
  Grid& g = form.sprWeather;
  Grid::Batch batch(g);
  for (int c = 1; c <= 5; ++c) g.setText(c, 1, kWeatherTitles[c - 1]);
  Lcg random;
  const double w = 2 * std::numbers::pi / 365;
  for (int d = 1; d <= 365; ++d) {
    // Seasonal course of a lowland site at 45 N: about 6/-2 °C in January,
    // 30/18 °C in late July, 4 to 26 MJ/m2 of radiation.
    const bool rainy = random.next() < 0.22;
    const double rain = rainy ? oneDecimal(-8 * std::log(1 - random.next()) + 0.5) : 0.0;
    double tmax = 18 - 12 * std::cos(w * (d - 20)) + 4 * (random.next() - 0.5) - (rainy ? 3 : 0);
    double tmin = 8 - 10 * std::cos(w * (d - 25)) + 3 * (random.next() - 0.5);
    if (tmin > tmax - 2) tmin = tmax - 2;
    const double rad = (15 + 11 * std::cos(w * (d - 172))) * (rainy ? 0.55 : 0.9 + 0.1 * random.next());
    g.setNumber(1, d + 1, d);
    g.setNumber(2, d + 1, rain);
    g.setNumber(3, d + 1, oneDecimal(tmax));
    g.setNumber(4, d + 1, oneDecimal(tmin));
    g.setNumber(5, d + 1, oneDecimal(rad));
  }
}

void FillExampleWindow(frmMain& form) {
  form.txtInitialDate.setText("120");
  form.txtFinalDate.setText("300");
  form.txtCropDescription.setText("Example: a generic temperate rice cultivar");
  form.chkSterilityActive.setValue(1);
  form.txtManagDescription.setText("Example: flooded at 10 cm, sown on 30 April");
  form.txtSowingDate.setText("120");
  form.txtLatitude.setText("45.2");
  form.cmbFlooded.setText("Flooded");
  form.OptionFixWlevel.setValue(true);
  form.txtWaterLevel.setText("10");
  form.SelectAllOutputVariables();
  FillExampleWeather(form);
}

void FillUnfloodedExampleWindow(frmMain& form) {
  FillExampleWindow(form);
  form.txtManagDescription.setText("Example: unflooded, sown on 30 April");
  form.cmbFlooded.setText("Unflooded");
}

}  // namespace qelm::window
