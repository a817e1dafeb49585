#include "toolbox/api/ExportSupport.h"

#include "toolbox/api/pelmux.h"

#include <cstring>

namespace pelmux {

Text lowerCased(const char *text) {
  Text copy(text ? text : "");
  for (char &c : copy)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return copy;
}

void boundedCopy(char *buffer, int length, std::string_view text) {
  if (!buffer || length < 1) return;
  auto n = static_cast<std::size_t>(length);
  std::size_t copied = text.size() < n ? text.size() : n;
  std::memcpy(buffer, text.data(), copied);
  std::memset(buffer + copied, 0, n - copied);
}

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
