// The truncatable continuous distributions: normal, log-normal, exponential,
// gamma and Weibull.
#pragma once

#include "toolbox/factors/Distribution.h"

namespace pelmux {

class Normal : public TruncatedDistribution {
 public:
  Normal() : TruncatedDistribution("Normal", "nonameNorm") {}
  Normal(const Normal &other);
  int getType() const override { return kNormal; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Normal(*this); }
  double mean() const override { return mu; }
  double stdDev() const override { return sigma; }
  double cdf(double x) const override;
  double pdf(double x) const override;

  int setStdDev(double v);
  int setTruncations(double left, double right);

  double mu = 0;
  double sigma = 1;

 protected:
  Normal(const char *type, const char *defaultName) : TruncatedDistribution(type, defaultName) {}
  Normal(const Normal &other, const char *type);
};

class LogNormal : public Normal {
 public:
  LogNormal() : Normal("LogNormal", "nonameLogNorm") {}
  LogNormal(const LogNormal &other) : Normal(other, "LogNormal") {}
  int getType() const override { return kLogNormal; }
  Factor *clone() const override { return new LogNormal(*this); }
  double mean() const override;
  double stdDev() const override;
  double cdf(double x) const override;
  double pdf(double x) const override;
};

class Exponential : public TruncatedDistribution {
 public:
  Exponential();
  Exponential(const Exponential &other);
  int getType() const override { return kExponential; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Exponential(*this); }
  double mean() const override { return 1 / lambda + b; }
  double stdDev() const override { return 1 / lambda; }
  double cdf(double x) const override;
  double pdf(double x) const override;
  int setRightTruncation(double v) override;

  int setLambda(double v);
  int setB(double v);

  double lambda = 1;
  double b = 0;
};

class Gamma : public TruncatedDistribution {
 public:
  Gamma();
  Gamma(const Gamma &other);
  int getType() const override { return kGamma; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Gamma(*this); }
  double mean() const override { return r / lambda + b; }
  double stdDev() const override;
  double cdf(double x) const override;
  double pdf(double x) const override;
  int setRightTruncation(double v) override;

  int setR(double v);
  int setLambda(double v);
  int setB(double v);
  // The gamma function of r.
  double gammaOfR() const;

  double r = 1;
  double lambda = 1;
  double b = 0;
};

class Weibull : public TruncatedDistribution {
 public:
  Weibull();
  Weibull(const Weibull &other);
  int getType() const override { return kWeibull; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Weibull(*this); }
  double mean() const override;
  double stdDev() const override;
  double cdf(double x) const override;
  double pdf(double x) const override;

  int setBeta(double v);
  int setN(double v);
  int setB(double v);

  double beta = 1;
  double n = 1;
  double b = 0;
};

}  // namespace pelmux
