#pragma once
// Weather and soil workbooks opened into their grids, the grids' look
// restored after an import, and the report workbook saved.
#include "main/window/GridTitles.h"

namespace qelm::window {

class frmMain;

// The open commands compare the sheet's titles with the grid's (SheetLayout.h)
// and ask before they keep a sheet laid out otherwise; a soil sheet may start
// with a title row, which is then not taken as a layer.
void OpenWeather(frmMain& form);           // the Click of mnuOpenWeather
void AggiustaGrigliaMeteo(frmMain& form);  // weather grid titles, widths, fonts
void OpenSoil(frmMain& form);              // the Click of mnuOpenSoilPhysicsData
void AggiustaGrigliaSuolo(frmMain& form);  // soil grid fonts, widths, mandatory colours, cell kinds
void SaveReport(frmMain& form);            // the Click of mnuSaveSimReport

}  // namespace qelm::window
