// PAVU_dll driven from C through the plain C interface, by name only, checked
// against the C++ class given the same record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/tests/SummerDay.h"
#include "platform/component-c/qelm_component.h"
#include "platform/component-c/tests/c_client.h"
#include "platform/component/ComponentError.h"

namespace et = qelm::evapotranspiration;
namespace rt = qelm::platform::runtime_errors;
using et::samples::penmanMonteithDay;
using et::samples::summerDay;

namespace {

constexpr const char* kProgId = "PAVU_100.PAVU_dll";
constexpr const char* kRecordType = "ET_QXinputs";

// The record's fields by name, with their values for one day.
struct NamedInputs {
  std::vector<const char*> names;
  std::vector<double> values;
};

// Names in declaration order: index 1 is DOY and index 9 is WMeasHeight, which the error test
// relies on. ET_Method and DOY go across as whole-number doubles, which the setters accept for
// integer fields.
NamedInputs named(const et::ET_QXinputs& in) {
  return {{"ET_Method", "DOY", "Tmax", "Tmin", "Tdew", "RAD", "WSpeed", "Hmax", "Hmin", "WMeasHeight", "LAI", "Kc", "k",
           "PTconstant", "aridity_factor", "latitude", "elevation"},
          {double(in.ET_Method), double(in.DOY), in.Tmax, in.Tmin, in.Tdew, in.RAD, in.WSpeed, in.Hmax, in.Hmin,
           in.WMeasHeight, in.LAI, in.Kc, in.k, in.PTconstant, in.aridity_factor, in.latitude, in.elevation}};
}

// The summer day moved to a dull winter day at 60 N, where start_PET returns 0 and the net
// radiation is negative, so the status 0 path is covered too.
et::ET_QXinputs winterDay() {
  et::ET_QXinputs in = summerDay();
  in.latitude = 60;
  in.DOY = 355;
  in.Tmax = 2;
  in.Tmin = -6;
  in.RAD = 1;
  return in;
}

struct Case {
  const char* day;
  et::ET_QXinputs in;
  const char* getter;
  // The same result read directly on the C++ class, to compare with the getter called by name.
  double (et::PAVU_dll::*direct)() const;
};

class FromC : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { PAVU_dll_EnsureRegistered(); }
};

}  // namespace

TEST_P(FromC, ResultMatchesTheCppClass) {
  const Case& c = GetParam();
  et::PAVU_dll direct;
  // The expected status comes from the C++ class itself, so both 111111 and 0 are checked.
  const std::int32_t expectedStatus = direct.start_PET(c.in);

  const NamedInputs n = named(c.in);
  // Sentinels of -1 show any out-parameter that the C call leaves untouched.
  std::int32_t status = -1;
  double value = -1;
  ASSERT_EQ(
      c_client_call_with_record(kProgId, kRecordType, n.names.data(), n.values.data(),
                                static_cast<std::int32_t>(n.names.size()), "start_PET", c.getter, &status, &value),
      0)
      << qelm_error_description();
  EXPECT_EQ(status, expectedStatus);
  // Exact equality on the doubles: the C route must reach the same computation and give the same
  // bits.
  EXPECT_EQ(value, (direct.*c.direct)()) << c.getter;
}

INSTANTIATE_TEST_SUITE_P(
    PAVU_dll, FromC,
    ::testing::Values(
        Case{"summer", summerDay(), "get_PTR", &et::PAVU_dll::get_PTR},
        Case{"summer", summerDay(), "get_PEV", &et::PAVU_dll::get_PEV},
        Case{"summer", summerDay(), "GET_REFPET", &et::PAVU_dll::get_refPET},
        Case{"summer", summerDay(), "get_DayLenght", &et::PAVU_dll::get_DayLenght},
        Case{"penman", penmanMonteithDay(), "get_cropPET", &et::PAVU_dll::get_cropPET},
        Case{"penman", penmanMonteithDay(), "get_Aereoynamic_Resistance", &et::PAVU_dll::get_Aereoynamic_Resistance},
        Case{"penman", penmanMonteithDay(), "get_Vol_Heat_Capacity", &et::PAVU_dll::get_Vol_Heat_Capacity},
        Case{"winter", winterDay(), "get_NetRadiation", &et::PAVU_dll::get_NetRadiation}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // Several cases share a day, so the index keeps each test name unique.
      return std::string(info.param.day) + "_" + std::to_string(info.index);
    });

TEST(FromCErrors, RecordAndCallFaultsReachTheClient) {
  PAVU_dll_EnsureRegistered();
  const NamedInputs summer = named(summerDay());
  std::vector<const char*> unknownField = summer.names;
  // Tmin at index 3 becomes the unknown "Tmean".
  unknownField[3] = "Tmean";
  std::vector<double> fractionalDay = summer.values;
  // A fractional DOY is refused by the record's setter with TypeMismatch.
  fractionalDay[1] = 180.5;
  std::vector<double> lowWind = named(penmanMonteithDay()).values;
  lowWind[9] = 0.05;  // WMeasHeight below the displacement height

  struct ErrorCase {
    const char* what;
    const char* recordType;
    const std::vector<const char*>& names;
    const std::vector<double>& values;
    const char* method;
    // The number the C call returns, which must equal the fault's number.
    long number;
    const char* mentions;
  } cases[] = {
      {"unknown record type", "ET_Inputs", summer.names, summer.values, "start_PET", rt::ClassNotRegistered,
       "ET_Inputs"},
      {"unknown field", kRecordType, unknownField, summer.values, "start_PET", rt::MemberNotFound, "Tmean"},
      {"fractional day", kRecordType, summer.names, fractionalDay, "start_PET", rt::TypeMismatch, "DOY"},
      {"unknown member", kRecordType, summer.names, summer.values, "start_ET", rt::MemberNotFound, "start_ET"},
      {"arithmetic failure", kRecordType, summer.names, lowWind, "start_PET", et::PAVU_dll::ArithmeticErrorNumber,
       "AerodynamicResistance"},
  };
  for (const ErrorCase& c : cases) {
    std::int32_t status = 0;
    double value = 0;
    EXPECT_EQ(
        c_client_call_with_record(kProgId, c.recordType, c.names.data(), c.values.data(),
                                  static_cast<std::int32_t>(c.names.size()), c.method, "get_PTR", &status, &value),
        c.number)
        << c.what;
    // Each fault's description must name the record type, field, member or formula at fault.
    EXPECT_NE(std::string(qelm_error_description()).find(c.mentions), std::string::npos)
        << c.what << ": " << qelm_error_description();
  }
}

TEST(FromCErrors, ATextCannotGoIntoANumberField) {
  PAVU_dll_EnsureRegistered();
  qelm_record rec = nullptr;
  // The record type is found by name in lower case.
  ASSERT_EQ(qelm_record_create("et_qxinputs", &rec), 0);
  EXPECT_EQ(qelm_record_set_text(rec, "Tmax", "30"), rt::TypeMismatch);
  // A setter's fault carries the record type's name as its source, not the library's.
  EXPECT_STREQ(qelm_error_source(), "ET_QXinputs");
  qelm_record_release(rec);
}
