// The bounded single-peak distributions: beta and triangular.
#pragma once

#include "toolbox/factors/Distribution.h"

namespace pelmux {

// The fields are public, but range and betaFunction follow the other four only through
// setParameters or read.
class Beta : public Distribution {
 public:
  Beta() : Distribution("Beta", "nonameBeta") {}
  Beta(const Beta &other);
  int getType() const override { return kBeta; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Beta(*this); }
  double mean() const override;
  double stdDev() const override;
  double cdf(double x) const override;
  double pdf(double x) const override;

  // Stores the four parameters and the derived range and beta function.
  void setParameters(double alpha, double beta, double min, double max);

  double alpha = 2;
  double beta = 2;
  double min = 0;
  double max = 1;
  double range = 1;
  // B(2, 2) = 1/6, matching the default shapes.
  double betaFunction = 1.0 / 6.0;

 private:
  void refreshDerived();
};

// The fields are public; the order check and the cached cdfAtMode and peakHeight are kept only
// through setParameters.
class Triangular : public Distribution {
 public:
  Triangular() : Distribution("Triangular", "nonameTriang") {}
  Triangular(const Triangular &other);
  int getType() const override { return kTriangular; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Triangular(*this); }
  double mean() const override;
  double stdDev() const override;
  double cdf(double x) const override;
  double pdf(double x) const override;

  // Requires lower < mode < upper; else the factor's error text and 0.
  int setParameters(double lower, double mode, double upper);

  double lower = 0;
  double upper = 2;
  double mode = 1;
  // The cdf and the height at the mode for the defaults 0, 1, 2.
  double cdfAtMode = 0.5;
  double peakHeight = 1;
};

}  // namespace pelmux
