/*
 * Describes the late-bound ET_QXinputs record and reads it into the C++ struct. One table of name
 * and member-pointer pairs for the fifteen doubles drives both the registration and toInputs, so a
 * new double needs one new row. The static_assert stops the build when the table and the struct's
 * trailing doubles disagree in count. toInputs starts from a zeroed struct and fills only the
 * fields the record carries.
 */
#include "evapotranspiration/component/Records.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "evapotranspiration/component/ClassIds.h"
#include "platform/component/ComponentError.h"
#include "platform/component/RecordTypes.h"

namespace qelm::evapotranspiration::component {

namespace {

using platform::FieldKind;
using platform::Variant;

constexpr const char* kMethodField = "ET_Method";
constexpr const char* kDayField = "DOY";

// The record's doubles, in declaration order after the method and the day.
struct NumberField {
  const char* name;
  double ET_QXinputs::*member;
};

// The static_assert below holds only while the doubles run from Tmax to the end of the struct
// without padding: 15 rows times 8 bytes must equal the bytes from Tmax onward.
constexpr NumberField kNumberFields[] = {
    {"Tmax", &ET_QXinputs::Tmax},
    {"Tmin", &ET_QXinputs::Tmin},
    {"Tdew", &ET_QXinputs::Tdew},
    {"RAD", &ET_QXinputs::RAD},
    {"WSpeed", &ET_QXinputs::WSpeed},
    {"Hmax", &ET_QXinputs::Hmax},
    {"Hmin", &ET_QXinputs::Hmin},
    {"WMeasHeight", &ET_QXinputs::WMeasHeight},
    {"LAI", &ET_QXinputs::LAI},
    {"Kc", &ET_QXinputs::Kc},
    {"k", &ET_QXinputs::k},
    {"PTconstant", &ET_QXinputs::PTconstant},
    {"aridity_factor", &ET_QXinputs::aridity_factor},
    {"latitude", &ET_QXinputs::latitude},
    {"elevation", &ET_QXinputs::elevation},
};
// Every double of the record is listed.
static_assert(std::size(kNumberFields) * sizeof(double) == sizeof(ET_QXinputs) - offsetof(ET_QXinputs, Tmax));

// Range check before narrowing, so 40000 raises Overflow (6) instead of wrapping, while 355 passes
// unchanged.
std::int16_t dayOfYear(std::int32_t doy) {
  if (doy < std::numeric_limits<std::int16_t>::min() || doy > std::numeric_limits<std::int16_t>::max())
    throw platform::runtimeError(platform::runtime_errors::Overflow, kErrorSource);
  return static_cast<std::int16_t>(doy);
}

}  // namespace

void RegisterInputsRecord() {
  // ET_Method and DOY come first, matching the struct's declaration order, which the registration
  // test checks field by field.
  std::vector<platform::FieldType> fields{{kMethodField, FieldKind::Integer32}, {kDayField, FieldKind::Integer16}};
  for (const NumberField& f : kNumberFields) fields.push_back({f.name, FieldKind::Double});
  platform::RecordTypes::instance().registerType(kInputsTypeName, std::move(fields));
}

ET_QXinputs toInputs(const platform::Record& r) {
  ET_QXinputs in{};
  // The 32-bit value is cast straight to ET_QXmethods.
  if (const Variant* m = r.field(kMethodField)) in.ET_Method = static_cast<ET_QXmethods>(platform::toInt32(*m));
  // DOY is read as 32 bits and narrowed by dayOfYear, so an out-of-range day becomes a fault
  // rather than a silently wrapped value.
  if (const Variant* d = r.field(kDayField)) in.DOY = dayOfYear(platform::toInt32(*d));
  for (const NumberField& f : kNumberFields)
    if (const Variant* v = r.field(f.name)) in.*f.member = platform::toDouble(*v);
  return in;
}

}  // namespace qelm::evapotranspiration::component
