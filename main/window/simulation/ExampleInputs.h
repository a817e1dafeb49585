#pragma once
// The bundled example: a temperate rice season at 45 N with generated
// weather (not observations), typed into the main window as a user would.
// Serves the example files, the batch tests and the benchmarks.
namespace qelm::window {

class frmMain;

// Fills the weather grid with one generated year: a title row (no humidity
// columns, so humidity is estimated) and days 1 to 365 in rows 2 to 366,
// values with one decimal. The same every time.
void FillExampleWeather(frmMain& form);

// The whole example: crop tab defaults with the sterility module on, sowing
// and start on day 120, end on day 300, flooded at a fixed 10 cm, latitude
// 45.2, every report variable ticked, and the generated weather.
void FillExampleWindow(frmMain& form);

// The same season unflooded (the regime calibration and sensitivity
// analysis accept); the water-level boxes keep the flooded example's values.
void FillUnfloodedExampleWindow(frmMain& form);

}  // namespace qelm::window
