#include "main/engine/Soil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/ProcessLocale.h"

namespace qelm::engine {
namespace {

constexpr double kAlpha = 0.02, kN = 1.5, kRes = 0.05, kSat = 0.45;
// Retention curve at 337 cm and 15300 cm with these parameters, worked out by hand.
constexpr double kFC = 0.20124624965573212, kWP = 0.07286505424257188;

// A layer with every hydraulic value given: 100 mm, FC and WP on the curve above.
SoilLayerInput givenLayer(double ksat, double startFraction, double thick = 100.0) {
  return SoilLayerInput{thick, 1.4, 1.0, 20.0, 30.0, kAlpha, kN, kRes, kFC, kWP, kSat, ksat, startFraction};
}

TEST(SoilHydraulics, RetentionCurveAndItsInverse) {
  Soil s;
  EXPECT_NEAR(s.FCProfile(kAlpha, kN, kRes, kSat), kFC, 1e-12);
  EXPECT_NEAR(s.WPprofile(kAlpha, kN, kRes, kSat), kWP, 1e-12);
  EXPECT_NEAR(s.PsifromTeta(kFC, kSat, kRes, kAlpha, kN), -337.0 / 10.2, 1e-9);
  EXPECT_NEAR(s.PsifromTeta(kWP, kSat, kRes, kAlpha, kN), -1500.0, 1e-9);
  EXPECT_EQ(s.PsifromTeta(kRes, kSat, kRes, kAlpha, kN), -1500.0);
  EXPECT_EQ(s.PsifromTeta(0.0, kSat, kRes, kAlpha, kN), -1500.0);
  EXPECT_NEAR(s.PsifromTeta(kSat, kSat, kRes, kAlpha, kN), -0.01, 1e-15);
  EXPECT_EQ(s.PsifromTeta(kRes + 1e-9, kSat, kRes, kAlpha, kN), -1500.0);  // clipped at the dry end
  EXPECT_EQ(s.vanGProfile(kAlpha, kN, kRes, 0.37, 0.0), 0.37);
  EXPECT_NEAR(s.vanGProfile(kAlpha, kN, kRes, kSat, 33.0), 0.20133122782001256, 1e-12);  // the curve at 336.6 cm
}

TEST(SoilLayerProperties, WaterIsGivenInMillimetres) {
  SoilLayer L;
  L.Thickness(100.0);
  L.SWC(30.0);
  EXPECT_DOUBLE_EQ(L.SWC(), 0.3);
}

TEST(SoilProfile, EstimatesFromTextureCarbonAndDensity) {
  Soil s;
  s.SoilInitVal(1, 200.0, 1.4, 1.0, 20.0, 30.0, -1, -1, -1, -1, -1, -1, -1, -1);
  const SoilLayer& L = s.Layer(1);
  // Clay 20, silt 50, carbon 1 (organic matter 1.72), density 1.4, worked out from the regressions.
  EXPECT_NEAR(L.Alpha(), 0.027574011237943046, 1e-12);
  EXPECT_NEAR(L.n(), 1.2065050733055993, 1e-12);
  EXPECT_NEAR(L.ThetaSat(), 0.4355682792799023, 1e-12);
  EXPECT_NEAR(L.ksat(), 23.163608208648206, 1e-9);
  EXPECT_EQ(L.SWCres(), 0.01);
  EXPECT_EQ(L.silt(), 50.0);
  EXPECT_NEAR(L.FieldCapacity(), s.FCProfile(L.Alpha(), L.n(), 0.01, L.ThetaSat()), 1e-15);
  EXPECT_NEAR(L.WiltingPoint(), s.WPprofile(L.Alpha(), L.n(), 0.01, L.ThetaSat()), 1e-15);
  EXPECT_NEAR(L.SWC(), L.FieldCapacity(), 1e-15);  // an empty start is field capacity
  EXPECT_NEAR(s.FCmm(1), 200.0 * L.FieldCapacity(), 1e-12);
  EXPECT_NEAR(s.WPmm(1), 200.0 * L.WiltingPoint(), 1e-12);
  EXPECT_NEAR(s.SATmm(1), 200.0 * L.ThetaSat(), 1e-12);
}

TEST(SoilProfile, OnlyMinusOneAsksForAnEstimate) {
  Soil s;
  // Clay 60 and sand 50 give silt -10: kept as computed when nothing needs it.
  s.SoilInitVal(1, 100.0, 1.4, 1.0, 60.0, 50.0, kAlpha, kN, -2.0, kFC, -2.0, kSat, 5.0, 0.5);
  const SoilLayer& L = s.Layer(1);
  EXPECT_EQ(L.SWCres(), -2.0);
  EXPECT_EQ(L.WiltingPoint(), -2.0);
  EXPECT_EQ(L.silt(), -10.0);
  EXPECT_NEAR(L.SWC(), 0.5 * kFC, 1e-15);
}

TEST(SoilProfile, LayersStackUp) {
  Soil s;
  for (int i = 1; i <= 3; ++i) s.SoilInitVal(i, givenLayer(2.0, 1.0, 100.0 * i));
  EXPECT_EQ(s.LayerCount(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(s.FCmm(i), 100.0 * i * kFC, 1e-12);
    EXPECT_NEAR(s.SATmm(i), 100.0 * i * kSat, 1e-12);
  }
  EXPECT_EQ(s.SWCtimestep(3, 24), 0.0);
  EXPECT_THROW(s.Layer(4), std::out_of_range);
}

TEST(SoilProfile, TheDatabaseSourceReadsNothingAndChangesNothing) {
  Soil empty;
  empty.SoilInitDB("/no/such/soils.db", "Soils", "1", 0.5, true);
  EXPECT_EQ(empty.LayerCount(), 0);
  EXPECT_THROW(empty.Layer(1), std::out_of_range);

  Soil s;
  for (int i = 1; i <= 2; ++i) s.SoilInitVal(i, givenLayer(2.0, 1.0, 100.0 * i));
  s.SoilInitDB("", "", "", 0.0, false);
  EXPECT_EQ(s.LayerCount(), 2);
  for (int i = 1; i <= 2; ++i) EXPECT_NEAR(s.FCmm(i), 100.0 * i * kFC, 1e-12);
}

TEST(SoilProfile, UnusableRowsAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    SoilLayerInput in;
  };
  const SoilLayerInput ok = givenLayer(2.0, 1.0);
  auto with = [&](auto change) {
    SoilLayerInput in = ok;
    change(in);
    return in;
  };
  const std::vector<Case> cases = {
      {"thickness", with([](SoilLayerInput& r) { r.Thick = 0; })},
      {"silt", with([](SoilLayerInput& r) {
         r.clay = 40;
         r.sand = 60;
         r.Alpha = -1;
       })},
      {"carbon", with([](SoilLayerInput& r) {
         r.carbon = 0;
         r.n = -1;
       })},
      {"clay", with([](SoilLayerInput& r) {
         r.clay = 0;
         r.Sat = -1;
       })},
      {"bulk density", with([](SoilLayerInput& r) {
         r.BD = 0;
         r.n = -1;
       })},
      {"n must be above 1", with([](SoilLayerInput& r) { r.n = 1.0; })},
      {"Alpha", with([](SoilLayerInput& r) { r.Alpha = 0.0; })},
      {"conductivity", with([](SoilLayerInput& r) { r.satK = 0.0; })},
      {"saturation", with([](SoilLayerInput& r) { r.Sat = r.FC; })},
      {"starting water", with([](SoilLayerInput& r) { r.SWCstartmm = -0.5; })},
  };
  EXPECT_FALSE(Soil::validateLayer(1, ok));
  for (const Case& c : cases) {
    const auto message = Soil::validateLayer(2, c.in);
    ASSERT_TRUE(message) << c.what;
    EXPECT_NE(message->find("Soil layer 2"), std::string::npos) << *message;
    EXPECT_NE(message->find(c.what), std::string::npos) << *message;
    Soil s;
    EXPECT_THROW(s.SoilInitVal(1, c.in), std::invalid_argument) << c.what;
  }
}

// The starting water is a fraction of field capacity; this layer (100 mm,
// residual 0.05, field capacity 0.2012, saturation 0.45) takes 0.05 / 0.2012 =
// 0.2485 to 0.45 / 0.2012 = 2.2361, shown rounded inwards.
TEST(SoilProfile, StartingWaterMustLieBetweenResidualContentAndSaturation) {
  struct Case {
    double fraction;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {-1.0, nullptr},  // empty: at field capacity
      {1.0, nullptr},
      {0.249, nullptr},
      {2.236, nullptr},
      {2.5, "2.5 would put 50.31 mm of water into this 100 mm layer, above saturation (45 mm)."},
      {2.237, "above saturation (45 mm)."},
      {0.248, "0.248 would leave 4.991 mm of water in this 100 mm layer, below the residual water content (5 mm)."},
      {0.0, "below the residual water content (5 mm)."},
      {-0.5, "a fraction cannot be negative."},
  };
  for (const Case& c : cases) {
    const SoilLayerInput in = givenLayer(2.0, c.fraction);
    const auto message = Soil::validateInputLayer(3, in);
    // The profile itself refuses only a negative start (the grid's check is stricter).
    EXPECT_EQ(bool(Soil::validateLayer(3, in)), c.fraction < 0.0 && c.fraction != -1.0) << c.fraction;
    Soil s;
    if (!c.refusal) {
      EXPECT_FALSE(message) << c.fraction << ": " << *message;
      s.SoilInitVal(1, in);
      EXPECT_NEAR(s.SWCdaily(1), (c.fraction == -1.0 ? 1.0 : c.fraction) * kFC, 1e-15);
      continue;
    }
    ASSERT_TRUE(message) << c.fraction;
    EXPECT_NE(message->find(c.refusal), std::string::npos) << *message;
    EXPECT_NE(message->find("\rThis layer accepts 0.249 to 2.236: from the residual water content (0.05 m3/m3, 5 mm) "
                            "to saturation (0.45 m3/m3, 45 mm)."),
              std::string::npos)
        << *message;
  }
  EXPECT_EQ(*Soil::validateInputLayer(3, givenLayer(2.0, 2.5)),
            "Soil layer 3: the starting water \"SWCstart (mm)\" is 2.5, which this layer cannot hold.\r"
            "The value is a fraction of the layer's field capacity, not millimetres (1, or an empty cell: at field "
            "capacity, 0.201 m3/m3 or 20.12 mm here); 2.5 would put 50.31 mm of water into this 100 mm layer, above "
            "saturation (45 mm).\r"
            "This layer accepts 0.249 to 2.236: from the residual water content (0.05 m3/m3, 5 mm) to saturation "
            "(0.45 m3/m3, 45 mm).");
  // Numbers follow the user's decimal separator.
  const auto comma = Soil::validateInputLayer(3, givenLayer(2.0, 2.5), ',');
  ASSERT_TRUE(comma);
  EXPECT_NE(comma->find("is 2,5, which"), std::string::npos) << *comma;
  EXPECT_NE(comma->find("accepts 0,249 to 2,236"), std::string::npos) << *comma;
  // Field capacity at or below the residual content leaves no fraction to take.
  SoilLayerInput dry = givenLayer(2.0, -1.0);
  dry.SWCres = 0.25;
  EXPECT_EQ(Soil::validateInputLayer(1, dry),
            "Soil layer 1: field capacity (0.201 m3/m3) must be above 0 and above the residual water content (0.25 "
            "m3/m3), since the starting water is a fraction of it.");
}

// Values at the ends of a double's range in the columns the starting-water
// check writes about (thickness, field capacity, saturation, the start
// itself) get the same message with numbers that read as numbers: amounts
// beyond the range written with an exponent, never "inf", never cut short.
// Under a decimal-comma region the message has the same digits, only the
// separator is the region's, whatever the process locale.
TEST(SoilProfile, ExtremeValuesGetTheSameMessageWithSoundNumbers) {
  struct Case {
    const char* what;
    SoilLayerInput in;
    std::vector<std::string> parts;
  };
  auto with = [](double start, auto change) {
    SoilLayerInput in = givenLayer(2.0, start);
    change(in);
    return in;
  };
  const std::vector<Case> cases = {
      {"an ordinary start",
       givenLayer(2.0, 2.5),
       {"2.5 would put 50.31 mm of water into this 100 mm layer, above saturation (45 mm)."}},
      {"the largest start",
       givenLayer(2.0, 1e308),
       {"is 1e+308, which this layer cannot hold.",
        "1e+308 would put 2.012e+309 mm of water into this 100 mm layer, above saturation (45 mm).",
        "\rThis layer accepts 0.249 to 2.236: from the residual water content (0.05 m3/m3, 5 mm) to saturation "
        "(0.45 m3/m3, 45 mm)."}},
      {"a huge start", givenLayer(2.0, 1e200), {"1e+200 would put 2.012e+201 mm of water into this 100 mm layer"}},
      {"a tiny start",
       givenLayer(2.0, 1e-300),
       {"1e-300 would leave 2.012e-299 mm of water in this 100 mm layer, below the residual water content (5 mm)."}},
      {"a huge thickness",
       with(100.0, [](SoilLayerInput& r) { r.Thick = 1e307; }),
       {"at field capacity, 0.201 m3/m3 or 2.012e+306 mm here); 100 would put 2.012e+308 mm of water into this "
        "1e+307 mm layer, above saturation (4.5e+306 mm).",
        "from the residual water content (0.05 m3/m3, 5e+305 mm) to saturation (0.45 m3/m3, 4.5e+306 mm)."}},
      {"a tiny thickness",
       with(100.0, [](SoilLayerInput& r) { r.Thick = 1e-300; }),
       {"100 would put 2.012e-299 mm of water into this 1e-300 mm layer, above saturation (4.5e-301 mm)."}},
      {"a tiny field capacity",
       with(1.0, [](SoilLayerInput& r) { r.FC = 1e-300; }),
       {"Soil layer 1: field capacity (1e-300 m3/m3) must be above 0 and above the residual water content (0.05 "
        "m3/m3), since the starting water is a fraction of it."}},
      {"the largest start of a wide field capacity",
       with(1e308,
            [](SoilLayerInput& r) {
              r.FC = 2;
              r.Sat = 3;
            }),
       {"1e+308 would put 2e+310 mm of water into this 100 mm layer, above saturation (300 mm)."}},
      {"a huge saturation",
       with(1e303, [](SoilLayerInput& r) { r.Sat = 1e300; }),
       {"1e+303 would put 2.012e+304 mm of water into this 100 mm layer, above saturation (1e+302 mm).",
        "\rThis layer accepts 0.249 to 4.969", "e+300: from the residual water content"}},
  };
  for (const Case& c : cases) {
    const auto message = Soil::validateInputLayer(1, c.in);
    ASSERT_TRUE(message) << c.what;
    for (const std::string& part : c.parts)
      EXPECT_NE(message->find(part), std::string::npos) << c.what << ": " << *message;
    for (const char* unsound : {"inf", "nan"})
      EXPECT_EQ(message->find(unsound), std::string::npos) << c.what << ": " << *message;
    EXPECT_EQ(message->find('\0'), std::string::npos) << c.what;
    qelm::platform::testing::DecimalCommaLocale region;
    ASSERT_TRUE(region.installed()) << "scripts/setup-deps.sh generates the de_DE.UTF-8 region";
    EXPECT_EQ(Soil::validateInputLayer(1, c.in, ','), qelm::platform::testing::WithDecimalComma(*message)) << c.what;
  }
}

TEST(SoilWaterBalance, OneDayOneLayerAtFieldCapacity) {
  Soil s;
  s.SoilInitVal(1, givenLayer(1.0, 1.0));
  s.WaterBalanceDarcy(0.0, 0, 50.0, 0.0, 0.0);
  // Hour 1: H0 = 0.01 - 9.81*50/1000, H1 = 0.4905 + 337/10.2, q0 = (H1 - H0) * 1 / 9810 = 0.0034669;
  // a single layer at field capacity passes its infiltration straight through.
  EXPECT_EQ(s.OutW(0), 50.0);
  EXPECT_NEAR(s.OutW(1), 50.0 - 0.003466892526633487, 1e-12);
  EXPECT_NEAR(s.SWCtimestep(1, 1), kFC, 1e-12);
  EXPECT_LT(s.OutW(24), s.OutW(23));
  EXPECT_NEAR(s.DailyDrainage(), 50.0 - s.OutW(24), 1e-12);
}

TEST(SoilWaterBalance, DryLayerKeepsWhatItReceives) {
  Soil s;
  s.SoilInitVal(1, givenLayer(1.0, kWP / kFC));
  s.WaterBalanceDarcy(0.0, 0, 50.0, 0.0, 0.0);
  // H1 = 0.4905 + 1500: q0 = 0.1530042 mm enters and stays (below field capacity).
  EXPECT_NEAR(s.SWCtimestep(1, 1) * 100.0, kWP * 100.0 + 0.1530041794087664, 1e-9);
  EXPECT_EQ(s.DailyDrainage(), 0.0);
}

TEST(SoilWaterBalance, DryTopLayerPassesNothingDownWhileItFills) {
  Soil s;
  s.SoilInitVal(1, givenLayer(1.0, kWP / kFC));  // at the wilting point, well below field capacity
  s.SoilInitVal(2, givenLayer(1.0, 1.0));
  const double deep = s.SWCdaily(2);
  s.WaterBalanceDarcy(0.0, 0, 50.0, 0.0, 0.0);
  for (int t = 1; t <= 24; ++t) {
    EXPECT_EQ(s.SWCtimestep(2, t), deep) << t;  // layer 2 receives nothing
  }
  // Layer 1 keeps every hour's infiltration: its gain is what left the pond.
  EXPECT_NEAR((s.SWCdaily(1) - kWP) * 100.0, 50.0 - s.OutW(24), 1e-9);
  EXPECT_EQ(s.DailyDrainage(), 0.0);
}

TEST(SoilWaterBalance, SaturatedLayerDrainsByRecession) {
  Soil s;
  s.SoilInitVal(1, givenLayer(10.0, 2.5));  // 2.5 x field capacity: above saturation
  const double W0 = 2.5 * kFC * 100.0;
  s.WaterBalanceDarcy(0.0, 0, 0.0, 0.0, 0.0);
  // Worked out: tau = (45 - 100 FC) / 10 hours; the layer keeps (1 - exp(-1 / tau)) x 45 mm.
  EXPECT_NEAR(s.SWCtimestep(1, 1) * 100.0, 14.895986539115443, 1e-9);
  EXPECT_NEAR(s.DailyDrainage(), W0 - s.StoredWater(), 1e-9);
  EXPECT_EQ(s.OutW(1), 0.0);
}

TEST(SoilWaterBalance, EveryMillimetreOfInputEnters) {
  for (int hours : {-3, 0, 1, 5, 11, 20, 24, 30}) {
    Soil s;
    s.SoilInitVal(1, givenLayer(1.0, 1.0));
    s.WaterBalanceDarcy(40.0, hours, 0.0, 0.0, 0.0);
    EXPECT_NEAR(s.DailyInput(), 40.0, 1e-12) << hours;
    EXPECT_NEAR(s.OutW(24) + s.DailyDrainage(), 40.0, 1e-9) << hours;
  }
  // Eleven hours from 14 to 24 at 40/11 per hour: the pond grows from hour 14.
  Soil s;
  s.SoilInitVal(1, givenLayer(1.0, 1.0));
  s.WaterBalanceDarcy(44.0, 11, 0.0, 0.0, 0.0);
  EXPECT_EQ(s.OutW(13), 0.0);
  EXPECT_GT(s.OutW(14), 3.9);
}

TEST(SoilWaterBalance, PondGivesNoMoreThanItHolds) {
  Soil s;
  s.SoilInitVal(1, givenLayer(1.0, 1.0));
  s.WaterBalanceDarcy(0.0, 0, 3.0, 24.0, 12.0);
  EXPECT_LE(s.DailyEvaporation() + s.DailyTranspiration() + s.DailyDrainage(), 3.0 + 1e-12);
  EXPECT_EQ(s.OutW(24), 0.0);
  // A deep pond: losses only in hours 7 to 18, one twelfth each.
  Soil deep;
  deep.SoilInitVal(1, givenLayer(1.0, 1.0));
  deep.WaterBalanceDarcy(0.0, 0, 100.0, 24.0, 12.0);
  EXPECT_NEAR(deep.DailyEvaporation(), 24.0, 1e-12);
  EXPECT_NEAR(deep.DailyTranspiration(), 12.0, 1e-12);
  const double lossHour7 = deep.OutW(6) - deep.OutW(7);
  const double lossHour6 = deep.OutW(5) - deep.OutW(6);
  EXPECT_NEAR(lossHour7 - lossHour6, 3.0, 1e-4);
  EXPECT_EQ(s.OutW(0), 3.0);
  Soil negative;
  negative.SoilInitVal(1, givenLayer(1.0, 1.0));
  negative.WaterBalanceDarcy(0.0, 0, -5.0, 0.0, 0.0);
  EXPECT_EQ(negative.OutW(0), 0.0);
}

TEST(SoilWaterBalance, WaterIsConservedOverASeason) {
  Soil s;
  s.SoilInitVal(1, givenLayer(4.0, 0.6, 150.0));
  s.SoilInitVal(2, SoilLayerInput{250.0, 1.5, 0.8, 30.0, 30.0, -1, -1, -1, -1, -1, -1, -1, 1.0});
  s.SoilInitVal(3, givenLayer(0.5, 1.2, 300.0));
  double pond = 60.0;
  double before = s.StoredWater() + pond;
  int emptied = 0, overflowing = 0;
  for (int day = 0; day < 150; ++day) {
    // Rain on some days, irrigation of varying length, and evaporative demand that
    // sometimes empties the pond.
    const double rain = (day % 7 == 3) ? 25.0 + day % 5 : 0.0;
    const double irrigation = (day % 10 == 0) ? 80.0 : 0.0;
    const int hours = (day % 10 == 0) ? 6 + day % 25 : 0;
    const double evap = 2.0 + 3.0 * (day % 4);
    const double transp = 1.0 + 0.1 * day;
    s.WaterBalanceDarcy(rain + irrigation, hours, pond, evap, transp);
    // The daily loop keeps the level in cm and hands it back in mm.
    pond = 10.0 * (s.OutW(24) / 10.0);
    const double after = s.StoredWater() + s.OutW(24);
    const double net = s.DailyInput() - s.DailyEvaporation() - s.DailyTranspiration() - s.DailyDrainage();
    EXPECT_NEAR(after - before, net, 1e-6) << "day " << day;
    EXPECT_NEAR(s.DailyInput(), rain + irrigation, 1e-9) << "day " << day;
    for (int i = 1; i <= 3; ++i) EXPECT_GE(s.SWCdaily(i) * s.Layer(i).Thickness(), 0.0005);
    before = s.StoredWater() + pond;
    emptied += s.OutW(24) == 0.0;
    overflowing += s.DailyDrainage() > 0.0;
  }
  // The season exercised both an emptied pond and drainage out of the profile.
  EXPECT_GT(emptied, 0);
  EXPECT_GT(overflowing, 0);
}

}  // namespace
}  // namespace qelm::engine
