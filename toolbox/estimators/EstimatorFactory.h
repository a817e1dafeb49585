// Creating the estimator that belongs to a sampling design, or the one a
// UA/SA file section names by its type number.
#pragma once

#include "toolbox/estimators/SaEstimator.h"

namespace pelmux {

// FAST (0), Morris (4), replicated Latin hypercube (6) and Sobol (7) designs
// have their own estimator; every other design the regression estimator.
Owned<SaEstimator> createEstimatorForMethod(int methodCode);
// The empty estimator of a type number 0 to 4; null for any other number.
Owned<SaEstimator> createEstimatorOfType(int type);

}  // namespace pelmux
