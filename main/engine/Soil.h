#pragma once
// Layered soil profile of a flooded rice field: the layers, their water limits,
// the van Genuchten hydraulic functions with pedotransfer estimates, and the
// hourly Darcy-type water balance of one day.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "main/engine/SoilLayer.h"

namespace qelm::engine {

// One row of the soil grid. A value of exactly -1 in Alpha, n, SWCres, FC, WP, Sat
// or satK asks for an estimate. SWCstartmm, the grid's "SWCstart (mm)", is the
// starting water as a fraction of field capacity (not millimetres); -1, an
// empty cell, starts the layer at field capacity.
struct SoilLayerInput {
  double Thick = 0, BD = 0, carbon = 0, clay = 0, sand = 0, Alpha = -1, n = -1, SWCres = -1, FC = -1, WP = -1, Sat = -1,
         satK = -1, SWCstartmm = -1;
};

class Soil {
 public:
  static constexpr double kEstimate = -1.0;
  static constexpr int kHours = 24;

  // Message naming what makes layer i unusable (a zero divisor or an undefined
  // logarithm in its estimates or in the water balance, or a negative starting
  // water); nothing when it is usable. Numbers in a message use `decimalSeparator`.
  static std::optional<std::string> validateLayer(int i, const SoilLayerInput& layer, char decimalSeparator = '.');
  // The checks of a layer typed into the soil grid, before a pass: those of
  // validateLayer, then a starting water that keeps the layer between its
  // residual content and saturation (the message gives the range the layer
  // takes). SoilInitVal itself stores any starting water that is not negative.
  static std::optional<std::string> validateInputLayer(int i, const SoilLayerInput& layer, char decimalSeparator = '.');

  // Sets up layer i (1 = top). Throws std::invalid_argument with the message of
  // validateLayer when the row is unusable. SWCstartmm is the initial water
  // content as a fraction of field capacity (-1: at field capacity).
  void SoilInitVal(int i, double Thick, double BD, double carbon, double clay, double sand, double Alpha, double n,
                   double SWCres, double FC, double WP, double Sat, double satK, double SWCstartmm);
  void SoilInitVal(int i, const SoilLayerInput& layer);
  // Room for building the profile from a soil database table (the table at
  // DBpath, the row idSoil, the initial water SWCstart, the estimates when PTF
  // is set). No such source exists yet: it reads nothing and changes nothing.
  void SoilInitDB(const std::string& DBpath, const std::string& TableName, const std::string& idSoil, double SWCstart,
                  bool PTF);

  // One day: Qing mm reaching the surface over HQin hours from hour 14, a pond of h mm
  // at the start, Evg mm evaporation and WUg mm transpiration drawn in hours 7 to 18.
  void WaterBalanceDarcy(double Qing, int HQin, double h, double Evg, double WUg);

  double OutW(int i) const;                    // pond depth at the end of hour i (0: start of day), mm
  double SWCdaily(int index) const;            // current water content of a layer
  double SWCtimestep(int index, int T) const;  // content of a layer at the end of hour T

  double vanGProfile(double Alpha, double n, double tetares, double SWCsat, double Psi) const;
  double WPprofile(double Alpha, double n, double tetares, double SWCsat) const;
  double FCProfile(double Alpha, double n, double tetares, double SWCsat) const;
  double PsifromTeta(double Teta, double Tetasat, double tetares, double Alpha, double n) const;

  int LayerCount() const { return LayerCount_; }
  const SoilLayer& Layer(int i) const;
  double FCmm(int i) const { return FCmm_.at(checkedLayer(i)); }
  double WPmm(int i) const { return WPmm_.at(checkedLayer(i)); }
  double SATmm(int i) const { return SATmm_.at(checkedLayer(i)); }

  // The last simulated day's account, mm: what entered the pond, what left it
  // as evaporation and transpiration, and what drained out of the bottom layer.
  double DailyInput() const { return DailyInput_; }
  double DailyEvaporation() const { return DailyEvaporation_; }
  double DailyTranspiration() const { return DailyTranspiration_; }
  double DailyDrainage() const { return DailyDrainage_; }
  double StoredWater() const;  // water held by all layers now, mm

 private:
  using Hourly = std::array<double, kHours + 1>;
  // What reaches the pond and what is drawn from it, hour by hour (slot 0 unused).
  struct DayForcing {
    Hourly input{}, evaporation{}, transpiration{};
  };
  // One layer's hour: the flux out of it, and its excess over saturation, if any,
  // returned to the pond.
  struct LayerHour {
    double outflow = 0.0, excess = 0.0;
    bool aboveSaturation = false;
  };

  static SoilLayer buildLayer(const SoilLayerInput& in);
  // The checks of both validators on one build of the layer: with
  // `startHeld` the starting water must keep the layer between its residual
  // content and saturation, without it only not be negative.
  static std::optional<std::string> layerProblem(int i, const SoilLayerInput& in, char decimalSeparator,
                                                 bool startHeld);
  static double AlphaPTF(double C, double S, double carbon, double D);
  static double nPTF(double C, double S, double carbon, double D);
  static double ThetaSatPTF(double C, double D, double S, double carbon);
  static double KsatPTF(double C, double D, double S, double carbon);
  static double retention(double Alpha, double n, double tetares, double SWCsat, double headCm);
  std::size_t checkedLayer(int i) const;
  double layerPotential(int i, double water) const;
  double drawPond(double pond, double input, double evaporation, double transpiration, double& infiltration);

  // The steps of WaterBalanceDarcy.
  static DayForcing dayForcing(double Qing, int HQin, double Evg, double WUg);
  std::vector<double> layerWater() const;
  void startDay(double h);
  void simulateHour(int t, const DayForcing& f, std::vector<double>& W);
  double surfaceFlux(double pond, double input, double evaporation, double transpiration, double topWater) const;
  double fluxBetweenLayers(int i, const std::vector<double>& W) const;
  LayerHour layerHour(int i, int t, double inflow, std::vector<double>& W);
  double saturationRecession(int i, double& water, double& outflow) const;

  std::vector<SoilLayer> Layers_;  // index 0 unused: layers 1..LayerCount
  int LayerCount_ = 0;
  std::vector<double> FCmm_, WPmm_, SATmm_;
  std::vector<Hourly> HourlyFlux_, HourlySWC_;
  Hourly PondDepth_{};
  double DailyInput_ = 0, DailyEvaporation_ = 0, DailyTranspiration_ = 0, DailyDrainage_ = 0;
};

}  // namespace qelm::engine
