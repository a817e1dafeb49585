#include "main/engine/clsForcingLAI.h"

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

bool clsForcingLAI::NDVItoForceLAI(float ndviLAI, float AGB, float agbLeaves, float agbStems, float AGBpanicles,
                                   float /*DVS*/, float SLA) {
  ndviAGB = ndviAGBleaves = ndviAGBstems = ndviAGBpanicles = 0;
  // The shares divide by the total and the forced total by the leaf share.
  if (!(AGB > 0 && agbLeaves > 0 && SLA > 0)) return false;
  const char* op = "NDVItoForceLAI";
  // Every intermediate is held as a 32-bit float.
  const float leafShare = storeSingle(double(agbLeaves) / AGB, op);
  const float stemShare = storeSingle(double(agbStems) / AGB, op);
  const float panicleShare = storeSingle(double(AGBpanicles) / AGB, op);
  const float leaves = storeSingle(double(ndviLAI) / SLA, op);
  const float total = storeSingle(double(leaves) / leafShare, op);
  ndviAGBleaves = leaves;
  ndviAGB = total;
  ndviAGBstems = storeSingle(double(total) * stemShare, op);
  ndviAGBpanicles = storeSingle(double(total) * panicleShare, op);
  return true;
}

}  // namespace qelm::engine
