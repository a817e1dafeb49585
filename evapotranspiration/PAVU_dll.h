#pragma once
// The evapotranspiration component: reference and crop evapotranspiration,
// potential transpiration and soil evaporation of one day, by the
// Priestley-Taylor or the Penman-Monteith method.
#include <cstdint>
#include <string>
#include <vector>

#include "evapotranspiration/ET_QXinputs.h"

namespace qelm::evapotranspiration {

// Created by name through the component factory, an object of this class
// also answers its members by name (evapotranspiration/component/).
class PAVU_dll {
 public:
  static constexpr const char* ClassId = "{ea1a86ee-ba96-494d-adde-bf58c985feaa}";
  static constexpr const char* ProgId = "PAVU_100.PAVU_dll";
  static constexpr const char* InterfaceId = "{F74AD23E-EEC4-41F4-8EB2-4EFD87D46D7D}";
  static constexpr const char* TypeLibraryId = "{e1097387-d8b9-4d22-b83c-33ed576347a7}";
  static constexpr const char* RecordId = "{604ca752-a0b2-4db6-bc48-6d675b926433}";
  static constexpr const char* EnumerationId = "{836c5759-3a80-4933-9f3b-cf2c1f1e687a}";
  // Error number of an arithmetic failure seen by a late-bound client.
  static constexpr long ArithmeticErrorNumber = 6;

  double get_AirHumidityCorrFact() const { return airHumidityCorrFact_; }
  double get_Aereoynamic_Resistance() const { return aerodynamicResistance_; }
  double get_ActualVapourPressure() const { return actualVapourPressure_; }
  double get_Isothermal_LWNR() const { return isothermalLWNR_; }
  double get_Latent_Heat_Vapour() const { return latentHeat_; }
  double get_LightInterception() const { return lightInterception_; }
  double get_NetRadiation() const { return netRadiation_; }
  double get_SVP() const { return svp_; }
  double get_slopeSVP() const { return slopeSVP_; }
  double get_Vol_Heat_Capacity() const { return volHeatCapacity_; }
  double get_VPD() const { return vpd_; }
  double get_VPDmax() const { return vpdMax_; }
  double get_DayLenght() const { return dayLength_; }
  double get_PotRad() const { return potRad_; }
  double get_PEV() const { return pev_; }
  double get_PTR() const { return ptr_; }
  double get_cropPET() const { return cropPET_; }
  double get_refPET() const { return refPET_; }

  // Computes the day; returns 111111 when the crop evapotranspiration is
  // above 0, else 0. The record is only read. A result that is not a finite
  // number raises qelm::NumericError naming the formula and the day.
  std::int32_t start_PET(const ET_QXinputs& ET_input);

  // Shows the library's About window without waiting for it to close: through
  // the host program's window services when it lent some, else through the
  // library's own renderer, whose thread keeps the window on screen. Without
  // a display it throws the library's error (platform/about/OwnRenderer.h).
  void get_info() const;

  // Inverse sine and cosine as the formulas use them, with the argument
  // clamped to [-1, 1] so that polar day and night give the limits.
  static double ArcSine(double x);
  static double ArcCosine(double x);
  // The largest ("max") or smallest ("min") of values[1..]; position 0 is
  // ignored. Sorts the list in place, storing each inserted key as a 32-bit float.
  static double f_MaxMin(const std::string& selector, std::vector<double>& values);

 private:
  double SaturationVapourPressure(double T);
  double SlopeSVP();
  double ActualVapourPressure();
  double EstimateDewPoint() const;
  double VapourPressureDeficitMax();
  double VapourPressureDeficit();
  double LatentHeat();
  double PsychrometricConstant();
  double VolHeatCapacity();
  double AerodynamicResistance();
  void DayLengthAndPotRad(int DOY);
  static double CelsiusToKelvin(double T) { return T + 273; }
  double NetEmissivity();
  double IsothermalLWNR();
  double NetRadiation();
  double LightInterception();
  double PriestleyTaylorET();
  double PenmanMonteithET();
  double finite(double value, const char* operation) const;

  // The object's copy of the day's record, defaults applied.
  ET_QXinputs in_{};
  double Tmean_ = 0;
  double dewPointUsed_ = 0;

  // Results.
  double airHumidityCorrFact_ = 0, aerodynamicResistance_ = 0, actualVapourPressure_ = 0;
  double isothermalLWNR_ = 0, latentHeat_ = 0, lightInterception_ = 0, netRadiation_ = 0;
  double svp_ = 0, slopeSVP_ = 0, volHeatCapacity_ = 0, vpd_ = 0, vpdMax_ = 0;
  double dayLength_ = 0, potRad_ = 0, pev_ = 0, ptr_ = 0, cropPET_ = 0, refPET_ = 0;
};

}  // namespace qelm::evapotranspiration

// Makes sure PAVU_dll and its input record are registered (registers each
// when nothing is registered under its name); clients call it before creating
// the class. Defined with the component registration.
extern "C" void PAVU_dll_EnsureRegistered(void);
