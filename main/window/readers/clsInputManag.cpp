#include "main/window/readers/clsInputManag.h"

#include <string>

#include "main/window/GridTitles.h"
#include "main/window/Utilities.h"
#include "main/window/frmMain.h"
#include "main/window/readers/FieldNumbers.h"

namespace qelm::window {

namespace {
constexpr int kWaterInputRows = 100;
constexpr float kPoleLatitude = 90;
}  // namespace

void clsInputManag::problem(const std::string& text) {
  form_.services().dialogs.show(text);
  AllInputSpecifiedManag_ = false;
}

void clsInputManag::ManagementInput() {
  frmMain& f = form_;
  readers::FieldNumbers numbers(f.services().numbers);
  AllInputSpecifiedManag_ = true;
  AvoidSterility_ = 0;

  // A value read goes to its field; a problem is shown.
  const auto take = [this, &numbers](const auto& value, auto& field) {
    if (value)
      field = *value;
    else
      problem(numbers.lastProblem());
    return value.has_value();
  };

  if (f.optWlevelIncrease.value() == 1) {
    AvoidSterility_ = 1;
    take(numbers.single(f.txtPreFlowWaterLevel.text(), f.lblPreFlowWaterLevel.caption()), PreFlowWaterLevel_);
  }

  if (take(numbers.whole(f.txtSowingDate.text(), f.lblSowingDate.caption(), "You have not specified the sowing date"),
           SowingDate_))
    if (const auto p = readers::DayOfYearProblem("sowing date", SowingDate_)) problem(*p);

  if (f.cmbFlooded.text().empty())
    problem("You have to specify the irrigation strategy");
  else
    Flooded_ = f.cmbFlooded.text() == "Flooded" ? 1 : 0;

  if (Flooded_ == 1) {
    const bool fixed = f.OptionFixWlevel.value(), dynamic = f.OptionDynamicWlevel.value();
    if (!fixed && !dynamic)
      problem("You have to specify how do you want to simulate the water level");
    else if (fixed && !dynamic)
      take(numbers.single(f.txtWaterLevel.text(), f.lblWaterLevel.caption(), "You have not specified the water level"),
           WaterLevel_);
    else if (dynamic && !fixed)
      take(numbers.real(f.txtInitialWaterLevel.text(), f.lblInitialWaterLevel.caption(),
                        "You have not specified the initial water level"),
           IniWaterLevel_);
  } else {
    WaterLevel_ = 0;
  }

  if (take(numbers.single(f.txtLatitude.text(), f.lblLatitude.caption(), "You have to specify Latitude"), Lat_) &&
      !(Lat_ >= -kPoleLatitude && Lat_ <= kPoleLatitude))
    problem("The latitude must lie within -90 to 90 degrees (it is " + f.txtLatitude.text() + ")");

  if (f.OptionFixWlevel.value())
    DynamicLevel_ = false;
  else if (f.OptionDynamicWlevel.value())
    DynamicLevel_ = true;

  ReadWaterInputs();
  ReadTreatments();
}

// Rows up to the first one whose first cell is empty; a later row overwrites
// the days an earlier one set. A row with a problem sets nothing.
void clsInputManag::ReadWaterInputs() {
  Winputmm_.fill(0);
  WinputH_.fill(0);
  Woutputmm_.fill(0);
  const Grid& g = form_.sprDynWaterInput;
  readers::FieldNumbers numbers(form_.services().numbers);
  const int rows = CountFilledRows(g, kWaterInputRows);
  for (int r = 1; r <= rows; ++r) {
    const auto name = [&](int c) {
      return "Water input, event " + std::to_string(r) + ", " + kWaterInputTitles[c - 1];
    };
    const auto first = numbers.whole(g.text(1, r), name(1));
    const auto last = first ? numbers.whole(g.text(2, r), name(2)) : std::nullopt;
    const auto mm = last ? numbers.real(g.text(3, r), name(3)) : std::nullopt;
    const auto hours = mm ? numbers.real(g.text(4, r), name(4)) : std::nullopt;
    if (!hours) {
      problem(numbers.lastProblem());
      continue;
    }
    if (*first > *last) continue;
    if (*first < 1 || *last > engine::LastDayOfYear) {
      problem("Water input, event " + std::to_string(r) + ": the days must lie within 1 to 365.");
      continue;
    }
    for (int d = *first; d <= *last; ++d) {
      Winputmm_[static_cast<std::size_t>(d)] = *mm;
      WinputH_[static_cast<std::size_t>(d)] = *hours;
    }
  }
}

void clsInputManag::ReadTreatments() {
  const Grid& g = form_.sprBlastTreatment;
  readers::FieldNumbers numbers(form_.services().numbers);
  NumBeamDOY_ = g.lastDataRow();
  if (NumBeamDOY_ == 0) {
    // Day 0 and a window no season reaches.
    BeamDOY_ = {0, 0};
    WindowStart_ = {0, 500};
    WindowEnd_ = {0, 501};
    return;
  }
  const auto n = static_cast<std::size_t>(NumBeamDOY_) + 1;
  BeamDOY_.assign(n, 0);
  WindowStart_.assign(n, 0);
  WindowEnd_.assign(n, 0);
  for (int i = 1; i <= NumBeamDOY_; ++i) {
    const auto day = numbers.whole(g.text(1, i), "Chemical treatments, treatment " + std::to_string(i) + ", DOY");
    if (!day) {
      problem(numbers.lastProblem());
      continue;
    }
    BeamDOY_[static_cast<std::size_t>(i)] = *day;
  }
  for (int i = 1; i <= NumBeamDOY_; ++i) {
    WindowStart_[static_cast<std::size_t>(i)] = BeamDOY_[static_cast<std::size_t>(i)];
    WindowEnd_[static_cast<std::size_t>(i)] = BeamDOY_[static_cast<std::size_t>(i)] + 21;
  }
}

}  // namespace qelm::window
