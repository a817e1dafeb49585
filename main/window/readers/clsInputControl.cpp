#include "main/window/readers/clsInputControl.h"

#include "main/window/frmMain.h"
#include "main/window/readers/FieldNumbers.h"

namespace qelm::window {

void clsInputControl::problem(const std::string& text) {
  form_.services().dialogs.show(text);
  AllInputSpecifiedControl_ = false;
}

void clsInputControl::ControlInput() {
  frmMain& f = form_;
  readers::FieldNumbers numbers(f.services().numbers);
  AllInputSpecifiedControl_ = true;

  // A value read goes to its field; a problem is shown.
  const auto take = [this, &numbers](const auto& value, auto& field) {
    if (value)
      field = *value;
    else
      problem(numbers.lastProblem());
    return value.has_value();
  };
  const bool initialRead = take(
      numbers.whole(f.txtInitialDate.text(), f.lblInitialDate.caption(), "You have not specified the Initial date"),
      InitialDate_);
  const bool finalRead =
      take(numbers.whole(f.txtFinalDate.text(), f.lblFinalDate.caption(), "You have not specified the Final date"),
           FinalDate_);
  CheckPeriod(initialRead, finalRead);

  optiLAIqelm_ = f.OptionLAIqelm.value();
  optiLAIndvi_ = f.OptionLAIndvi.value();
  ForcingValuesRead_ = false;
  if (optiLAIndvi_) {
    const bool dayRead = take(numbers.whole(f.txtDOYforcingLAI.text(), "NDVI estimation " + f.Label33.caption(),
                                            "You have to specify the DOY corresponding to the NDVI estimation"),
                              DOYforcingLAI_);
    const bool laiRead = take(numbers.single(f.txtforcingLAI.text(), "NDVI estimation " + f.Label34.caption(),
                                             "You have not specified the NDVI LAI estimation"),
                              ForcingLAI_);
    ForcingValuesRead_ = dayRead && laiRead;
  }

  SoilSimulation_ = f.chkSoil.value() == 1;
  BLASTsimulation_ = f.chkDiseases.value() == 1;

  if (f.optReportAlways.value())
    OptReportFile_ = 2;
  else if (f.optReportAsk.value())
    OptReportFile_ = 1;
  else if (f.optReportNever.value())
    OptReportFile_ = 0;
}

// The day arrays hold days 1 to 365: a period outside them, or running
// backwards, is refused before any pass.
void clsInputControl::CheckPeriod(bool initialRead, bool finalRead) {
  if (const auto p = readers::DayOfYearProblem("Initial date", InitialDate_); initialRead && p) problem(*p);
  if (const auto p = readers::DayOfYearProblem("Final date", FinalDate_); finalRead && p) problem(*p);
  if (initialRead && finalRead && InitialDate_ > FinalDate_)
    problem("The Initial date (" + std::to_string(InitialDate_) + ") comes after the Final date (" +
            std::to_string(FinalDate_) + ")");
}

}  // namespace qelm::window
