#pragma once
// The evapotranspiration input record and method enumeration, laid out as
// the component's clients exchange them (128 bytes, little-endian).
#include <cstddef>
#include <cstdint>

namespace qelm::evapotranspiration {

enum ET_QXmethods : std::int32_t { PENMAN_MONTEITH = 0, PRIESTLEY_TAYLOR = 1 };

struct ET_QXinputs {
  ET_QXmethods ET_Method;
  std::int16_t DOY;  // followed by 2 bytes of padding
  double Tmax;
  double Tmin;
  double Tdew;         // 0 = not given
  double RAD;          // MJ/m2 per day
  double WSpeed;       // m/s
  double Hmax;         // %; 0 = not given
  double Hmin;         // %; 0 = not given
  double WMeasHeight;  // m; 0 = default 2
  double LAI;
  double Kc;          // crop coefficient at full canopy
  double k;           // light extinction coefficient
  double PTconstant;  // 0 = default 1.26
  double aridity_factor;
  double latitude;   // degrees
  double elevation;  // m
};

static_assert(sizeof(ET_QXinputs) == 128);
static_assert(offsetof(ET_QXinputs, ET_Method) == 0);
static_assert(offsetof(ET_QXinputs, DOY) == 4);
static_assert(offsetof(ET_QXinputs, Tmax) == 8);
static_assert(offsetof(ET_QXinputs, Tmin) == 16);
static_assert(offsetof(ET_QXinputs, Tdew) == 24);
static_assert(offsetof(ET_QXinputs, RAD) == 32);
static_assert(offsetof(ET_QXinputs, WSpeed) == 40);
static_assert(offsetof(ET_QXinputs, Hmax) == 48);
static_assert(offsetof(ET_QXinputs, Hmin) == 56);
static_assert(offsetof(ET_QXinputs, WMeasHeight) == 64);
static_assert(offsetof(ET_QXinputs, LAI) == 72);
static_assert(offsetof(ET_QXinputs, Kc) == 80);
static_assert(offsetof(ET_QXinputs, k) == 88);
static_assert(offsetof(ET_QXinputs, PTconstant) == 96);
static_assert(offsetof(ET_QXinputs, aridity_factor) == 104);
static_assert(offsetof(ET_QXinputs, latitude) == 112);
static_assert(offsetof(ET_QXinputs, elevation) == 120);

}  // namespace qelm::evapotranspiration
