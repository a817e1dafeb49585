#include "main/window/readers/clsInputControl.h"

#include "main/engine/DayArray.h"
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

  bool initialRead = false, finalRead = false;
  if (f.txtInitialDate.text().empty()) {
    problem("You have not specified the Initial date");
  } else if (auto v = numbers.whole(f.txtInitialDate.text(), f.lblInitialDate.caption())) {
    InitialDate_ = *v;
    initialRead = true;
  } else {
    problem(numbers.lastProblem());
  }
  if (f.txtFinalDate.text().empty()) {
    problem("You have not specified the Final date");
  } else if (auto v = numbers.whole(f.txtFinalDate.text(), f.lblFinalDate.caption())) {
    FinalDate_ = *v;
    finalRead = true;
  } else {
    problem(numbers.lastProblem());
  }
  CheckPeriod(initialRead, finalRead);

  optiLAIqelm_ = f.OptionLAIqelm.value();
  optiLAIndvi_ = f.OptionLAIndvi.value();
  if (optiLAIndvi_) {
    if (f.txtDOYforcingLAI.text().empty())
      problem("You have to specify the DOY corresponding to the NDVI estimation");
    else if (auto v = numbers.whole(f.txtDOYforcingLAI.text(), "NDVI estimation " + f.Label33.caption()))
      DOYforcingLAI_ = *v;
    else
      problem(numbers.lastProblem());
    if (f.txtforcingLAI.text().empty())
      problem("You have not specified the NDVI LAI estimation");
    else if (auto v = numbers.single(f.txtforcingLAI.text(), "NDVI estimation " + f.Label34.caption()))
      ForcingLAI_ = *v;
    else
      problem(numbers.lastProblem());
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
  const auto inYear = [](int d) { return d >= 1 && d <= engine::LastDayOfYear; };
  if (initialRead && !inYear(InitialDate_))
    problem("The Initial date must be a day of the year from 1 to 365 (it is " + std::to_string(InitialDate_) + ")");
  if (finalRead && !inYear(FinalDate_))
    problem("The Final date must be a day of the year from 1 to 365 (it is " + std::to_string(FinalDate_) + ")");
  if (initialRead && finalRead && InitialDate_ > FinalDate_)
    problem("The Initial date (" + std::to_string(InitialDate_) + ") comes after the Final date (" +
            std::to_string(FinalDate_) + ")");
}

}  // namespace qelm::window
