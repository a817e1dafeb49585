#include "main/window/simulation/DailyReport.h"

#include "main/window/Utilities.h"
#include "main/window/frmMain.h"
#include "platform/format/NumberFormat.h"

namespace qelm::window {

using namespace qelm::platform;

const char* const kOutputVariableTitles[14] = {"",
                                               "DVS (-)",
                                               "AGB tot (tAGB/ha)",
                                               "AGB panicles (tAGB/ha)",
                                               "AGB leaves (tAGB/ha)",
                                               "AGB stems (tAGB/ha)",
                                               "GAI (m2/m2)",
                                               "Sterility Index (-)",
                                               "Tmax air (°C)",
                                               "Tmin air (°C)",
                                               "Tmax apex (°C)",
                                               "Tmin apex (°C)",
                                               "Blast disease risk",
                                               "Water level (cm)"};

namespace {

// Source of variable i: row r of a chart table column.
float Source(const RunState& s, int i, std::size_t r) {
  if (i <= 6) return s.ChartMainData[r][static_cast<std::size_t>(i - 1)];
  static constexpr std::size_t kSIColumn[] = {5, 0, 1, 2, 3, 4, 6};  // variables 7..13
  return s.ChartSIData[r][kSIColumn[i - 7]];
}

}  // namespace

void BuildReport(frmMain& form, RunState& state, std::int32_t OptReportFile) {
  for (int i = 0; i <= 13; ++i) state.OutputVariableNames[static_cast<std::size_t>(i)] = kOutputVariableTitles[i];

  Grid& g = form.sprOutputNotVisible;
  {
    Grid::Batch batch(g);
    g.clearRange(0, 0, 100, 369);
    g.setText(1, 1, "DOY");
    g.setText(2, 1, "Date");
    // Table row k holds day InitialDate + k; its last row is past the season.
    const std::size_t days = state.ChartMainData.empty() ? 0 : state.ChartMainData.size() - 1;
    int c = 2;
    for (int i = 1; i <= 13; ++i) {
      if (form.chkReport(i).value() != 1) continue;
      ++c;
      g.setText(c, 1, kOutputVariableTitles[i]);
      for (std::size_t k = 0; k < days; ++k)
        g.setNumber(c, static_cast<int>(k) + 2, platform::singleAsShown(Source(state, i, k)));
    }
    // The days go with the first variable: a report without one has none.
    if (c > 2)
      for (std::size_t k = 0; k < days; ++k)
        g.setNumber(1, static_cast<int>(k) + 2, state.InitialDate + static_cast<int>(k));
  }
  form.SSTab1.setTab(kTabOutput);

  Services& services = form.services();
  if (OptReportFile == 1) {
    const auto answer = services.dialogs.message(
        {"Simulation carried out regularly. Do you want to save results?", MsgButtons::OKCancel});
    if (answer == MsgResult::Cancel) return;
  } else if (OptReportFile != 2) {
    return;
  }
  if (g.text(3, 1).empty()) {
    services.dialogs.message({messages::kNoReportVariables, MsgButtons::OK, MsgIcon::Exclamation});
    return;
  }
  SaveGridAsWorkbook(g, form.CommonDialog1, "report", services);
}

}  // namespace qelm::window
