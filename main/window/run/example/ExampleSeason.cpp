/*
 * Builds a run state the way a run would read it from a freshly opened main window. Each entry
 * point creates a heap-held DefaultWindow on scripted services, types the example management into
 * its controls, and fills the weather sheet with zeros, a parsed CSV or the window's own example.
 * ReadWindow then passes the window through ReadAllInputs, and a refusal becomes an
 * ExampleInputError carrying the dialog texts. The window lives only for the one call.
 * SetSoilLayers and SwitchAllModulesOn write the run state directly, bypassing the window, and
 * PrintSeasonTable reads the daily arrays of a finished run.
 */
#include "main/window/run/example/ExampleSeason.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "main/engine/DayArray.h"
#include "main/window/GridTitles.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/simulation/Simulation.h"
#include "platform/testing/ScriptedServices.h"

namespace qelm::window::example {

namespace {

using platform::Grid;

constexpr int kLastDay = engine::LastDayOfYear;
constexpr int kWeatherColumns = static_cast<int>(std::size(kWeatherTitles));  // the day and six values
constexpr int kTitleRow = 1;                                                  // day d is in row d + 1
constexpr int kDaysBetweenWaterInputs = 7;

// Strips spaces, tabs and carriage returns, so CRLF files parse too; an all-blank string gives "".
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Succeeds only if the whole trimmed text is one number. "12abc" fails on the leftover characters,
// and "inf" or "nan", which from_chars accepts, fail the isfinite test.
bool parseNumber(const std::string& text, double& value) {
  const std::string t = trim(text);
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size() && std::isfinite(value);
}

// getline drops a final empty field, so one is added back: "1,2," gives three fields, not two, and
// then fails the count check.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream ss(line);
  std::string f;
  while (std::getline(ss, f, ',')) fields.push_back(f);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// A main window as the program opens it, on scripted services that keep what
// it shows.
struct DefaultWindow {
  // Members are built in declaration order: the doubles first, then the services taken from them,
  // then the form that uses those services.
  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  frmMain form{services};
  DefaultWindow() { form.load(); }
};

// The example management and control, typed as a user would; the crop tab
// keeps its defaults.
void TypeExampleManagement(frmMain& f) {
  f.txtInitialDate.setText("120");
  f.txtFinalDate.setText("320");
  f.txtSowingDate.setText("120");
  f.txtLatitude.setText("45");
  f.cmbFlooded.setText("Flooded");
  f.OptionFixWlevel.setValue(true);
  f.txtWaterLevel.setText("10");
}

// Row d + 1 gets day d in column 1 and 0 in every weather column, for all days 1..kLastDay.
void FillZeroWeather(Grid& g) {
  Grid::Batch batch(g);
  SetWeatherTitles(g, kTitleRow);
  for (int d = 1; d <= kLastDay; ++d) {
    g.setNumber(1, d + 1, d);
    for (int c = 2; c <= kWeatherColumns; ++c) g.setNumber(c, d + 1, 0);
  }
}

void ReadWeatherCsv(std::istream& in, const std::string& name, Grid& g) {
  Grid::Batch batch(g);
  SetWeatherTitles(g, kTitleRow);
  // Indexed by day, with every entry starting false; it catches repeated days and, after the loop,
  // missing ones.
  engine::DayArray<bool> seen{};
  std::string line;
  int lineNo = 0;
  bool headerSkipped = false;
  // lineNo counts every physical line, including blank and '#' lines, so messages match an
  // editor's numbering.
  auto fail = [&](const std::string& what) {
    throw WeatherFileError(name + ", line " + std::to_string(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string t = trim(line);
    if (t.empty() || t.front() == '#') continue;
    const std::vector<std::string> fields = split(t);
    double v[kWeatherColumns];
    // The field count is checked before the header test, so a header with the wrong number of
    // columns is refused too.
    if (fields.size() != static_cast<std::size_t>(kWeatherColumns))
      fail("expected " + std::to_string(kWeatherColumns) + " comma-separated values, found " +
           std::to_string(fields.size()) + ".");
    // Only the first data line can be a header, and only if its first field is not a number. A
    // second "DOY,..." line fails with "\"DOY\" is not a number."
    if (!headerSkipped && !parseNumber(fields[0], v[0])) {
      headerSkipped = true;  // the column titles
      continue;
    }
    headerSkipped = true;
    for (int i = 0; i < kWeatherColumns; ++i)
      if (!parseNumber(fields[i], v[i])) fail("\"" + trim(fields[i]) + "\" is not a number.");
    // The cast truncates and the comparison catches fractions: 12.5 gives d = 12, and 12.5 != 12
    // fails.
    const int d = static_cast<int>(v[0]);
    if (v[0] != d || d < 1 || d > kLastDay) fail("the day of year must be a whole number from 1 to 365.");
    if (seen[d]) fail("day " + std::to_string(d) + " appears twice.");
    seen[d] = true;
    // Columns are copied in file order, with day d landing in sheet row d + 1.
    for (int i = 0; i < kWeatherColumns; ++i) g.setNumber(i + 1, d + 1, v[i]);
  }
  // Only the first missing day is reported, and with no line number, since it is not tied to any
  // line.
  for (int d = 1; d <= kLastDay; ++d)
    if (!seen[d]) throw WeatherFileError(name + ": day " + std::to_string(d) + " is missing.");
}

// The window through the five readers into the run state, as a run reads it.
void ReadWindow(DefaultWindow& w, RunState& state) {
  // On refusal, every message the scripted dialogs recorded is joined into the exception text.
  if (ReadAllInputs(w.form, state)) return;
  std::string text = "The example inputs were refused:";
  for (const auto& m : w.doubles.dialogs.messages) text += "\n" + m.text;
  throw ExampleInputError(text);
}

}  // namespace

void SetExampleInputs(RunState& state) {
  const auto w = std::make_unique<DefaultWindow>();
  TypeExampleManagement(w->form);
  FillZeroWeather(w->form.sprWeather);
  ReadWindow(*w, state);
}

void ReadExampleSeason(const std::string& weatherPath, RunState& state) {
  std::ifstream in(weatherPath);
  if (!in) throw WeatherFileError("Cannot open the weather file \"" + weatherPath + "\".");
  ReadExampleSeason(in, weatherPath, state);
}

void ReadExampleSeason(std::istream& weather, const std::string& name, RunState& state) {
  const auto w = std::make_unique<DefaultWindow>();
  TypeExampleManagement(w->form);
  ReadWeatherCsv(weather, name, w->form.sprWeather);
  ReadWindow(*w, state);
}

// Overrides only the regime text that FillExampleWindow typed; every other control keeps the
// example's values.
void ReadExampleWindow(RunState& state, const std::string& regime) {
  const auto w = std::make_unique<DefaultWindow>();
  FillExampleWindow(w->form);
  w->form.cmbFlooded.setText(regime);
  ReadWindow(*w, state);
}

// Each column is reset to a single empty entry so that layer k lands at index k, and column c
// takes the c-th text of every row.
void SetSoilLayers(RunState& s, std::span<const SoilLayerTexts> layers) {
  const auto columns = s.SoilColumns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    *columns[c] = {""};  // row 0 unused
    for (const SoilLayerTexts& layer : layers) columns[c]->push_back(layer[c]);
  }
  s.NLayers = static_cast<std::int32_t>(layers.size());
  s.SoilCorrectlyOpen = true;
}

void SwitchAllModulesOn(RunState& s) {
  s.SoilSimulation = true;
  const SoilLayerTexts layers[] = {{"300", "1.35", "1.2", "35", "25", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1"},
                                   {"500", "1.5", "0.5", "40", "20", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1"}};
  SetSoilLayers(s, layers);
  s.Flooded = 1;
  s.DynamicLevel = true;
  s.IniWaterLevel = 5;
  // A day divisible by 7 (7, 14, …, 364) gets 40 mm; the 6-hour duration is set on every day.
  for (int d = 1; d <= kLastDay; ++d) {
    s.Winputmm[d] = d % kDaysBetweenWaterInputs == 0 ? 40 : 0;
    s.WinputH[d] = 6;
  }
  s.BLASTsimulation = true;
  s.BlastVarietyClass = "1";
  s.BlastProduct = "Beam (tricyclazole)";
  s.NumBeamDOY = 1;
  // Entry 1 holds the one window counted by NumBeamDOY, days 200 to 215.
  s.NoBlastWindowsStart = {0, 200};
  s.NoBlastWindowsEnd = {0, 215};
  s.SterilityActive = 1;
  s.TempStThreshold = 18;
}

void PrintSeasonTable(const RunState& s, std::ostream& out, int every) {
  // Unharvested runs are printed up to FinalDate.
  const int last = s.Harvested ? s.MaturityDay : s.FinalDate;
  char buf[96];
  out << "  DOY  stage  biomass (t/ha)   LAI\n";
  auto row = [&](int d) {
    std::snprintf(buf, sizeof buf, "  %3d  %5.2f  %14.2f  %5.2f\n", d, s.DVS[d], s.AGB[d] / 100.0, s.LAI[d]);
    out << buf;
  };
  int d = s.InitialDate;
  for (; d <= last; d += every) row(d);
  // After the loop, d is the first day beyond last, so d - every is the last row printed. With
  // initial 120, last 250 and every 7, rows end at 246, and 250 is added.
  if (d - every != last) row(last);

  // Flowering is the first day whose stage reaches 1; if none does, no flowering line is printed.
  for (int f = s.InitialDate; f <= last; ++f)
    if (s.DVS[f] >= 1) {
      out << "Flowering on day " << f << ".\n";
      break;
    }
  if (s.Harvested) {
    std::snprintf(buf, sizeof buf, "Maturity on day %d: above-ground biomass %.2f t/ha, panicles %.2f t/ha.\n",
                  s.MaturityDay, s.AGB[s.MaturityDay] / 100.0, s.PaniclesAGB[s.MaturityDay] / 100.0);
    out << buf;
  } else {
    out << "The crop did not reach maturity by day " << s.FinalDate << ".\n";
  }
}

}  // namespace qelm::window::example
