#include "toolbox/api/ExportSupport.h"

#include "toolbox/api/pelmux.h"

namespace pelmux {

int installFactorsCorrelationAndMethod(const OneCallCodes &codes, int factorCount, const FactorRecord *factors,
                                       const char *correlation, int correlationCount, const double *correlationParams,
                                       const char *method, const int *methodParameters) {
  if (!pelmux_delAllFactors()) return fail(codes.clear, "Error deleting old configuration");
  if (factorCount <= 0 || !factors) return fail(codes.count, codes.countMessage);
  for (int i = 0; i < factorCount; ++i)
    if (!pelmux_addFactor(factors[i].type, factors[i].name, factors[i].note, factors[i].params)) return 0;
  if (!pelmux_setCorrelation(correlation, correlationCount, correlationParams)) return 0;
  return pelmux_setMethod(method, methodParameters);
}

}  // namespace pelmux
