// Valid sessions of every sampling design, each with the correlations it
// allows, run through the exports: sample, files saved and analysed indices,
// each reduced to a digest. The regression test compares them with digests
// stored by toolbox/tests/design_digests.cpp; both run these same sessions.
#pragma once

#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pelmux::testing {

struct DesignSession {
  const char *label;
  const char *correlation;  // "no-method", "iman-conover", "dependence-tree" or "stein"
  const char *method;
  std::vector<int> settings;  // the seed, where the design has one, is placed by seedAt
  int seedAt;                 // position of the seed in settings; -1 without one
};

inline const std::vector<DesignSession> &designSessions() {
  static const std::vector<DesignSession> sessions = {
      {"lhs", "no-method", "lhs", {0, 20}, 0},
      {"lhs-iman-conover", "iman-conover", "lhs", {0, 20}, 0},
      {"lhs-dependence-tree", "dependence-tree", "lhs", {0, 20}, 0},
      {"lhs-stein", "stein", "lhs", {0, 20}, 0},
      {"random", "no-method", "random", {0, 20}, 0},
      {"random-iman-conover", "iman-conover", "random", {0, 20}, 0},
      {"random-dependence-tree", "dependence-tree", "random", {0, 20}, 0},
      {"rlhs-iman-conover", "iman-conover", "rlhs", {0, 5, 4}, 0},
      {"rlhs-stein", "stein", "rlhs", {0, 5, 4}, 0},
      {"fast-classic", "no-method", "fast", {0, 0, 200}, 1},
      {"fast-extended", "no-method", "fast", {1, 0, 300}, 1},
      {"fast-groups", "no-method", "fast", {2, 0, 300, 1, 1, 2, -1}, 1},
      {"morris", "no-method", "morris", {0, 4, 4}, 0},
      {"sobol-total", "no-method", "sobol", {1, 0, 1}, -1},
      {"sobol-custom", "no-method", "sobol", {3, 0, 2}, -1},
      {"lptau", "no-method", "lptau", {16}, -1},
  };
  return sessions;
}

// The seeds of a session: three, or one for a design without seed.
inline std::vector<int> designSeeds(const DesignSession &s) {
  if (s.seedAt < 0) return {1};
  return {12345, 4242, 99};
}

// FNV-1a over bytes, as 16 hex digits.
inline std::string digestOf(const void *data, std::size_t size) {
  std::uint64_t h = 1469598103934665603ull;
  const auto *p = static_cast<const unsigned char *>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

inline std::string digestOfFile(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  return digestOf(text.data(), text.size());
}

// What one session gives, each a digest; "-" where a step was refused.
struct SessionDigests {
  std::string sample, sampleFile, results, uasaFile, reloadedSampleFile, reloadedResults, reloadedUasaFile;

  std::string line() const {
    return sample + " " + sampleFile + " " + results + " " + uasaFile + " " + reloadedSampleFile + " " +
           reloadedResults + " " + reloadedUasaFile;
  }
};

namespace sessions {

constexpr int kOutputs = 2;
constexpr int kIndexRoom = 32;  // index records per kind: a Sobol design's groups and totals

inline bool addFactors() {
  const double normal[] = {1, 0.2, 0.01, 0.99}, uniform[] = {0, 1}, triangular[] = {0, 0.3, 1},
               discrete[] = {3, 1, 0.2, 2, 0.5, 3, 0.3}, constant[] = {2.5};
  return pelmux_addFactor("normal", "a", nullptr, normal) == 1 &&
         pelmux_addFactor("uniform", "b", nullptr, uniform) == 1 &&
         pelmux_addFactor("triangular", "c", "its note", triangular) == 1 &&
         pelmux_addFactor("discrete", "d", nullptr, discrete) == 1 &&
         pelmux_addFactor("constant", "e", nullptr, constant) == 1;
}

inline bool correlate(const std::string &kind) {
  if (kind == "iman-conover") {
    const double m[] = {1, 0.3, 0, 0, 0.3, 1, -0.2, 0, 0, -0.2, 1, 0.1, 0, 0, 0.1, 1};
    return pelmux_setCorrelation("iman-conover", 16, m) == 1;
  }
  if (kind == "dependence-tree") {
    const double triples[] = {2, 1, 0.5, 3, 1, -0.3, 4, 2, 0.2};
    return pelmux_setCorrelation("dependence-tree", 9, triples) == 1;
  }
  if (kind == "stein") {
    std::vector<double> p = {20, 5};
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 5; ++c) p.push_back(std::sin(7.0 * r + 3.0 * c) + 0.01 * r);
    return pelmux_setCorrelation("stein", static_cast<int>(p.size()), p.data()) == 1;
  }
  return pelmux_setCorrelation(kind.c_str(), 0, nullptr) == 1;
}

// Two outputs of the sample's runs, mixing the factors.
inline bool loadOutputs() {
  const SampleDesign &sample = toolboxState().prep().sample();
  std::vector<double> y;
  for (int r = 0; r < sample.filled(); ++r) {
    const double *x = sample.row(r);
    y.push_back(2 * x[0] + x[1] * x[1] + 0.5 * x[2] + 0.1 * x[0] * x[3] + x[4]);
    y.push_back(std::sin(x[0]) + x[1] * x[2] - 0.3 * x[3]);
  }
  const char *names[] = {"y", "z"};
  return pelmux_loadMdlOut(sample.filled(), kOutputs, names, y.data()) == 1;
}

// Uncertainty and sensitivity analysis of the loaded outputs: every table
// the exports filled, as one digest.
inline std::string analyse() {
  const int m = kOutputs;
  std::vector<double> stats(m * PELMUX_UA_STAT_COUNT), points(4 * m * PELMUX_CURVE_POINTS),
      indices(2 * m * PELMUX_MAX_INDEX_KINDS * kIndexRoom);
  std::vector<double *> statRows, pointRows, kindRows;
  std::vector<double **> curves, tables;
  for (int o = 0; o < m; ++o) statRows.push_back(&stats[o * PELMUX_UA_STAT_COUNT]);
  for (int p = 0; p < 4 * m; ++p) pointRows.push_back(&points[p * PELMUX_CURVE_POINTS]);
  for (int o = 0; o < 2 * m; ++o) curves.push_back(&pointRows[2 * o]);
  for (int k = 0; k < 2 * m * PELMUX_MAX_INDEX_KINDS; ++k) kindRows.push_back(&indices[k * kIndexRoom]);
  for (int t = 0; t < 2 * m; ++t) tables.push_back(&kindRows[t * PELMUX_MAX_INDEX_KINDS]);
  if (pelmux_getUAValues(statRows.data(), curves.data(), curves.data() + m, m) != 1) return "-";
  if (pelmux_getSAValues(tables.data(), tables.data() + m, m, kIndexRoom) != 1)
    return std::string("- ") + pelmux_getError();
  std::vector<double> all = stats;
  all.insert(all.end(), points.begin(), points.end());
  all.insert(all.end(), indices.begin(), indices.end());
  return digestOf(all.data(), all.size() * sizeof(double));
}

}  // namespace sessions

