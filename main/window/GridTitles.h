#pragma once
// Column titles of the main window's input grids, element k for column
// k + 1: the window shows them in its header row and the readers name the
// cell of a problem with them.
#include <iterator>

#include "platform/controls/Controls.h"
#include "platform/grid/Grid.h"

namespace qelm::window {

inline constexpr const char* kWeatherTitles[] = {"DOY",         "Rain(mm)",  "Tmax(°C)", "Tmin(°C)",
                                                 "Rad (MJ/m2)", "RHmax (%)", "RHmin (%)"};

// The weather titles into `row` of a grid, one a column from column 1.
inline void SetWeatherTitles(platform::Grid& grid, int row) {
  for (int c = 1; c <= static_cast<int>(std::size(kWeatherTitles)); ++c) grid.setText(c, row, kWeatherTitles[c - 1]);
}

inline constexpr const char* kSoilTitles[] = {"Thickness (mm)",
                                              "Bulk density (g/cm3)",
                                              "Carbon (%)",
                                              "Clay (%)",
                                              "Sand (%)",
                                              "Alpha (1/cm)",
                                              "n",
                                              "SWCres (m3/m3)",
                                              "Field capacity (m3/m3)",
                                              "Permanent wilting point (m3/m3)",
                                              "SWCsat (m3/m3)",
                                              "Saturated hydraulic conductivity (mm/h)",
                                              "SWCstart (mm)"};

// The soil grid's mandatory columns, shown in light cyan in its first rows.
inline constexpr int kSoilMandatoryColumns[] = {1, 2, 3, 4, 5, 9, 10, 12, 13};
inline constexpr int kSoilMarkedRows = 20;
inline constexpr platform::Rgb kMandatoryColour{192, 255, 255};

inline constexpr const char* kWaterInputTitles[] = {"Initial DOY", "Final DOY", "Daily input (mm)", "(h)"};
inline constexpr const char* kWaterOutputTitles[] = {"Initial DOY", "Final DOY", "Daily output (mm)"};

}  // namespace qelm::window
