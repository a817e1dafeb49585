// One creator per distribution family: builds the factor from the numbers of
// pelmux_addFactor through the factor's own setters and appends it to the
// current factor set. Each answers 1, or 0 with the last-error text set.
#pragma once

#include "toolbox/factors/Uniform.h"

namespace pelmux {

int createNormalFactor(const char *name, double mu, double sigma, double left, double right, const char *note);
int createLogNormalFactor(const char *name, double mu, double sigma, double left, double right, const char *note);
// Intervals are (left, right, weight) triples.
int createUniformFactor(const char *name, int count, const double *triples, const char *note);
int createLogUniformFactor(const char *name, int count, const double *triples, const char *note);
int createWeibullFactor(const char *name, double beta, double n, double b, double right, const char *note);
int createConstantFactor(const char *name, double value, const char *note);
int createExponentialFactor(const char *name, double lambda, double b, double right, const char *note);
int createGammaFactor(const char *name, double r, double lambda, double b, double right, const char *note);
int createBetaFactor(const char *name, double alpha, double beta, double min, double max, const char *note);
int createTriangularFactor(const char *name, double lower, double mode, double upper, const char *note);
// Points are (value, weight) pairs.
int createDiscreteFactor(const char *name, int count, const double *pairs, const char *note);

}  // namespace pelmux
