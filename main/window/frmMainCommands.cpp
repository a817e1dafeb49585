// Commands of the main window: the toolbar dispatch through the command
// table, the data-loss question, the tab steps, the sterility switch, the
// help command, the About and diseases windows and the clearing commands.
#include <filesystem>
#include <string>
#include <system_error>

#include "main/window/GridTitles.h"
#include "main/window/frmAdversities.h"
#include "main/window/frmMain.h"
#include "main/window/frmSplash.h"

namespace qelm::window {

using namespace qelm::platform;

void frmMain::Toolbar1_ButtonClick(const std::string& key) {
  const ToolbarRoute* route = CommandTable::route(key, SSTab1.tab());
  if (!route) return;
  if (route->ask && !ConfirmDataLoss()) return;
  if (*route->operation) RunOperation(route->operation);
}

void frmMain::RunOperation(std::string_view name) {
  if (commands.run(name)) return;
  services_.dialogs.message({"The command " + std::string(name) + " is not available in this version of QELM.",
                             MsgButtons::OK, MsgIcon::Information});
}

bool frmMain::ConfirmDataLoss() {
  return services_.dialogs.message({"All not saved data will be lost - proceed anyway?", MsgButtons::OKCancel,
                                    MsgIcon::None}) != MsgResult::Cancel;
}

void frmMain::GoOn() {
  if (SSTab1.tab() < kTabEvaluation) SSTab1.setTab(SSTab1.tab() + 1);
}

void frmMain::GoBack() {
  if (SSTab1.tab() > kTabControl) SSTab1.setTab(SSTab1.tab() - 1);
}

void frmMain::chkSterilityActive_Click() {
  const int v = chkSterilityActive.value();
  if (v != 0 && v != 1) return;  // the greyed state changes nothing
  for (Control* c : sterilityControls()) c->setEnabled(v == 1);
}

void frmMain::HelpCommand() {
  const auto answer = services_.dialogs.message(
      {joinLines({"Do you want to see the full guide?", "(Otherwise a short tab-specific help will be displayed)"}),
       MsgButtons::YesNoCancel, MsgIcon::None, "QELM help"});
  if (answer == MsgResult::Yes) {
    OpenFullGuide();
  } else if (answer == MsgResult::No) {
    services_.dialogs.message({TabHelpText(SSTab1.tab()), MsgButtons::OK, MsgIcon::None});
  }
}

void frmMain::OpenFullGuide() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(helpFile, ec)) {
    services_.dialogs.message(
        {joinLines({"The full guide could not be found. It should be the file", helpFile.string()}), MsgButtons::OK,
         MsgIcon::Exclamation, "QELM help"});
    return;
  }
  if (services_.help.open(helpFile)) return;
  services_.dialogs.message(
      {joinLines({"The full guide could not be opened: no program on this computer is set to open it.",
                  "Open this file with a web browser:", helpFile.string()}),
       MsgButtons::OK, MsgIcon::Exclamation, "QELM help"});
}

void frmMain::ShowSplash() {
  if (!splash_) splash_ = std::make_unique<frmSplash>(services_, *this);
  if (!splash_->loaded()) splash_->load();
  services_.windows.show(*splash_, Modality::Modeless);
}

void frmMain::ShowAdversities() {
  if (!adversities_) adversities_ = std::make_unique<frmAdversities>(services_, TempLong);
  if (!adversities_->loaded()) adversities_->load();
  services_.windows.show(*adversities_, Modality::Modeless);
}

void frmMain::ClearWeatherGrid() { sprWeather.clearRange(1, 1, 20, 400); }

void frmMain::ClearManagementInputs() {
  txtManagDescription.setText("");
  txtSowingDate.setText("");
  txtLatitude.setText("");
  cmbFlooded.setText("");
  txtWaterLevel.setText("");
}

void frmMain::MarkMandatorySoilCells() {
  Grid::Batch batch(sprSoilPhysics);
  for (int r = 1; r <= kSoilMarkedRows; ++r)
    for (int c : kSoilMandatoryColumns) sprSoilPhysics.setBackColor(c, r, kMandatoryColour);
}

void frmMain::ClearOutputCharts() {
  const auto clear = [](Chart& chart, std::size_t series) {
    chart.setData({std::vector<double>(series, 0.0)});
    chart.clearRowLabels();
    chart.editAxis(Chart::kAxisX).visible = false;
    chart.changedStyle();
  };
  clear(ChartMain, 6);
  clear(ChartSI, 7);
}

void frmMain::ClearEvaluationCharts() {
  // The pairs chart's scales and titles belonged to the evaluation: its axes
  // go back to their start-up state.
  for (int id : {Chart::kAxisX, Chart::kAxisY}) Chart1to1.editAxis(id) = AxisStyle{};
  for (Chart* chart : {&ChartEvaluation, &Chart1to1}) {
    chart->setData({});
    chart->clearRowLabels();
    chart->changedStyle();
  }
  // Its two series (simulated and measured) stay, as at start-up.
  ChartEvaluation.setColumnCount(2);
  lblR2.setCaption("");
  lblR2.setVisible(false);
}

void frmMain::SelectAllOutputVariables() {
  for (auto& [i, box] : chkReport) box.setValue(1);
}