// Runs one session with the seed in `dir`, which is left holding its files.
inline SessionDigests runDesignSession(const DesignSession &s, int seed, const std::filesystem::path &dir) {
  SessionDigests d{"-", "-", "-", "-", "-", "-", "-"};
  pelmux_delAllFactors();
  std::vector<int> settings = s.settings;
  if (s.seedAt >= 0) settings[s.seedAt] = seed;
  if (!sessions::addFactors() || !sessions::correlate(s.correlation) ||
      pelmux_setMethod(s.method, settings.data()) != 1)
    return d;
  std::vector<double> buffer(5 * 4096);
  if (pelmux_createSample(buffer.data(), static_cast<int>(buffer.size())) != 1) return d;
  const SampleDesign &sample = toolboxState().prep().sample();
  std::vector<double> values;
  for (int r = 0; r < sample.filled(); ++r)
    values.insert(values.end(), sample.row(r), sample.row(r) + sample.columns());
  d.sample = digestOf(values.data(), values.size() * sizeof(double));
  const std::string sampleFile = (dir / "sample.txt").string(), uasaFile = (dir / "uasa.txt").string();
  if (pelmux_saveSampleCfg(sampleFile.c_str()) != 1) return d;
  d.sampleFile = digestOfFile(sampleFile);
  if (!sessions::loadOutputs()) return d;
  d.results = sessions::analyse();
  if (pelmux_saveUASAConf(uasaFile.c_str()) != 1) return d;
  d.uasaFile = digestOfFile(uasaFile);

  // The saved sample file, read into a state without factors, saved again
  // and analysed over the same outputs.
  pelmux_delAllFactors();
  const std::string again = (dir / "again.txt").string();
  if (pelmux_loadSampleCfg(sampleFile.c_str()) != 1 || pelmux_saveSampleCfg(again.c_str()) != 1) return d;
  d.reloadedSampleFile = digestOfFile(again);
  if (!sessions::loadOutputs()) return d;
  d.reloadedResults = sessions::analyse();
  pelmux_delAllFactors();
  if (pelmux_loadUASAConf(uasaFile.c_str()) != 1 || pelmux_saveUASAConf(again.c_str()) != 1) return d;
  d.reloadedUasaFile = digestOfFile(again);
  return d;
}

}  // namespace pelmux::testing
