#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "evapotranspiration/PAVU_dll.h"
#include "evapotranspiration/tests/SummerDay.h"
#include "platform/about/tests/AboutFixture.h"
#include "platform/component/ComponentError.h"
#include "platform/component/ComponentFactory.h"
#include "platform/numeric/Numeric.h"

using namespace qelm::evapotranspiration;
using qelm::NumericError;
using qelm::evapotranspiration::samples::penmanMonteithDay;
using qelm::evapotranspiration::samples::summerDay;
using qelm::platform::ComponentError;
using qelm::platform::ComponentFactory;
using qelm::platform::Record;
using qelm::platform::Variant;

namespace {

// Saturation vapour pressures (kPa) worked out from 0.6108 exp(17.27 T / (T + 237.3)).
constexpr double kEs15 = 1.7053462321157722, kEs30 = 4.243065058759013, kEs32 = 4.754775396261813;
// The summer day's estimated dew point 0.6 Tmax + 0.52 Tmin - 0.009 Tmax^2 - 2 = 16.26 and its pressure.
constexpr double kSummerDayEa = 1.9698881005108686;
// es(30) - es(18), the summer day's largest deficit without aridity.
constexpr double kSummerDaySpan = 2.179075856098528;

std::vector<double> allResults(const PAVU_dll& p) {
  return {p.get_AirHumidityCorrFact(),
          p.get_Aereoynamic_Resistance(),
          p.get_ActualVapourPressure(),
          p.get_Isothermal_LWNR(),
          p.get_Latent_Heat_Vapour(),
          p.get_LightInterception(),
          p.get_NetRadiation(),
          p.get_SVP(),
          p.get_slopeSVP(),
          p.get_Vol_Heat_Capacity(),
          p.get_VPD(),
          p.get_VPDmax(),
          p.get_DayLenght(),
          p.get_PotRad(),
          p.get_PEV(),
          p.get_PTR(),
          p.get_cropPET(),
          p.get_refPET()};
}

TEST(PAVU_dll, FreshObjectReturnsZeroEverywhere) {
  PAVU_dll p;
  for (double v : allResults(p)) EXPECT_EQ(v, 0.0);
}

TEST(PAVU_dll, PriestleyTaylorSummerDay) {
  PAVU_dll p;
  const ET_QXinputs in = summerDay();
  EXPECT_EQ(p.start_PET(in), 111111);
  // Worked through the formulas by hand for DOY 180 at 45 N.
  EXPECT_NEAR(p.get_DayLenght(), 15.3991710, 1e-6);
  EXPECT_NEAR(p.get_PotRad(), 41.5693530, 1e-6);
  EXPECT_NEAR(p.get_ActualVapourPressure(), kSummerDayEa, 1e-12);
  EXPECT_NEAR(p.get_Latent_Heat_Vapour(), 2.444336, 1e-12);  // 2.501 - 0.002361 x 24
  EXPECT_NEAR(p.get_slopeSVP(), 0.1790935490264018, 1e-12);  // 4098 es(24) / 261.3^2
  EXPECT_NEAR(p.get_VPDmax(), kSummerDaySpan, 1e-12);        // aridity factor 0
  EXPECT_NEAR(p.get_VPD(), 1.0350610316468007, 1e-12);       // 0.475 of it
  EXPECT_NEAR(p.get_Isothermal_LWNR(), 4.02017577, 1e-7);
  EXPECT_NEAR(p.get_NetRadiation(), 0.77 * 25 - 4.02017577, 1e-7);
  EXPECT_NEAR(p.get_refPET(), 5.82649970, 1e-7);
  // LAI 2 below full canopy: Kc' = 0.05 * 2 / 3 + 1.
  const double kc = 1 + 0.05 * 2 / 3;
  EXPECT_NEAR(p.get_cropPET(), kc * p.get_refPET(), 1e-12);
  EXPECT_NEAR(p.get_LightInterception(), 1 - std::exp(-1.0), 1e-12);
  EXPECT_NEAR(p.get_PTR(), 3.80581859, 1e-7);
  EXPECT_NEAR(p.get_PEV(), 2.21489777, 1e-7);
  EXPECT_NEAR(p.get_PTR() + p.get_PEV(), p.get_cropPET(), 1e-12);
  EXPECT_DOUBLE_EQ(p.get_SVP(), kEs30);  // the last saturation pressure evaluated
  EXPECT_EQ(p.get_Aereoynamic_Resistance(), 0.0);
  EXPECT_EQ(p.get_Vol_Heat_Capacity(), 0.0);
}

TEST(PAVU_dll, PenmanMonteithWithHumidityAndWind) {
  PAVU_dll p;
  EXPECT_EQ(p.start_PET(penmanMonteithDay()), 111111);
  // Worked out: ea = (0.4 es(32) + 0.9 es(20)) / 2; the deficit (es(20) + es(32)) / 2 - ea; ra with z 2 m,
  // d 0.08 m, zom 0.01476 m, zoh 0.001476 m and wind 2.5 m/s; rho cp at 100 m and 26 degrees.
  EXPECT_NEAR(p.get_ActualVapourPressure(), 2.0031816511697134, 1e-12);
  EXPECT_NEAR(p.get_VPD(), 1.5433466824249162, 1e-12);
  EXPECT_NEAR(p.get_Aereoynamic_Resistance(), 83.06562800315473, 1e-9);
  EXPECT_NEAR(p.get_Vol_Heat_Capacity(), 0.0011707935594701265, 1e-12);
  EXPECT_NEAR(p.get_refPET(), 5.90159379, 1e-7);
  EXPECT_NEAR(p.get_cropPET(), 1.1 * p.get_refPET(), 1e-12);  // Kc 1.2, LAI 1.5: Kc' 1.1
  EXPECT_DOUBLE_EQ(p.get_SVP(), kEs32);
}

TEST(PAVU_dll, AdjustedCropCoefficient) {
  struct Case {
    double Kc, LAI, adjusted;
  } cases[] = {{1.2, 1.5, 1.1}, {1.2, 3, 1.2}, {1.2, 4, 1.2}, {0.9, 1, 0.9}, {1.0, 1, 1.0}};
  for (const auto& c : cases) {
    ET_QXinputs in = summerDay();
    in.Kc = c.Kc;
    in.LAI = c.LAI;
    PAVU_dll p;
    p.start_PET(in);
    EXPECT_NEAR(p.get_cropPET(), c.adjusted * p.get_refPET(), 1e-12) << c.Kc << " " << c.LAI;
  }
}

TEST(PAVU_dll, NoLeafAreaAllGoesToSoilEvaporation) {
  ET_QXinputs in = summerDay();
  in.LAI = 0;
  PAVU_dll p;
  p.start_PET(in);
  EXPECT_EQ(p.get_PTR(), 0.0);
  EXPECT_DOUBLE_EQ(p.get_PEV(), p.get_cropPET());
}

TEST(PAVU_dll, AnyMethodOtherThanZeroIsPriestleyTaylor) {
  ET_QXinputs in = summerDay();
  PAVU_dll one, five;
  one.start_PET(in);
  in.ET_Method = static_cast<ET_QXmethods>(5);
  five.start_PET(in);
  EXPECT_EQ(allResults(one), allResults(five));
}

// A reused object answers for its latest day only: a Priestley-Taylor day
// after a Penman-Monteith one gives what a fresh object gives.
TEST(PAVU_dll, ReusedObjectAnswersForItsLatestMethodOnly) {
  ET_QXinputs in = summerDay();
  in.ET_Method = PENMAN_MONTEITH;
  in.WSpeed = 2;
  PAVU_dll reused, fresh;
  reused.start_PET(in);
  ASSERT_GT(reused.get_Aereoynamic_Resistance(), 0.0);
  in.ET_Method = PRIESTLEY_TAYLOR;
  reused.start_PET(in);
  fresh.start_PET(in);
  EXPECT_EQ(allResults(reused), allResults(fresh));
}

TEST(PAVU_dll, DefaultsApplyToTheObjectsCopiesOnly) {
  ET_QXinputs in = summerDay();
  PAVU_dll explicitDefault, zero;
  explicitDefault.start_PET(in);
  in.PTconstant = 0;
  zero.start_PET(in);
  EXPECT_EQ(in.PTconstant, 0.0);
  EXPECT_EQ(allResults(explicitDefault), allResults(zero));
  // Measurement height 0 is 2 m.
  in.ET_Method = PENMAN_MONTEITH;
  in.WSpeed = 0;
  PAVU_dll z0, z2, slow;
  z0.start_PET(in);
  EXPECT_EQ(in.WMeasHeight, 0.0);
  in.WMeasHeight = 2;
  z2.start_PET(in);
  EXPECT_EQ(allResults(z0), allResults(z2));
  // Wind speed 0 gives the same resistance as 0.1.
  in.WSpeed = 0.1;
  slow.start_PET(in);
  EXPECT_EQ(z2.get_Aereoynamic_Resistance(), slow.get_Aereoynamic_Resistance());
}

TEST(PAVU_dll, NonPositiveCropEvapotranspirationReturnsZero) {
  ET_QXinputs in = summerDay();
  // A dull winter day at 60 N: net long-wave loss exceeds the short-wave gain.
  in.latitude = 60;
  in.DOY = 355;
  in.Tmax = 2;
  in.Tmin = -6;
  in.RAD = 1;
  PAVU_dll p;
  EXPECT_EQ(p.start_PET(in), 0);
  EXPECT_LT(p.get_NetRadiation(), 0.0);
  EXPECT_LE(p.get_cropPET(), 0.0);
}

TEST(PAVU_dll, DewPointPaths) {
  ET_QXinputs in = summerDay();
  in.Tdew = 15;
  PAVU_dll given;
  given.start_PET(in);
  EXPECT_DOUBLE_EQ(given.get_ActualVapourPressure(), kEs15);
  // Only one humidity given: the dew-point path is used.
  in.Tdew = 0;
  in.Hmax = 90;
  PAVU_dll oneHumidity;
  oneHumidity.start_PET(in);
  EXPECT_DOUBLE_EQ(oneHumidity.get_ActualVapourPressure(), kSummerDayEa);
  EXPECT_NEAR(oneHumidity.get_AirHumidityCorrFact(), 0.14350621696854368, 1e-12);  // 0.34 - 0.14 sqrt(ea)
}

TEST(PAVU_dll, EstimatedDewPointSquaresTheMaximumBeforeScaling) {
  // 0.6 Tmax + 0.52 Tmin - 0.009 Tmax^2 - 2 to the last bit: at Tmax 18 and
  // Tmin 9 it is 10.563999999999998; scaling Tmax before squaring rounds twice
  // and gives 10.564, and so a different vapour pressure.
  ET_QXinputs in = summerDay();
  in.Tmax = 18;
  in.Tmin = 9;
  PAVU_dll p;
  p.start_PET(in);
  EXPECT_EQ(p.get_ActualVapourPressure(), 1.2751505179916744);  // es(10.563999999999998), worked out
}

TEST(PAVU_dll, AridityFactorWidensTheMaximumDeficit) {
  ET_QXinputs in = summerDay();
  in.aridity_factor = 0.2;
  PAVU_dll p;
  p.start_PET(in);
  EXPECT_NEAR(p.get_VPDmax(), 3.8623439428696633, 1e-12);  // span / (1 - 0.2 span)
}

TEST(PAVU_dll, LatentHeatAndPsychrometricConstantAtTwentyDegrees) {
  ET_QXinputs in = summerDay();
  in.Tmax = 26;
  in.Tmin = 14;
  PAVU_dll p;
  p.start_PET(in);
  EXPECT_NEAR(p.get_Latent_Heat_Vapour(), 2.45378, 1e-9);
  // gamma = 0.0637169 enters the Priestley-Taylor result.
  const double slope = p.get_slopeSVP();
  const double expected = p.get_NetRadiation() * slope / (slope + 0.0637169) * (1 + 0.26 * p.get_VPD()) / 2.45378;
  EXPECT_NEAR(p.get_refPET(), expected, 1e-6);
}

TEST(PAVU_dll, FractionOfADegreeIsScaledBySixTenths) {
  // Day lengths of day 180 worked out at 45.3, -45.7 and 45 degrees.
  struct Case {
    double latitude, dayLength;
  } cases[] = {{45.5, 15.437553799037964}, {-45.5, 8.51225194294796}, {45, 15.399170980966915}};
  for (const auto& c : cases) {
    ET_QXinputs in = summerDay();
    in.latitude = c.latitude;
    PAVU_dll p;
    p.start_PET(in);
    EXPECT_NEAR(p.get_DayLenght(), c.dayLength, 1e-6) << c.latitude;
  }
}

TEST(PAVU_dll, PolarDayAndNightGiveLimitsNotNaN) {
  ET_QXinputs in = summerDay();
  in.latitude = 80;
  PAVU_dll day;
  day.start_PET(in);
  EXPECT_NEAR(day.get_DayLenght(), 7.64 * 3.141592653589793, 1e-9);
  EXPECT_TRUE(std::isfinite(day.get_refPET()));

  in.DOY = 355;
  in.Tmax = -20;
  in.Tmin = -30;
  in.RAD = 0;  // nothing measured and nothing possible
  PAVU_dll night;
  EXPECT_NO_THROW(night.start_PET(in));
  EXPECT_EQ(night.get_DayLenght(), 0.0);
  EXPECT_NEAR(night.get_PotRad(), 0.0, 1e-12);
  // With no clear-sky radiation the relative radiation is taken as 1.
  // Worked out: 4.903e-9 x (253^4 + 243^4) / 2 x (0.34 - 0.14 sqrt(es(-33.2))) x (1.35 - 0.35).
  EXPECT_NEAR(night.get_Isothermal_LWNR(), 5.821957168188605, 1e-12);
  EXPECT_TRUE(std::isfinite(night.get_refPET()));
}

TEST(PAVU_dll, ArcFunctionsClampTheirArgument) {
  EXPECT_NEAR(PAVU_dll::ArcCosine(0.5), std::acos(0.5), 1e-12);
  EXPECT_NEAR(PAVU_dll::ArcSine(-0.3), std::asin(-0.3), 1e-12);
  EXPECT_DOUBLE_EQ(PAVU_dll::ArcCosine(1.7), 0.0);
  EXPECT_DOUBLE_EQ(PAVU_dll::ArcCosine(-1.2), std::acos(-1.0));
  EXPECT_DOUBLE_EQ(PAVU_dll::ArcSine(2), std::asin(1.0));
}

TEST(PAVU_dll, MaxOfAListRoundsTheInsertedKeyToSingle) {
  std::vector<double> v{99, 30.0, 25.1};
  EXPECT_EQ(PAVU_dll::f_MaxMin("max", v), 30.0);  // not moved
  std::vector<double> w{99, 20.0, 25.1};
  EXPECT_EQ(PAVU_dll::f_MaxMin("max", w), double(25.1f));
  EXPECT_EQ(w[1], 20.0);
}

TEST(PAVU_dll, LowWindMeasurementHeightRaisesNumericErrorWithTheDay) {
  ET_QXinputs in = summerDay();
  in.ET_Method = PENMAN_MONTEITH;
  in.WMeasHeight = 0.05;
  PAVU_dll p;
  try {
    p.start_PET(in);
    FAIL() << "expected NumericError";
  } catch (const NumericError& e) {
    EXPECT_EQ(e.operation(), "AerodynamicResistance");
    EXPECT_EQ(e.day(), 180);
  }
}

TEST(PAVU_dll, GetInfoShowsItsWindowModelessAndLeavesTheResultsAlone) {
  // A host program's window services show it; the library's own renderer
  // has tests of its own.
  qelm::platform::about::testing::ScriptedHost host;
  PAVU_dll p;
  p.start_PET(summerDay());
  const auto before = allResults(p);
  p.get_info();
  EXPECT_EQ(allResults(p), before);
  ASSERT_FALSE(host.windowCalls().empty());
  EXPECT_EQ(host.windowCalls().front(), "Show frmAbout modeless");
}

// ---- through the component factory -----------------------------------------

Variant recordOf(const ET_QXinputs& in) {
  auto r = std::make_shared<Record>();
  r->typeName = "ET_QXinputs";
  r->fields = {{"ET_Method", std::int32_t(in.ET_Method)},
               {"DOY", std::int32_t(in.DOY)},
               {"Tmax", in.Tmax},
               {"Tmin", in.Tmin},
               {"Tdew", in.Tdew},
               {"RAD", in.RAD},
               {"WSpeed", in.WSpeed},
               {"Hmax", in.Hmax},
               {"Hmin", in.Hmin},
               {"WMeasHeight", in.WMeasHeight},
               {"LAI", in.LAI},
               {"Kc", in.Kc},
               {"k", in.k},
               {"PTconstant", in.PTconstant},
               {"aridity_factor", in.aridity_factor},
               {"latitude", in.latitude},
               {"elevation", in.elevation}};
  return r;
}

TEST(PAVU_dllComponent, RegisteredByClassIdentifierAndProgId) {
  PAVU_dll_EnsureRegistered();
  auto& f = ComponentFactory::instance();
  for (const char* name : {"{ea1a86ee-ba96-494d-adde-bf58c985feaa}", "EA1A86EE-BA96-494D-ADDE-BF58C985FEAA",
                           "PAVU_100.PAVU_dll", "pavu_100.pavu_dll"}) {
    auto obj = f.create(name);
    ASSERT_TRUE(obj) << name;
    EXPECT_EQ(obj->className(), "PAVU_dll");
  }
  // A new object every time.
  EXPECT_NE(f.create(PAVU_dll::ClassId), f.create(PAVU_dll::ClassId));
}

TEST(PAVU_dllComponent, LateBoundCallsMatchDirectCalls) {
  qelm::platform::about::testing::ScriptedHost host;  // get_info shows its window there
  auto obj = ComponentFactory::instance().create(PAVU_dll::ProgId);
  std::vector<Variant> args{recordOf(summerDay())};
  EXPECT_EQ(std::get<std::int32_t>(obj->invoke("start_PET", args)), 111111);
  PAVU_dll direct;
  direct.start_PET(summerDay());
  std::vector<Variant> none;
  EXPECT_EQ(std::get<double>(obj->invoke("get_PTR", none)), direct.get_PTR());
  EXPECT_EQ(std::get<double>(obj->invoke("GET_PEV", none)), direct.get_PEV());
  EXPECT_EQ(std::get<double>(obj->invoke("get_DayLenght", none)), direct.get_DayLenght());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(obj->invoke("get_info", none)));
}

TEST(PAVU_dllComponent, LateBoundErrors) {
  auto obj = ComponentFactory::instance().create(PAVU_dll::ClassId);
  std::vector<Variant> none, one{1.0};
  auto numberOf = [&](const char* member, std::vector<Variant>& args) {
    try {
      obj->invoke(member, args);
    } catch (const ComponentError& e) {
      return e.number();
    }
    return 0L;
  };
  EXPECT_EQ(numberOf("get_Nothing", none), 438);
  EXPECT_EQ(numberOf("get_PTR", one), 450);
  EXPECT_EQ(numberOf("start_PET", none), 450);
  EXPECT_EQ(numberOf("start_PET", one), 13);
  ET_QXinputs bad = summerDay();
  bad.ET_Method = PENMAN_MONTEITH;
  bad.WMeasHeight = 0.05;
  std::vector<Variant> badArgs{recordOf(bad)};
  EXPECT_EQ(numberOf("start_PET", badArgs), PAVU_dll::ArithmeticErrorNumber);
}

}  // namespace
