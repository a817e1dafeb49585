#pragma once
// The bundled example season: a main window as the program opens it (crop tab
// defaults), the example management typed in and the weather of the example
// CSV in its weather sheet, all read into a run state through the window's
// input readers; and the short table the run command prints. Serves the run
// command, the season benchmark and the run tests.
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

// The window's input readers refused the example: the message holds what they
// showed.
class ExampleInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The example inputs: a default window with the example management (sowing
// and start on day 120, end on day 320, flooded at a fixed 10 cm, latitude
// 45 N) read through the input readers, over a year whose weather is 0
// everywhere, as a fresh run state holds it; callers set their own weather.
void SetExampleInputs(RunState& state);

// The example season: the inputs of SetExampleInputs over the weather of a
// "DOY,Rain,Tmax,Tmin,Rad,RHmax,RHmin" file for days 1..365 (lines starting
// with '#' and one header line are skipped), typed into the weather sheet and
// read by the weather reader. Throws WeatherFileError on a missing file, a
// malformed or non-numeric field, a day outside 1..365, a repeated or a
// missing day, and ExampleInputError when a reader refuses a value.
void ReadExampleSeason(const std::string& weatherPath, RunState& state);
void ReadExampleSeason(std::istream& weather, const std::string& name, RunState& state);

// The bundled example of the main window (FillExampleWindow: generated
// weather, the sterility module on) under the irrigation regime of the text
// ("Flooded" or "Unflooded"), read through the input readers. Throws
// ExampleInputError when a reader refuses a value.
void ReadExampleWindow(RunState& state, const std::string& regime);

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
