/*
 * Builds each distribution's factor in three stages. startFactor makes the factor with its name
 * and note, the family's setters take the numbers and record an errorText when they refuse one,
 * and appendFactor checks that the moments are finite before adding the factor with its link to
 * the current factor set. A refusal at any stage returns 0 through fail under that family's code
 * or a shared one, and the factor is not added. The public creators differ only in which type and
 * setters they use.
 */
#include "toolbox/api/FactorCreators.h"

#include "toolbox/api/ExportSupport.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/factors/Bounded.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Truncatable.h"

namespace pelmux {
namespace {

// Steps 1 to 3 of every creator: a fresh factor with name and note, or 0.
template <class F>
Owned<F> startFactor(const char *name, const char *note) {
  // Clears the last error first. A name that checkFactorName refuses yields nullptr, and every
  // caller then returns 0 without adding a text of its own.
  resetLastError();
  Owned<F> factor(new F);
  if (!checkFactorName(name)) return nullptr;
  factor->setName(name);
  factor->setNote(note);
  return factor;
}

// Last step of every creator: link and append.
int appendFactor(Owned<Factor> factor) {
  // Moments are checked before the link is built. The link carries the factor's name and whether
  // its type is sampled, and a refused add is reported with PELMUX_E_FACTOR_APPEND.
  if (!hasFiniteMoments(*factor))
    return fail(PELMUX_E_FACTOR_NOT_FINITE,
                "Factor " + factor->name + ": its mean or standard deviation is not a finite number");
  FactorLink link;
  link.name = factor->name;
  link.sampled = isSampledType(*factor) ? 1 : 0;
  if (!currentFactorSet().add(std::move(factor), std::move(link)))
    return fail(PELMUX_E_FACTOR_APPEND, "Error adding the factor to the preprocessor configuration");
  return 1;
}

// The setters run left to right and stop at the first refusal, whose errorText is reported under
// the family's code. mu is assigned directly, with no setter.
template <class F>
int createTruncatable(PelmuxErrorCode code, const char *name, double mu, double sigma, double left, double right,
                      const char *note) {
  auto factor = startFactor<F>(name, note);
  if (!factor) return 0;
  factor->mu = mu;
  if (!factor->setStdDev(sigma) || !factor->setLeftTruncation(left) || !factor->setRightTruncation(right))
    return fail(code, factor->errorText);
  return appendFactor(std::move(factor));
}

template <class F, class I>
int createPiecewise(PelmuxErrorCode code, const char *name, int count, const double *triples, const char *note) {
  auto factor = startFactor<F>(name, note);
  if (!factor) return 0;
  factor->clearIntervals();
  for (int i = 0; i < count; ++i) {
    Owned<Interval> interval(new I);
    const double *t = triples + 3 * i;
    if (!interval->setBounds(t[0], t[1]) || !interval->setWeight(t[2])) return fail(code, interval->errorText);
    if (!factor->addInterval(interval)) return fail(code, factor->errorText);
  }
  if (!factor->checkWeights())
    return fail(PELMUX_E_FACTOR_WEIGHTS, "wrong interval weights, the sum of all the weights must be 1");
  return appendFactor(std::move(factor));
}

}  // namespace

int createNormalFactor(const char *name, double mu, double sigma, double left, double right, const char *note) {
  return createTruncatable<Normal>(PELMUX_E_FACTOR_NORMAL, name, mu, sigma, left, right, note);
}

int createLogNormalFactor(const char *name, double mu, double sigma, double left, double right, const char *note) {
  return createTruncatable<LogNormal>(PELMUX_E_FACTOR_LOGNORMAL, name, mu, sigma, left, right, note);
}

int createUniformFactor(const char *name, int count, const double *triples, const char *note) {
  return createPiecewise<Uniform, Interval>(PELMUX_E_FACTOR_UNIFORM, name, count, triples, note);
}

int createLogUniformFactor(const char *name, int count, const double *triples, const char *note) {
  return createPiecewise<LogUniform, LogInterval>(PELMUX_E_FACTOR_LOGUNIFORM, name, count, triples, note);
}

int createWeibullFactor(const char *name, double beta, double n, double b, double right, const char *note) {
  auto factor = startFactor<Weibull>(name, note);
  if (!factor) return 0;
  if (!factor->setBeta(beta) || !factor->setN(n) || !factor->setB(b) || !factor->setRightTruncation(right))
    return fail(PELMUX_E_FACTOR_WEIBULL, factor->errorText);
  return appendFactor(std::move(factor));
}

// No setter checks the value; in this file, appendFactor's finite-moments test is the only check
// it meets.
int createConstantFactor(const char *name, double value, const char *note) {
  auto factor = startFactor<Constant>(name, note);
  if (!factor) return 0;
  factor->value = value;
  return appendFactor(std::move(factor));
}

int createExponentialFactor(const char *name, double lambda, double b, double right, const char *note) {
  auto factor = startFactor<Exponential>(name, note);
  if (!factor) return 0;
  if (!factor->setLambda(lambda) || !factor->setB(b) || !factor->setRightTruncation(right))
    return fail(PELMUX_E_FACTOR_EXPONENTIAL, factor->errorText);
  return appendFactor(std::move(factor));
}

int createGammaFactor(const char *name, double r, double lambda, double b, double right, const char *note) {
  auto factor = startFactor<Gamma>(name, note);
  if (!factor) return 0;
  if (!factor->setR(r) || !factor->setLambda(lambda) || !factor->setB(b) || !factor->setRightTruncation(right))
    return fail(PELMUX_E_FACTOR_GAMMA, factor->errorText);
  return appendFactor(std::move(factor));
}

// These checks are made here rather than by setters. The negated tests also refuse NaN, and only
// the first failing test's text is kept: alpha 2, beta 3, min 0, max 0 fails the interval test.
int createBetaFactor(const char *name, double alpha, double beta, double min, double max, const char *note) {
  auto factor = startFactor<Beta>(name, note);
  if (!factor) return 0;
  if (!(alpha > 0))
    factor->setError("Wrong negative value assigned to Alfa");
  else if (!(beta > 0))
    factor->setError("Wrong negative value assigned to Beta");
  else if (!(max > min))
    factor->setError("Negative or null definition interval: check a and b");
  else {
    factor->setParameters(alpha, beta, min, max);
    return appendFactor(std::move(factor));
  }
  return fail(PELMUX_E_FACTOR_BETA, factor->errorText);
}

int createTriangularFactor(const char *name, double lower, double mode, double upper, const char *note) {
  auto factor = startFactor<Triangular>(name, note);
  if (!factor) return 0;
  if (!factor->setParameters(lower, mode, upper)) return fail(PELMUX_E_FACTOR_TRIANGULAR, factor->errorText);
  return appendFactor(std::move(factor));
}

// Each (value, weight) pair becomes an Interval from value to value + 1. Pairs {4, 0.5, 7, 0.5}
// give intervals 4 to 5 and 7 to 8, each of weight 0.5, and their weights then sum to 1.
int createDiscreteFactor(const char *name, int count, const double *pairs, const char *note) {
  auto factor = startFactor<Discrete>(name, note);
  if (!factor) return 0;
  factor->clearPoints();
  for (int i = 0; i < count; ++i) {
    Owned<Interval> point(new Interval);
    double value = pairs[2 * i], weight = pairs[2 * i + 1];
    if (!point->setBounds(value, value + 1) || !point->setWeight(weight))
      return fail(PELMUX_E_FACTOR_DISCRETE, point->errorText);
    if (!factor->addPoint(point)) return fail(PELMUX_E_FACTOR_DISCRETE, factor->errorText);
  }
  if (!factor->checkWeights())
    return fail(PELMUX_E_FACTOR_WEIGHTS, "wrong interval weights, the sum of all the weights must be 1");
  return appendFactor(std::move(factor));
}

}  // namespace pelmux
