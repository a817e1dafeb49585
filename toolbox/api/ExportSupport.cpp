/*
 * Turns the marks a file reader leaves on a refused read into one error code and text, and chains
 * the exports that install a whole configuration. refuseFileRead chooses among a layout text, a
 * short matrix row, an over-long line and a refused sample value, in that order.
 * refusedForLongLine and withRefusedValue serve it and are also called on their own.
 */
#include "toolbox/api/ExportSupport.h"

#include "toolbox/api/pelmux.h"

#include "platform/textfile/SingleRange.h"

#include <string>

namespace pelmux {

// Factor texts keep PELMUX_E_FACTOR_TEXT; only the two output cases switch code. With limit 100 on
// a factor note, the text reads "Wrong factor note: it has more than 100 bytes".
bool refusedForLongLine(const LongLine &mark) {
  const char *what = nullptr;
  PelmuxErrorCode code = PELMUX_E_FACTOR_TEXT;
  switch (mark.what) {
    case WholeLine::kNone:
      return false;
    case WholeLine::kFactorName:
      what = "Wrong factor name";
      break;
    case WholeLine::kFactorNote:
      what = "Wrong factor note";
      break;
    case WholeLine::kGroupName:
      what = "Wrong group name";
      break;
    case WholeLine::kExpression:
      what = "Wrong relation expression";
      break;
    case WholeLine::kOutputName:
      what = "Wrong model output name";
      code = PELMUX_E_OUTPUT_TEXT;
      break;
    case WholeLine::kOutputFile:
      what = "Wrong model outputs file name";
      code = PELMUX_E_OUTPUT_TEXT;
      break;
  }
  fail(code, Text(what) + ": it has more than " + Text(std::to_string(mark.limit)) + " bytes");
  return true;
}

Text withRefusedValue(const char *text, const RefusedValue &mark) {
  // A row of 0 means no sample value was refused, and the text is returned unchanged.
  if (mark.row == 0) return Text(text);
  return Text(text) + ": row " + Text(std::to_string(mark.row)) + ", column " + Text(std::to_string(mark.column)) +
         " of the sample holds " + Text(qelm::platform::outOfSingleRange(qelm::platform::shortestText(mark.value)));
}

int refuseFileRead(const LongLine &mark, PelmuxErrorCode code, const char *text, const RefusedValue &refused) {
  if (mark.layout) return fail(code, Text(text) + ": " + mark.layout);
  if (mark.row > 0)
    return fail(code, Text(text) + ": matrix row " + Text(std::to_string(mark.row)) + " does not hold " +
                          Text(std::to_string(mark.columns)) + " values");
  return refusedForLongLine(mark) ? 0 : fail(code, withRefusedValue(text, refused));
}

// The old factors are deleted before the count is checked, and a later refusal leaves the factors
// added so far in place. The export that refused has already set its own text, so 0 is passed on
// without adding another.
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
