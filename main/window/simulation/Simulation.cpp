#include "main/window/simulation/Simulation.h"

#include <exception>
#include <memory>

#include "main/window/frmMain.h"
#include "main/window/readers/clsInputControl.h"
#include "main/window/readers/clsInputCrop.h"
#include "main/window/readers/clsInputManag.h"
#include "main/window/readers/clsInputSoil.h"
#include "main/window/readers/clsInputWeather.h"
#include "main/window/run/DailyLoop.h"
#include "main/window/run/EngineOptionalSteps.h"
#include "main/window/simulation/DailyReport.h"

namespace qelm::window {

using namespace qelm::platform;

namespace {

constexpr int kLastDay = engine::LastDayOfYear;

void CopyCropParameters(const clsInputCrop& c, RunState& s) {
  s.Tbase = c.GetTbase();
  s.Tcutoff = c.GetTcutoff();
  s.TSUMEM = c.GetTSUMEM();
  s.DLC = c.GetDLC();
  s.DLO = c.GetDLO();
  s.IDSL = c.GetIDSL();
  s.TbaseAfterEmerg = c.GetTbaseAfterEmerg();
  s.TcutoffAfterEmerg = c.GetTcutoffAfterEmerg();
  s.TSUM1 = c.GetTSUM1();
  s.TSUM2 = c.GetTSUM2();
  s.DVSEND = c.GetDVSEND();
  s.RUE = c.GetRUE();
  s.K = c.GetK();
  s.Tb = c.GetTb();
  s.Topt = c.GetTopt();
  s.TmaxG = c.GetTmaxG();
  s.C = c.GetC();
  s.LAIemerg = c.GetLAIemerg();
  s.SLA0 = c.GetSLA0();
  s.SLA035 = c.GetSLA035();
  s.RipL0 = c.GetRipL0();
  s.GDDLeafLife = c.GetGDDLeafLife();
  s.PanicleHmax = c.GetPanicleHmax();
  s.SterilityActive = c.GetSterilityActive();
  s.StSen = c.GetStSen();
  s.TempStThreshold = c.GetTempStThreshold();
  s.SenDuration = static_cast<std::int32_t>(platform::roundHalfEven(c.GetSenDuration()));
  s.KcFullCanopy = c.GetKcFullCanopy();
}

// Crop values the model cannot simulate with these switches, as one list of
// lines.
std::vector<std::string> CropProblems(const clsInputCrop& crop, const clsInputControl& control,
                                      const clsInputManag& manag) {
  if (!crop.GetProblems().empty()) return crop.GetProblems();
  auto probe = std::make_unique<RunState>();
  CopyCropParameters(crop, *probe);
  probe->BLASTsimulation = control.GetBLASTsimulation();
  probe->SoilSimulation = control.GetSoilSimulation();
  probe->Flooded = manag.GetFlooded();
  probe->DynamicLevel = manag.GetDynamicLevel();
  return RunCropProblems(*probe);
}

void CopyManagement(const clsInputManag& m, RunState& s) {
  s.Latitude = m.GetLat();
  s.AvoidSterility = m.GetAvoidSterility();
  s.PreFlowWaterLevel = m.GetPreFlowWaterLevel();
  s.SowingDate = static_cast<std::int32_t>(platform::roundHalfEven(m.GetSowingDate()));
  s.Flooded = m.GetFlooded();
  s.WaterLevel = m.GetWaterLevel();
  s.IniWaterLevel = m.GetIniWaterLevel();
  s.DynamicLevel = m.GetDynamicLevel();
  for (int d = 1; d <= kLastDay; ++d) {
    s.Winputmm[d] = m.GetWinputmm(d);
    s.WinputH[d] = m.GetWinputH(d);
  }
  s.NumBeamDOY = m.GetNumBeamDOY();
  if (s.NumBeamDOY != 0) {
    const auto n = static_cast<std::size_t>(s.NumBeamDOY) + 1;
    s.NoBlastWindowsStart.assign(n, 0);
    s.NoBlastWindowsEnd.assign(n, 0);
    for (int i = 1; i <= s.NumBeamDOY; ++i) {
      s.NoBlastWindowsStart[static_cast<std::size_t>(i)] = m.GetNoBlastWindowsStart(i);
      s.NoBlastWindowsEnd[static_cast<std::size_t>(i)] = m.GetNoBlastWindowsEnd(i);
    }
  }
}

void CopyWeather(const clsInputWeather& w, RunState& s) {
  for (int d = 1; d <= kLastDay; ++d) {
    s.Rain[d] = w.GetRain(d);
    s.Tmax[d] = w.GetTmax(d);
    s.Tmin[d] = w.GetTmin(d);
    s.Rad[d] = w.GetRad(d);
    s.TmaxAir[d] = s.Tmax[d];
    s.TminAir[d] = s.Tmin[d];
    s.RHmax[d] = w.GetRHmax(d);
    s.RHmin[d] = w.GetRHmin(d);
  }
}

void CopySoil(const clsInputSoil& soil, RunState& s, const platform::NumberFormat& numbers) {
  s.NLayers = soil.GetNLayers();
  const auto columns = s.SoilColumns();
  static_assert(clsInputSoil::kColumns == std::tuple_size_v<decltype(columns)>);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::vector<std::string>& texts = *columns[c];
    texts.assign(static_cast<std::size_t>(s.NLayers) + 1, std::string());
    for (int i = 1; i <= s.NLayers; ++i)
      texts[static_cast<std::size_t>(i)] = numbers.formatDouble(soil.GetColumn(static_cast<int>(c), i));
  }
  s.SoilCorrectlyOpen = soil.GetSoilCorrectlyOpen();
}

}  // namespace

