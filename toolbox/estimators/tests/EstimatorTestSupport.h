// Factor sets, samples and the analytic models the estimator tests share.
#pragma once

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/estimators/SaEstimator.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Relation.h"
#include "toolbox/factors/Uniform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pelmux::testing {

// Factor kinds by letter: 'u' sampled uniform, 'c' constant, 'r' relation.
inline Owned<FactorSet> makeFactors(const std::string &kinds) {
  Owned<FactorSet> set(new FactorSet());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    Owned<Factor> f;
    if (kinds[i] == 'c')
      f.reset(new Constant());
    else if (kinds[i] == 'r')
      f.reset(new Relation());
    else
      f.reset(new Uniform());
    f->setName("x" + std::to_string(i + 1));
    FactorLink link;
    link.name = f->name;
    set->add(std::move(f), link);
  }
  return set;
}

inline SampleDesign matrixOf(const std::vector<std::vector<double>> &rows) {
  SampleDesign m;
  if (rows.empty()) return m;
  m.setSize(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
  for (const auto &r : rows) m.appendRow(r.data());
  return m;
}

// One output column computed from every sample row.
template <class Model>
SampleDesign outputsOf(const SampleDesign &sample, Model model) {
  SampleDesign out;
  out.setSize(sample.filled(), 1);
  for (int r = 0; r < sample.filled(); ++r) {
    double y = model(sample.row(r));
    out.appendRow(&y);
  }
  return out;
}

// A Latin hypercube in [0, 1): one value per stratum in every column.
inline SampleDesign latinHypercube(int n, int k, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::vector<double>> columns(k, std::vector<double>(n));
  for (auto &c : columns) {
    for (int r = 0; r < n; ++r) c[r] = (r + u(random)) / n;
    std::shuffle(c.begin(), c.end(), random);
  }
  SampleDesign m;
  m.setSize(n, k);
  std::vector<double> row(k);
  for (int r = 0; r < n; ++r) {
    for (int j = 0; j < k; ++j) row[j] = columns[j][r];
    m.appendRow(row.data());
  }
  return m;
}

// The Ishigami function with a = 7, b = 0.1 on probabilities in [0, 1).
inline double ishigami(const double *p) {
  const double pi = std::numbers::pi;
  double x1 = -pi + 2 * pi * p[0], x2 = -pi + 2 * pi * p[1], x3 = -pi + 2 * pi * p[2];
  return std::sin(x1) + 7 * std::sin(x2) * std::sin(x2) + 0.1 * std::pow(x3, 4) * std::sin(x1);
}

// Its analytic indices.
struct IshigamiIndices {
  double first[3], total[3];
};
inline IshigamiIndices ishigamiIndices() {
  const double pi = std::numbers::pi, a = 7, b = 0.1;
  double v1 = 0.5 * std::pow(1 + b * std::pow(pi, 4) / 5, 2);
  double v2 = a * a / 8;
  double v13 = b * b * std::pow(pi, 8) * (1.0 / 18 - 1.0 / 50);
  double v = v1 + v2 + v13;
  return {{v1 / v, v2 / v, 0}, {(v1 + v13) / v, v2 / v, v13 / v}};
}

// A fresh, empty folder of the running test's own in the system's
// temporary directory.
inline std::filesystem::path freshTestDirectory(const std::string &prefix) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Written section text and an estimator read back from it.
inline std::string sectionText(const SaEstimator &e) {
  std::ostringstream out;
  out.precision(10);
  e.writeSection(out);
  return out.str();
}

// Reads an estimator back from its section text, past the type line.
inline ::testing::AssertionResult readsBack(const std::string &text, SaEstimator &back) {
  std::istringstream in(text);
  int type = -1;
  in >> type;
  back.readSection(in);
  if (in.fail()) return ::testing::AssertionFailure() << "the section does not read back";
  return ::testing::AssertionSuccess();
}

// First-order and total indices of output 0 against the Ishigami ones.
template <class Estimator>
void expectIshigamiIndices(const Estimator &e, double firstTolerance, double totalTolerance) {
  IshigamiIndices exact = ishigamiIndices();
  double first[3], total[3];
  ASSERT_EQ(e.getFirstOrder(0, first), 1);
  ASSERT_EQ(e.getTotal(0, total), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(first[i], exact.first[i], firstTolerance) << "factor " << i;
    EXPECT_NEAR(total[i], exact.total[i], totalTolerance) << "factor " << i;
  }
}

}  // namespace pelmux::testing

#include "toolbox/estimators/DesignLayout.h"
#include "toolbox/sampling/SamplingMethod.h"

namespace pelmux::testing {

// A design's sample over a factor set, with the layout the estimators read.
struct Designed {
  Owned<FactorSet> factors;
  SampleDesign sample;
  DesignLayout layout;
};

inline Designed generateWith(SamplingMethod &method, Owned<FactorSet> factors) {
  Designed d;
  d.factors = std::move(factors);
  method.reset();
  d.sample.setSize(method.executions, d.factors->factorCount());
  method.generate(50, d.sample, *d.factors);
  d.layout = describeDesign(&method, *d.factors, d.sample);
  return d;
}

template <class Estimator, class Model>
int analyse(Estimator &e, const Designed &d, Model model, SampleDesign *outputs = nullptr) {
  SampleDesign y = outputsOf(d.sample, model);
  e.setFactorCount(d.factors->factorCount());
  e.setOutputCount(1);
  AnalysisInput input{*d.factors, d.sample, d.layout};
  int result = e.compute(input, y);
  if (outputs) *outputs = y;
  return result;
}

}  // namespace pelmux::testing
