/*
 * Checks the late-bound ET_QXinputs record against the C++ struct: its registration by name, order
 * and kind, that toInputs puts each field into its own member, that fields left out are zero, and
 * the faults raised when a record or a setter gets a value it cannot hold. fieldCases is the
 * test's own list of the seventeen fields, each with a reader for its member, so a wrong row in
 * the library's table shows as a mismatch. numberOf turns a thrown ComponentError into its number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "evapotranspiration/ET_QXinputs.h"
#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/component/ClassIds.h"
#include "evapotranspiration/component/Records.h"
#include "platform/component/ComponentError.h"
#include "platform/component/RecordTypes.h"

namespace et = qelm::evapotranspiration;
namespace pc = qelm::platform;
using et::component::kInputsTypeName;
using et::component::toInputs;

namespace {

// The record's fields in declaration order, each with the member it fills.
struct FieldCase {
  const char* name;
  pc::FieldKind kind;
  // Returns a double so the two integer members compare like the rest.
  std::function<double(const et::ET_QXinputs&)> read;
};

const std::vector<FieldCase>& fieldCases() {
  using K = pc::FieldKind;
  using In = et::ET_QXinputs;
  static const std::vector<FieldCase> cases{
      {"ET_Method", K::Integer32, [](const In& r) { return double(r.ET_Method); }},
      {"DOY", K::Integer16, [](const In& r) { return double(r.DOY); }},
      {"Tmax", K::Double, [](const In& r) { return r.Tmax; }},
      {"Tmin", K::Double, [](const In& r) { return r.Tmin; }},
      {"Tdew", K::Double, [](const In& r) { return r.Tdew; }},
      {"RAD", K::Double, [](const In& r) { return r.RAD; }},
      {"WSpeed", K::Double, [](const In& r) { return r.WSpeed; }},
      {"Hmax", K::Double, [](const In& r) { return r.Hmax; }},
      {"Hmin", K::Double, [](const In& r) { return r.Hmin; }},
      {"WMeasHeight", K::Double, [](const In& r) { return r.WMeasHeight; }},
      {"LAI", K::Double, [](const In& r) { return r.LAI; }},
      {"Kc", K::Double, [](const In& r) { return r.Kc; }},
      {"k", K::Double, [](const In& r) { return r.k; }},
      {"PTconstant", K::Double, [](const In& r) { return r.PTconstant; }},
      {"aridity_factor", K::Double, [](const In& r) { return r.aridity_factor; }},
      {"latitude", K::Double, [](const In& r) { return r.latitude; }},
      {"elevation", K::Double, [](const In& r) { return r.elevation; }},
  };
  return cases;
}

// Registration first, since creating a record by type name needs the type registered.
pc::RecordRef newInputs() {
  PAVU_dll_EnsureRegistered();
  return pc::RecordTypes::instance().create(kInputsTypeName);
}

// Returns 0 when nothing is thrown, so a missing fault fails as a wrong number; exceptions other
// than ComponentError propagate and fail the test.
long numberOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const pc::ComponentError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(InputsRecord, RegisteredWithItsFieldsInDeclarationOrder) {
  const pc::RecordRef r = newInputs();
  EXPECT_EQ(r->typeName, "ET_QXinputs");
  // ASSERT so the indexed loop below cannot read past the record's fields.
  ASSERT_EQ(r->fields.size(), fieldCases().size());
  for (std::size_t i = 0; i < fieldCases().size(); ++i) {
    const FieldCase& c = fieldCases()[i];
    // Order is checked by position in the created record, and kind by looking the name up in
    // RecordTypes.
    EXPECT_EQ(r->fields[i].first, c.name);
    const pc::FieldType* type = pc::RecordTypes::instance().field(kInputsTypeName, c.name);
    ASSERT_NE(type, nullptr) << c.name;
    EXPECT_EQ(type->kind, c.kind) << c.name;
  }
}

TEST(InputsRecord, EachFieldSetByNameLandsInItsOwnMember) {
  // A distinct value per field: a field read into another member shows.
  const pc::RecordRef r = newInputs();
  // Values 3, 6, 9 and so on up to 51: all distinct, whole numbers, so the integer fields accept
  // them, and DOY's 6 fits in 16 bits.
  for (std::size_t i = 0; i < fieldCases().size(); ++i) pc::setField(*r, fieldCases()[i].name, double(i + 1) * 3);
  const et::ET_QXinputs in = toInputs(*r);
  for (std::size_t i = 0; i < fieldCases().size(); ++i)
    EXPECT_EQ(fieldCases()[i].read(in), double(i + 1) * 3) << fieldCases()[i].name;
}

TEST(InputsRecord, FieldsLeftOutAreZero) {
  // Built directly, without setters: "tmax" in lower case must still reach Tmax, and only two
  // fields are present.
  const pc::Record partial{"ET_QXinputs", {{"tmax", 30.0}, {"DOY", std::int32_t{12}}}};
  const et::ET_QXinputs in = toInputs(partial);
  EXPECT_EQ(in.Tmax, 30.0);
  EXPECT_EQ(in.DOY, 12);
  for (const FieldCase& c : fieldCases()) {
    const std::string name = c.name;
    if (name != "Tmax" && name != "DOY") {
      EXPECT_EQ(c.read(in), 0.0) << name;
    }
  }
}

TEST(InputsRecord, ARecordThatCannotBeReadRaisesTheRuntimesFault) {
  // These records are built directly, past the setters' checks, so toInputs must raise the faults
  // itself: a text where a double belongs gives TypeMismatch, and 40000 for DOY gives Overflow.
  struct Case {
    const char* what;
    pc::Record record;
    long number;
  } cases[] = {
      {"a text for a number", {"ET_QXinputs", {{"Tmax", std::string("hot")}}}, pc::runtime_errors::TypeMismatch},
      {"a day beyond 16 bits", {"ET_QXinputs", {{"DOY", std::int32_t{40000}}}}, pc::runtime_errors::Overflow},
  };
  for (const Case& c : cases) EXPECT_EQ(numberOf([&] { toInputs(c.record); }), c.number) << c.what;
}

TEST(InputsRecord, SettersRefuseWhatTheRecordCannotHold) {
  const pc::RecordRef r = newInputs();
  // The setter refuses at set time: an unknown name, a text for a double, a fractional DOY or
  // ET_Method, and 32768, one beyond the 16-bit maximum of 32767.
  struct Case {
    const char* field;
    pc::Variant value;
    long number;
  } cases[] = {
      {"Tmean", 20.0, pc::runtime_errors::MemberNotFound},
      {"Tmax", std::string("30"), pc::runtime_errors::TypeMismatch},
      {"DOY", 180.5, pc::runtime_errors::TypeMismatch},
      {"DOY", 32768.0, pc::runtime_errors::Overflow},
      {"ET_Method", 2.5, pc::runtime_errors::TypeMismatch},
  };
  // Every case writes to the same record r, and each must fail with its own number.
  for (const Case& c : cases) EXPECT_EQ(numberOf([&] { pc::setField(*r, c.field, c.value); }), c.number) << c.field;
}
