#pragma once
// The bundled example season: weather read from the example CSV, the crop
// defaults of the main window's crop tab and a flooded field at 45 N, and the
// short table the run command prints. Serves the run command, the season
// benchmark and the tests until the main window exists.
#include <array>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>

#include "main/window/run/RunState.h"

namespace qelm::window::example {

// A problem in the weather file: the message names the file and the line.
class WeatherFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads "DOY,Rain,Tmax,Tmin,Rad,RHmax,RHmin" rows for days 1..365 (lines
// starting with '#' and one header line are skipped) into the weather arrays,
// air copies included. Throws WeatherFileError on a missing file, a malformed
// or non-numeric field, a day outside 1..365, a repeated or a missing day.
void ReadWeatherCsv(const std::string& path, RunState& state);
void ReadWeatherCsv(std::istream& in, const std::string& name, RunState& state);

// Crop values as the crop tab shows them at start (shape coefficient 1.8 as
// the crop reader fixes it) and the example management: sowing and start on
// day 120, end on day 320, flooded at a fixed 10 cm, latitude 45 N.
void SetExampleInputs(RunState& state);

// One row of soil layer texts: thickness (mm), bulk density, organic carbon,
// clay, sand, Alpha, n, residual water, field capacity, wilting point,
// saturation, saturated conductivity and starting water; "-1" asks for an
// estimate.
using SoilLayerTexts = std::array<std::string, 13>;

// Layers 1.. from the rows, as a soil sheet read correctly gives them.
void SetSoilLayers(RunState& state, std::span<const SoilLayerTexts> layers);

// Every optional module on, over the example management: soil simulation with
// a two-layer profile (all hydraulic values estimated), a dynamic level from
// 5 cm with 40 mm of water over 6 hours every 7th day, blast with variety
// class "1" and a fungicide protection window on days 200 to 215, and cold
// sterility below 18 °C.
void SwitchAllModulesOn(RunState& state);

// Day, development stage, above-ground biomass (t/ha) and leaf area index
// every `every` days from the initial date, then the day of flowering and
// maturity with the biomass at maturity.
void PrintSeasonTable(const RunState& state, std::ostream& out, int every = 7);

}  // namespace qelm::window::example