void frmMain::LAIoptionHelp(int index) {
  // What the table's reading does with its first row (the user guide says
  // the same).
  static const std::string headings =
      "column headers in the first row are optional: a first row holding two numbers is read as data";
  static const std::string texts[] = {
      "The first (LAI calculated by QELM) uses internal routines for leaf area index simulation",
      "The second option (Forcing LAI with NDVI-derived data) allows the user to use an exogenous source of LAI "
      "data (traditionally from NDVI but it is obviously possible to introduce data obtained using any method). "
      "Before using this option, a simulation using QELM leaf area index data (first option) must be run. To use "
      "this option is necessary to specify the date (doy of the year; 1 to 365) in which the leaf area index "
      "estimation was carried out and the corresponding value of leaf area index (m2/m2)",
      "The third choice (Reinitialize and recalibrate QELM using remote sensed data) reinitializes some inputs of "
      "the model (e.g. the sowing date) and carries out a recalibration of some crop parameters (especially related "
      "to crop development)",
      "The fourth option (Use exogenous daily leaf area index) allows to use a series of leaf area index daily "
      "values instead of what is computed by the model. The excel file you open must present two columns: day of "
      "the year (1 - 365) in the first and leaf area index (m2/m2) in the second; " +
          headings,
      "The fifth option (Exogenous LAI data periodically available) allows to use a series of leaf area index "
      "values periodically available for the simulation (excel file: day of the year in the first column, leaf "
      "area index in the second; " +
          headings + "). It works like a periodic and automatic model forcing"};
  if (index >= 1 && index <= 5) services_.dialogs.show(texts[index - 1]);
}

std::string frmMain::TabHelpText(int tab) {
  switch (tab) {
    case kTabControl:
      return joinLines(
          {"In order to run a simulation, you have to specify the first (Initial date) and the end "
           "(Final date) dates (days of teh year; 1 to 365).",
           " ", "In the LAI option frame, you can choose among four modalities for leaf area index.", " ",
           "In the Report options section you can select the outputs that you want to include in the "
           "excel report (QELM simulation results.xls)"});
    case kTabCrop:
      return joinLines(
          {"In this section you have the possibility of setting crop parameters according to the "
           "different cultivars features.",
           " ",
           "You may also provide a cultivar description and sources of information in the field "
           "Description.",
           " ",
           "Default parameters are suitable for describing the behaviour of a generic rice cultivars. "
           "If you have not reliable information about the cultivar you are going to simulate, please "
           "do not change them: QELM could give aberrant results!"});
    case kTabManagement:
      return "Enter the sowing date (day of the year; 1 to 365); the latitude (° and ° decimals)."
             "You can choose among different irrigation strategy: flooded and not flooded. In the first case, you "
             "have to specify also the average water level (cm). More accurate options for simulate alternate "
             "floodings - dryings and delayed flooding will be available soon.";
    case kTabWeather:
      return joinLines(
          {"In this section you have to enter weather data. We suggest to prepare an excel file and "
           "open it instead of entering the required meteorological data for each day of the year.",
           " ", "In both cases, required data are:", "     (1) day of the year (1 to 365) in the first column",
           "     (2) rainfall (mm) in the second column", "     (3) maximum daily temperature (°C) in the third column",
           "     (4) minimum daily temperature (°C) in the fourth column",
           "     (5) global solar radiation (MJ/m2) in the fifth column", " ",
           "Pay attention: the first row must contain column headers. It does not matter what you "
           "write in them, but they must exist",
           " ", "In order to open an excel file: menu File/Open/Weather file or click on the Open button"});
    case kTabSoil:
      return joinLines(
          {"The first chart shows the outputs related to development (decimal codes: 0=emergence, "
           "1=flowering, 2= physiological maturity), aboveground total biomass accumulation, "
           "aboveground biomasses of stems, leaves and panicles (and therefore yield) (tDM/ha) and "
           "green area index (m2/m2)",
           " ",
           "The second chart shows the outputs related to air temperature (°C), temperature at the "
           "height of the meristematic apex (°C), panicle height (cm), water level (cm), daily "
           "sterility index (-)",
           " ",
           "For both charts, it is possible to save daily results into an excel file: menu "
           "File/Save/Excel simulation report"});
    case kTabOutput:
      return joinLines({"Select the daily output variable you want to evaluate.",
                        "Open an excel file with measured data corresponding to the selected variable.", " ",
                        "The first chart shows observed and simulated values in function of time."
                        "The second chart shows the 1:1 comparison (simulated Vs observed values).",
                        "Fitting indices and aggregated fuzzy indicators are shown in the grid.", " ",
                        "You have the possibility of change manually crop parameters value and re-run the "
                        "simulation. In this case, new charts will be drown and fitting indices will be "
                        "automatically recalculated.",
                        " ",
                        "In the first column of the grid, a button named with the ID of the corresponding "
                        "combination is present. Clicking on a button will recover (for example, the one that gave "
                        "the best indices of agreement) the correspondent crop parameters.",
                        " ",
                        "You may also carry out an automatic calibration (using the sinplex method) by selecting "
                        "the page 'Automatic Calibration' or by clicking on the blue icon ('next tab') on the bar "
                        "above the tab strip."});
    case kTabEvaluation:
      return joinLines({"Select the three parameters you want to automatically calibrate.",
                        "Define reasonable ranges of validity for the three parameters or load default ranges.",
                        "Define, for each of the three parameters, an initial value included in the specified range.",
                        "Start the automatic calibration procedure by clicking on the corresponding button."});
    default:
      return {};
  }
}

}  // namespace qelm::window
