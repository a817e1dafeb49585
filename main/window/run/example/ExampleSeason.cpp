#include "main/window/run/example/ExampleSeason.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace qelm::window::example {

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool parseNumber(const std::string& text, double& value) {
  const std::string t = trim(text);
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size() && std::isfinite(value);
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream ss(line);
  std::string f;
  while (std::getline(ss, f, ',')) fields.push_back(f);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

}  // namespace

void ReadWeatherCsv(const std::string& path, RunState& state) {
  std::ifstream in(path);
  if (!in) throw WeatherFileError("Cannot open the weather file \"" + path + "\".");
  ReadWeatherCsv(in, path, state);
}

void ReadWeatherCsv(std::istream& in, const std::string& name, RunState& s) {
  std::array<bool, 366> seen{};
  std::string line;
  int lineNo = 0;
  bool headerSkipped = false;
  auto fail = [&](const std::string& what) {
    throw WeatherFileError(name + ", line " + std::to_string(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string t = trim(line);
    if (t.empty() || t.front() == '#') continue;
    const std::vector<std::string> fields = split(t);
    double v[7];
    if (fields.size() != 7) fail("expected 7 comma-separated values, found " + std::to_string(fields.size()) + ".");
    if (!headerSkipped && !parseNumber(fields[0], v[0])) {
      headerSkipped = true;  // the column titles
      continue;
    }
    headerSkipped = true;
    for (int i = 0; i < 7; ++i)
      if (!parseNumber(fields[i], v[i])) fail("\"" + trim(fields[i]) + "\" is not a number.");
    const int d = static_cast<int>(v[0]);
    if (v[0] != d || d < 1 || d > 365) fail("the day of year must be a whole number from 1 to 365.");
    if (seen[d]) fail("day " + std::to_string(d) + " appears twice.");
    seen[d] = true;
    s.Rain[d] = static_cast<float>(v[1]);
    s.Tmax[d] = s.TmaxAir[d] = static_cast<float>(v[2]);
    s.Tmin[d] = s.TminAir[d] = static_cast<float>(v[3]);
    s.Rad[d] = static_cast<float>(v[4]);
    s.RHmax[d] = static_cast<float>(v[5]);
    s.RHmin[d] = static_cast<float>(v[6]);
  }
  for (int d = 1; d <= 365; ++d)
    if (!seen[d]) throw WeatherFileError(name + ": day " + std::to_string(d) + " is missing.");
}

void SetExampleInputs(RunState& s) {
  // Crop tab defaults.
  s.Tbase = 12;
  s.Tcutoff = 42;
  s.TSUMEM = 80;
  s.DLC = 0;
  s.DLO = 0;
  s.IDSL = 0;
  s.TbaseAfterEmerg = 12;
  s.TcutoffAfterEmerg = 42;
  s.TSUM1 = 900;
  s.TSUM2 = 500;
  s.DVSEND = 2.0f;
  s.RUE = 2.3f;
  s.K = 0.5f;
  s.Tb = 12;
  s.Topt = 28;
  s.TmaxG = 35;
  s.C = 1.8f;
  s.LAIemerg = 0.02f;
  s.SLA0 = 27;
  s.SLA035 = 18;
  s.RipL0 = 0.8f;
  s.GDDLeafLife = 950;
  s.PanicleHmax = 100;
  s.SterilityActive = 0;
  s.StSen = 1;
  s.TempStThreshold = 13;
  s.SenDuration = 1;
  s.KcFullCanopy = 1.05f;
  // Example management and control.
  s.InitialDate = 120;
  s.FinalDate = 320;
  s.SowingDate = 120;
  s.Flooded = 1;
  s.WaterLevel = 10;
  s.DynamicLevel = false;
  s.AvoidSterility = 0;
  s.PreFlowWaterLevel = 15;
  s.Latitude = 45;
  s.SoilSimulation = false;
  s.BLASTsimulation = false;
  s.NumBeamDOY = 0;
}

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
  for (int d = 1; d <= 365; ++d) {
    s.Winputmm[d] = d % 7 == 0 ? 40 : 0;
    s.WinputH[d] = 6;
  }
  s.BLASTsimulation = true;
  s.BlastVarietyClass = "1";
  s.BlastProduct = "Beam (tricyclazole)";
  s.NumBeamDOY = 1;
  s.NoBlastWindowsStart = {0, 200};
  s.NoBlastWindowsEnd = {0, 215};
  s.SterilityActive = 1;
  s.TempStThreshold = 18;
}

void PrintSeasonTable(const RunState& s, std::ostream& out, int every) {
  const int last = s.Harvested ? s.MaturityDay : s.FinalDate;
  char buf[96];
  out << "  DOY  stage  biomass (t/ha)   LAI\n";
  auto row = [&](int d) {
    std::snprintf(buf, sizeof buf, "  %3d  %5.2f  %14.2f  %5.2f\n", d, s.DVS[d], s.AGB[d] / 100.0, s.LAI[d]);
    out << buf;
  };
  int d = s.InitialDate;
  for (; d <= last; d += every) row(d);
  if (d - every != last) row(last);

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
