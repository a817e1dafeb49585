/*
 * Builds the by-name member table behind PAVU_dllComponent. Each entry pairs a name with a small
 * adapter that checks the argument count with expect, converts the arguments, calls the PAVU_dll
 * method and wraps the result in a Variant. The eighteen getters share one template instantiated
 * per member pointer. start_PET reads its record through toInputs and turns a NumericError into a
 * ComponentError, and get_info hands back an empty Variant. memberNotFound reports any other name
 * with kErrorSource as source.
 */
#include "evapotranspiration/component/PAVU_dllComponent.h"

#include "evapotranspiration/component/Records.h"
#include "platform/numeric/Numeric.h"

namespace qelm::evapotranspiration::component {

namespace {

using platform::CallArgs;
using platform::Variant;

// Default-constructed Variant returned by members that have no result; the tests see it as
// std::monostate.
const Variant kNothing{};

// One of the day's results: no arguments, a double.
template <double (PAVU_dll::*Result)() const>
Variant result(PAVU_dllComponent& o, CallArgs& a) {
  // Any argument makes expect throw before the getter runs; the tests get number 450 for get_PTR
  // called with one argument.
  a.expect(0, 0);
  // Calls the getter through the component's PAVU_dll base; the double converts to a Variant on
  // return.
  return (o.*Result)();
}

// The day's record in, 111111 or 0 out; an arithmetic failure becomes the
// runtime's arithmetic error, its description naming the formula and the day.
Variant startPET(PAVU_dllComponent& o, CallArgs& a) {
  a.expect(1, 1);
  // Read outside the try, so a record fault from toInputs (13 for a non-number, 6 for DOY
  // overflow) reaches the caller with its own number and is not remapped to the arithmetic error.
  const ET_QXinputs in = toInputs(a.RecordArg(0));
  try {
    // The int32 status, 111111 or 0, goes back as the Variant's value.
    return o.start_PET(in);
  } catch (const qelm::NumericError& e) {
    // e.what() carries the failing formula and the day into the description, so a client sees, for
    // example, "AerodynamicResistance".
    throw platform::ComponentError(PAVU_dll::ArithmeticErrorNumber, kErrorSource, e.what());
  }
}

Variant info(PAVU_dllComponent& o, CallArgs& a) {
  a.expect(0, 0);
  // get_info shows the window modeless and returns at once, so the call does not wait for the
  // user.
  o.get_info();
  return kNothing;
}

}  // namespace

const PAVU_dllComponent::Table& PAVU_dllComponent::members() {
  // Function-local static, built on the first call to members() and shared by every later lookup;
  // C++ makes that first initialization thread-safe.
  static const Table table = makeTable({
      {"get_AirHumidityCorrFact", result<&PAVU_dll::get_AirHumidityCorrFact>},
      {"get_Aereoynamic_Resistance", result<&PAVU_dll::get_Aereoynamic_Resistance>},
      {"get_ActualVapourPressure", result<&PAVU_dll::get_ActualVapourPressure>},
      {"get_Isothermal_LWNR", result<&PAVU_dll::get_Isothermal_LWNR>},
      {"get_Latent_Heat_Vapour", result<&PAVU_dll::get_Latent_Heat_Vapour>},
      {"get_LightInterception", result<&PAVU_dll::get_LightInterception>},
      {"get_NetRadiation", result<&PAVU_dll::get_NetRadiation>},
      {"get_SVP", result<&PAVU_dll::get_SVP>},
      {"get_slopeSVP", result<&PAVU_dll::get_slopeSVP>},
      {"get_Vol_Heat_Capacity", result<&PAVU_dll::get_Vol_Heat_Capacity>},
      {"get_VPD", result<&PAVU_dll::get_VPD>},
      {"get_VPDmax", result<&PAVU_dll::get_VPDmax>},
      {"get_DayLenght", result<&PAVU_dll::get_DayLenght>},
      {"get_PotRad", result<&PAVU_dll::get_PotRad>},
      {"get_PEV", result<&PAVU_dll::get_PEV>},
      {"get_PTR", result<&PAVU_dll::get_PTR>},
      {"get_cropPET", result<&PAVU_dll::get_cropPET>},
      {"get_refPET", result<&PAVU_dll::get_refPET>},
      {"start_PET", startPET},
      {"get_info", info},
  });
  return table;
}

platform::ComponentError PAVU_dllComponent::memberNotFound(const std::string& member) {
  // The unknown name becomes the description argument, so a client's fault text names the member
  // it asked for.
  return platform::runtimeError(platform::runtime_errors::MemberNotFound, kErrorSource, member);
}

}  // namespace qelm::evapotranspiration::component