bool ReadAllInputs(frmMain& form, RunState& state, const char* weatherName) {
  clsInputControl control(form);
  clsInputCrop crop(form);
  clsInputManag manag(form);
  clsInputWeather weather(form.services(), weatherName);
  clsInputSoil soil(form);

  control.ControlInput();
  crop.ReadCropParameters();
  manag.ManagementInput();
  weather.ReadWeatherData(form.sprWeather);

  state.AllInputsSpecified = false;
  if (!control.GetAllInputSpecifiedControl() || !manag.GetAllInputSpecifiedManag()) return false;
  // A crop sown after the last simulated day would never be simulated.
  if (const auto sowing = static_cast<std::int32_t>(manag.GetSowingDate()); sowing > control.GetFinalDate()) {
    form.services().dialogs.show("The sowing date (" + std::to_string(sowing) + ") comes after the Final date (" +
                                 std::to_string(control.GetFinalDate()) + ")");
    return false;
  }
  // Inputs the model cannot use stop here too, before anything is copied:
  // the weather reader has shown its message already.
  if (!weather.GetWeatherCorrectlyOpen()) return false;
  const auto cropProblems = CropProblems(crop, control, manag);
  if (!cropProblems.empty()) {
    std::string text = "The crop parameters cannot be simulated:";
    for (const auto& p : cropProblems) text += platform::kLineBreak + p;
    form.services().dialogs.message({text, MsgButtons::OK, MsgIcon::Exclamation});
    return false;
  }
  if (control.GetSoilSimulation()) {
    soil.ReadSoilData();
    if (soil.GetSoilValuesInvalid()) return false;
  }

  state.AllInputsSpecified = true;
  state.InitialDate = control.GetInitialDate();
  state.FinalDate = control.GetFinalDate();
  state.SoilSimulation = control.GetSoilSimulation();
  state.BLASTsimulation = control.GetBLASTsimulation();
  state.OptReportFile = control.GetOptReportFile();
  CopyCropParameters(crop, state);
  CopyManagement(manag, state);
  CopyDiseaseChoices(form, state);
  CopyWeather(weather, state);
  CopySoil(soil, state, form.services().numbers);
  return true;
}

void CopyDiseaseChoices(const frmMain& form, RunState& state) {
  state.BlastVarietyClass = form.TempLong.caption();
  state.BlastProduct = form.cmbBlastProduct.text();
}

