#pragma once
// Weather and soil workbooks opened into their grids, the grids' look
// restored after an import, and the report workbook saved.
#include "main/window/GridTitles.h"

namespace qelm::window {

class frmMain;

void OpenWeather(frmMain& form);           // the Click of mnuOpenWeather
void AggiustaGrigliaMeteo(frmMain& form);  // weather grid titles, widths, fonts
void OpenSoil(frmMain& form);              // the Click of mnuOpenSoilPhysicsData
void AggiustaGrigliaSuolo(frmMain& form);  // soil grid fonts, widths, mandatory colours, cell kinds
void SaveReport(frmMain& form);            // the Click of mnuSaveSimReport

}  // namespace qelm::window
