// Runs one day through the C++ class and prints its results, so that a
// client in another language can compare what it gets by name.
//
// Usage: start_pet_reference ET_Method DOY Tmax Tmin Tdew RAD WSpeed Hmax Hmin
//        WMeasHeight LAI Kc k PTconstant aridity_factor latitude elevation
// Prints "start_PET <status>" and one "<get_...> <value>" line per result,
// values with 17 significant digits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "evapotranspiration/PAVU_dll.h"

namespace et = qelm::evapotranspiration;

namespace {

constexpr int kFieldCount = 17;

bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

struct NamedResult {
  const char* name;
  double (et::PAVU_dll::*get)() const;
};

constexpr NamedResult kResults[] = {
    {"get_refPET", &et::PAVU_dll::get_refPET},
    {"get_cropPET", &et::PAVU_dll::get_cropPET},
    {"get_PTR", &et::PAVU_dll::get_PTR},
    {"get_PEV", &et::PAVU_dll::get_PEV},
    {"get_DayLenght", &et::PAVU_dll::get_DayLenght},
    {"get_PotRad", &et::PAVU_dll::get_PotRad},
    {"get_NetRadiation", &et::PAVU_dll::get_NetRadiation},
    {"get_VPD", &et::PAVU_dll::get_VPD},
    {"get_Aereoynamic_Resistance", &et::PAVU_dll::get_Aereoynamic_Resistance},
};

}  // namespace

int main(int argc, char** argv) {
  double v[kFieldCount];
  if (argc != kFieldCount + 1) {
    std::fprintf(stderr, "start_pet_reference: %d numbers needed, %d given\n", kFieldCount, argc - 1);
    return 2;
  }
  for (int i = 0; i < kFieldCount; ++i)
    if (!number(argv[i + 1], v[i])) {
      std::fprintf(stderr, "start_pet_reference: not a number: %s\n", argv[i + 1]);
      return 2;
    }
  et::ET_QXinputs in{};
  in.ET_Method = static_cast<et::ET_QXmethods>(static_cast<int>(v[0]));
  in.DOY = static_cast<std::int16_t>(v[1]);
  in.Tmax = v[2];
  in.Tmin = v[3];
  in.Tdew = v[4];
  in.RAD = v[5];
  in.WSpeed = v[6];
  in.Hmax = v[7];
  in.Hmin = v[8];
  in.WMeasHeight = v[9];
  in.LAI = v[10];
  in.Kc = v[11];
  in.k = v[12];
  in.PTconstant = v[13];
  in.aridity_factor = v[14];
  in.latitude = v[15];
  in.elevation = v[16];

  et::PAVU_dll p;
  try {
    std::printf("start_PET %d\n", p.start_PET(in));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "start_pet_reference: %s\n", e.what());
    return 1;
  }
  for (const NamedResult& r : kResults) std::printf("%s %.17g\n", r.name, (p.*r.get)());
  return 0;
}
