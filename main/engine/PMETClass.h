#pragma once
// Daily terms of the Penman-Monteith reference evapotranspiration, and unit
// conversions of radiation and evaporation.
namespace qelm::engine {

class PMETClass {
 public:
  double SatVP(double T) const;
  double VP(double esTmax, double esTmin, double RHmax, double RHmin) const;
  double VPD(double esTmax, double esTmin, double Ea) const;
  double PotRad(double Lat, double DOY) const;
  double f_arccos(double X) const;
  double NetRad(double ER, double Rs, double Ea, double Tmax, double Tmin) const;
  double AeroRes(double Uz, double z) const;
  double Delta(double Tmean, double esTmean) const;
  double Lambda(double Tmean) const;
  double Gamma(double Lambda, double Elev) const;
  double ETRadTerm(double Delta, double Gamma, double Lambda, double RN, double rc, double ra) const;
  double ETAeroTerm(double Delta, double Gamma, double Lambda, double rc, double ra, double VPD, double Tmean,
                    double Elev) const;
};

class clsConvert {
 public:
  float MJtoCAL(float RadGlob) const;
  float ToJoule(float Rad) const;
  float CalToJoule(float Rad) const;
  float CALTOMM(float Rad) const;
};

}  // namespace qelm::engine
