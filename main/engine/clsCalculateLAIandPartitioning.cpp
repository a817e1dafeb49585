#include "main/engine/clsCalculateLAIandPartitioning.h"

#include <algorithm>

#include "platform/numeric/Numeric.h"

namespace qelm::engine {

float clsCalculateLAIandPartitioning::SLAfunction(float SLA0, float SLA035, float DVS) {
  double sla = SLA035;
  if (DVS <= 0.35f) sla = SLA0 + (double(SLA035) - SLA0) * DVS * DVS / (0.35 * 0.35);
  return storeSingle(sla / 1000.0, "SLAfunction");  // m2/kg to m2/g
}

float clsCalculateLAIandPartitioning::RipLfunction(float RipL0, float DVS) {
  if (DVS > 1) return 0.0f;
  return storeSingle(RipL0 * (1.0 - double(DVS) * DVS), "RipLfunction");
}

float clsCalculateLAIandPartitioning::RipPfunction(float DVS) {
  if (DVS < 0.7f) return 0.0f;
  if (DVS > 1.5f) return 1.0f;
  // The polynomial dips below 0 between 0.7 and about 0.708: a share cannot be
  // negative, so it is held at 0 there and the stems take the whole rest.
  const double d = DVS;
  const float p = storeSingle(-1.8751 * d * d + 5.4315 * d - 2.9055, "RipPfunction");
  return std::clamp(p, 0.0f, 1.0f);
}

void clsCalculateLAIandPartitioning::CalculatePartitionedAGBs(float AGBday, float /*SLA0*/, float /*SLA035*/,
                                                              float RipL0, float DVS, float SterilityCum) {
  const char* op = "CalculatePartitionedAGBs";
  // The cumulated sterility is a fraction; beyond 0..1 it would make panicle
  // growth negative or larger than the day's share.
  const double sterilityFactor = 1.0 - std::clamp(double(SterilityCum), 0.0, 1.0);
  PaniclesAGBday = storeSingle(double(RipPfunction(DVS)) * AGBday * sterilityFactor, op);
  LeavesAGBday = storeSingle(double(RipLfunction(RipL0, DVS)) * AGBday, op);
  // Stems take everything else, including what sterility removed from the panicles.
  StemsAGBday = storeSingle(double(AGBday) - LeavesAGBday - PaniclesAGBday, op);
}

void clsCalculateLAIandPartitioning::CalculateLAIdayZEP(float /*AGBday*/, float SLA0, float SLA035, float /*RipL0*/,
                                                        float DVS) {
  LAIday = storeSingle(double(SLAfunction(SLA0, SLA035, DVS)) * LeavesAGBday, "CalculateLAIdayZEP");
}

}  // namespace qelm::engine
