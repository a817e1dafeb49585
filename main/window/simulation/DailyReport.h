#pragma once
// The daily report: one row per simulated day and one column per ticked
// output variable, built in the main window's hidden report grid and saved
// as a workbook by the report option.
#include <cstdint>

#include "main/window/run/RunState.h"

namespace qelm::window {

class frmMain;

// Titles of the thirteen output variables (element 0 unused).
extern const char* const kOutputVariableTitles[14];

// Builds the report from the run state's chart tables (rows 2 onwards hold
// days InitialDate to FinalDate) and saves it as the option says: 2 always,
// 1 after asking, anything else never.
void BuildReport(frmMain& form, RunState& state, std::int32_t OptReportFile);

}  // namespace qelm::window
