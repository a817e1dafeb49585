#pragma once
// One layer of the soil profile: its physical properties (units of the soil grid).
namespace qelm::engine {

class SoilLayer {
 public:
  double Thickness() const { return Thickness_; }  // mm
  void Thickness(double v) { Thickness_ = v; }
  double BulkDensity() const { return BulkDensity_; }  // g/cm3
  void BulkDensity(double v) { BulkDensity_ = v; }
  double carbon() const { return carbon_; }  // %
  void carbon(double v) { carbon_ = v; }
  double clay() const { return clay_; }  // %
  void clay(double v) { clay_ = v; }
  double silt() const { return silt_; }  // %
  void silt(double v) { silt_ = v; }
  double Alpha() const { return Alpha_; }  // 1/cm
  void Alpha(double v) { Alpha_ = v; }
  double n() const { return n_; }
  void n(double v) { n_ = v; }
  double SWCres() const { return SWCres_; }  // m3/m3
  void SWCres(double v) { SWCres_ = v; }
  double FieldCapacity() const { return FieldCapacity_; }
  void FieldCapacity(double v) { FieldCapacity_ = v; }
  double WiltingPoint() const { return WiltingPoint_; }
  void WiltingPoint(double v) { WiltingPoint_ = v; }
  double ThetaSat() const { return ThetaSat_; }
  void ThetaSat(double v) { ThetaSat_ = v; }
  double ksat() const { return ksat_; }  // mm/h
  void ksat(double v) { ksat_ = v; }
  double SWC() const { return SWC_; }  // m3/m3
  // Given the layer's water in mm; kept as a content, so Thickness must be set first.
  void SWC(double waterMm) { SWC_ = waterMm / Thickness_; }

 private:
  double Thickness_ = 0, BulkDensity_ = 0, carbon_ = 0, clay_ = 0, silt_ = 0, Alpha_ = 0, n_ = 0, SWCres_ = 0,
         FieldCapacity_ = 0, WiltingPoint_ = 0, ThetaSat_ = 0, ksat_ = 0, SWC_ = 0;
};

}  // namespace qelm::engine
