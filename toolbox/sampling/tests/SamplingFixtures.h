// Factor sets for the design tests: 'n' a standard normal (sampled), 'c' a
// constant of value 7.5, 'r' a relation.
#pragma once

#include "toolbox/configuration/FactorSet.h"
#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Relation.h"
#include "toolbox/factors/Truncatable.h"
#include "toolbox/numerics/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pelmux::testing {

inline constexpr double kConstantValue = 7.5;

inline FactorSet makeSet(const std::string &kinds) {
  FactorSet set;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    Owned<Factor> f;
    if (kinds[i] == 'c') {
      auto *c = new Constant;
      c->value = kConstantValue;
      f.reset(c);
    } else if (kinds[i] == 'r') {
      f.reset(new Relation);
    } else {
      f.reset(new Normal);
    }
    std::string name = "f";
    name += std::to_string(i + 1);
    f->setName(name);
    FactorLink link;
    link.name = f->name;
    link.sampled = kinds[i] == 'n' ? 1 : 0;
    set.add(std::move(f), std::move(link));
  }
  return set;
}

// Makes factor `child` depend on `parent` with rank correlation r.
inline void link(FactorSet &set, int child, int parent, double r) {
  set.link(child)->parent = parent;
  set.link(child)->value = r;
  set.link(parent)->children.push_back(child);
  set.setCorrelationKind(kDependenceTree);
}

inline std::vector<double> column(const SampleDesign &s, int c) {
  std::vector<double> out;
  for (int r = 0; r < s.filled(); ++r) out.push_back(s.row(r)[c]);
  return out;
}

inline std::vector<double> ranks(const std::vector<double> &v) {
  std::vector<std::size_t> order(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](auto a, auto b) { return v[a] < v[b]; });
  std::vector<double> r(v.size());
  for (std::size_t p = 0; p < order.size(); ++p) r[order[p]] = static_cast<double>(p);
  return r;
}

inline double pearson(const std::vector<double> &a, const std::vector<double> &b) {
  double n = static_cast<double>(a.size()), ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

inline double spearman(const std::vector<double> &a, const std::vector<double> &b) {
  return pearson(ranks(a), ranks(b));
}

// Restarts the design and generates a fresh sample of its executions by the
// set's factors in one call; the progress it answers (50 when complete).
template <class Method>
float generateFresh(Method &method, FactorSet &set, SampleDesign &sample) {
  method.reset();
  sample = SampleDesign(method.executions, set.factorCount());
  return method.generate(50, sample, set);
}

// The first R rows of the sample hold the expected values, cell by cell.
template <std::size_t R, std::size_t C>
void expectRows(const SampleDesign &sample, const double (&expected)[R][C]) {
  for (std::size_t r = 0; r < R; ++r)
    for (std::size_t j = 0; j < C; ++j)
      EXPECT_DOUBLE_EQ(sample.row(static_cast<int>(r))[j], expected[r][j]) << r << "," << j;
}

// The same draws as a design of that seed makes, one after the other.
struct Draws {
  explicit Draws(std::int32_t seed) : state(-seed) {}
  double operator()() { return uniformRandom(&state); }
  std::int32_t state;
};

}  // namespace pelmux::testing