void FillCharts(frmMain& form, RunState& s) {
  const int N = s.FinalDate - s.InitialDate + 1;
  const auto rows = static_cast<std::size_t>(N) + 1;  // the last row stays 0
  s.ChartMainData.assign(rows, {});
  s.ChartSIData.assign(rows, {});
  const auto perHundred = [](float v) { return static_cast<float>(double(v) / 100); };
  for (int d = s.InitialDate; d <= s.FinalDate; ++d) {
    const auto r = static_cast<std::size_t>(d - s.InitialDate);
    s.ChartMainData[r] = {s.DVS[d],
                          perHundred(s.AGB[d]),
                          perHundred(s.PaniclesAGB[d]),
                          perHundred(s.LeavesAGB[d]),
                          perHundred(s.StemsAGB[d]),
                          s.LAI[d]};
    s.ChartSIData[r] = {s.TmaxAir[d],
                        s.TminAir[d],
                        s.Tmax[d],
                        s.Tmin[d],
                        static_cast<float>(s.RiskLevel[d]),
                        static_cast<float>(double(s.SterilityDay[d]) * 100),
                        static_cast<float>(s.DailyWaterLevel[d])};
  }
  const auto show = [&](Chart& chart, const auto& table) {
    Chart::Table data;
    for (int r = 0; r < N; ++r)
      data.emplace_back(table[static_cast<std::size_t>(r)].begin(), table[static_cast<std::size_t>(r)].end());
    ShowDailyChart(chart, std::move(data), static_cast<int>(table.front().size()), s.InitialDate);
  };
  show(form.ChartMain, s.ChartMainData);
  show(form.ChartSI, s.ChartSIData);
}

void ShowDailyChart(Chart& chart, Chart::Table data, int columns, int firstDay) {
  const int rows = static_cast<int>(data.size());
  chart.setData(std::move(data));
  chart.setColumnCount(columns);
  AxisStyle& x = chart.editAxis(Chart::kAxisX);
  x.visible = true;
  x.autoScale = true;
  x.gridStyle = 0;
  x.tickStyle = 0;
  // Each point is labelled with the day it holds.
  for (int i = 1; i <= rows; ++i) chart.setRowLabel(i, std::to_string(firstDay + i - 1));
  chart.changedStyle();
}

namespace {

// Reads, simulates and shows one run; false when it stopped on the way.
bool SimulateAndShow(frmMain& form, RunState& state, const RunHooks& hooks) {
  if (!ReadAllInputs(form, state)) return false;
  Services& services = form.services();
  if (const auto problems = OptionalStepProblems(state); !problems.empty()) {
    std::string text = "The simulation cannot start:";
    for (const auto& p : problems) text += platform::kLineBreak + p;
    services.dialogs.message({text, MsgButtons::OK, MsgIcon::Exclamation});
    return false;
  }
  try {
    state.ResetRunStart();
    state.ResetBlastState();
    if (hooks.steps)
      RunDailyLoop(state, *hooks.steps);
    else
      RunDailyLoop(state);
  } catch (const std::exception& e) {
    services.dialogs.message(
        {std::string("The simulation stopped.") + platform::kLineBreak + e.what(), MsgButtons::OK, MsgIcon::Critical});
    return false;
  }
  // A pass that could not reach the final date has nothing to chart.
  if (state.Day <= state.FinalDate) {
    services.dialogs.message(
        {"The simulation stopped on day " + std::to_string(state.Day) +
             ": the dynamic water level needs the soil profile of the Soil tab, which could not be read.",
         MsgButtons::OK, MsgIcon::Exclamation});
    return false;
  }
  FillCharts(form, state);
  state.RunCompleted = true;
  BuildReport(form, state, state.OptReportFile);
  // The list holds each variable once, however many runs came before; the
  // chosen text stays.
  form.cmbEvalVariable.clearItems();
  for (int i = 1; i <= 6; ++i) form.cmbEvalVariable.addItem(state.OutputVariableNames[static_cast<std::size_t>(i)]);
  form.mnuOpenMeasuredData.setEnabled(true);
  if (!form.cmbEvalVariable.text().empty() && hooks.evaluate) {
    hooks.evaluate();
    form.SSTab1.setTab(kTabOutput);
  }
  return true;
}

}  // namespace

void ForgetRun(frmMain& form, RunState& state) {
  state.RunCompleted = false;
  form.ClearOutputCharts();
}

bool RunSimulation(frmMain& form, RunState& state, const RunHooks& hooks) {
  state.RunCompleted = false;
  if (SimulateAndShow(form, state, hooks)) return true;
  ForgetRun(form, state);
  return false;
}

}  // namespace qelm::window
