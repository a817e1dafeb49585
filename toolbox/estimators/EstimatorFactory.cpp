/*
 * Turns a design's method code into an estimator type, then a type number into a newly allocated
 * empty estimator whose ownership passes to the caller.
 */
#include "toolbox/estimators/EstimatorFactory.h"

#include "toolbox/estimators/FastEstimator.h"
#include "toolbox/estimators/MorrisEstimator.h"
#include "toolbox/estimators/RegressionEstimator.h"
#include "toolbox/estimators/ReplicatedLhsEstimator.h"
#include "toolbox/estimators/SobolEstimator.h"

namespace pelmux {

Owned<SaEstimator> createEstimatorForMethod(int methodCode) {
  switch (methodCode) {
    case 0:
      return createEstimatorOfType(kFastEstimator);
    case 4:
      return createEstimatorOfType(kMorrisEstimator);
    case 6:
      return createEstimatorOfType(kReplicatedLhsEstimator);
    case 7:
      return createEstimatorOfType(kSobolEstimator);
    // Codes 1, 2, 3 and 5, the -1 of an empty layout and any other number all get the regression
    // estimator.
    default:
      return createEstimatorOfType(kRegressionEstimator);
  }
}

Owned<SaEstimator> createEstimatorOfType(int type) {
  switch (type) {
    case kRegressionEstimator:
      return Owned<SaEstimator>(new RegressionEstimator());
    case kMorrisEstimator:
      return Owned<SaEstimator>(new MorrisEstimator());
    case kFastEstimator:
      return Owned<SaEstimator>(new FastEstimator());
    case kReplicatedLhsEstimator:
      return Owned<SaEstimator>(new ReplicatedLhsEstimator());
    case kSobolEstimator:
      return Owned<SaEstimator>(new SobolEstimator());
    default:
      // An unknown type number gives null rather than a fallback, unlike createEstimatorForMethod.
      return nullptr;
  }
}

}  // namespace pelmux
