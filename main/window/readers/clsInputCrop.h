#pragma once
// Crop parameter reader: the crop tab's fields as numbers. It shows no
// message of its own; texts that are not numbers are listed as problems
// (naming the field) for the input reading to show before any run.
#include <cstdint>
#include <string>
#include <vector>

namespace qelm::window {

class frmMain;

class clsInputCrop {
 public:
  explicit clsInputCrop(frmMain& form) : form_(form) {}

  void ReadCropParameters();

  float GetTbase() const { return Tbase_; }
  float GetTcutoff() const { return Tcutoff_; }
  float GetTSUMEM() const { return TSUMEM_; }
  float GetDLC() const { return 0; }
  float GetDLO() const { return 0; }
  float GetIDSL() const { return IDSL_; }
  float GetTbaseAfterEmerg() const { return TbaseAE_; }
  float GetTcutoffAfterEmerg() const { return TcutoffAE_; }
  float GetFunctionOfTcutoffAE() const { return 0; }
  float GetTSUM1() const { return TSUM1_; }
  float GetTSUM2() const { return TSUM2_; }
  float GetDVSI() const { return 0; }
  float GetDVSEND() const { return DVSEND_; }
  float GetRUE() const { return RUE_; }
  float GetK() const { return K_; }
  float GetTb() const { return Tb_; }
  float GetTopt() const { return Topt_; }
  float GetTmaxG() const { return TmaxG_; }
  float GetC() const { return C_; }
  float GetLAIemerg() const { return LAIemerg_; }
  float GetSLA() const { return 0; }
  float GetSLP() const { return 0; }
  float GetSLA0() const { return SLA0_; }
  float GetSLA035() const { return SLA035_; }
  float GetRipL0() const { return RipL0_; }
  float GetGDDLeafLife() const { return GDDLeafLife_; }
  float GetPanicleHmax() const { return PanicleHmax_; }
  std::int32_t GetSterilityActive() const { return SterilityActive_; }
  float GetStSen() const { return StSen_; }
  float GetTempStThreshold() const { return TempStThreshold_; }
  float GetSenDuration() const { return SenDuration_; }
  float GetKcFullCanopy() const { return KcFullCanopy_; }

  // One entry per field whose text is not a number (that value stays 0).
  const std::vector<std::string>& GetProblems() const { return problems_; }

 private:
  frmMain& form_;
  float Tbase_ = 0, Tcutoff_ = 0, TSUMEM_ = 0, IDSL_ = 0, TbaseAE_ = 0, TcutoffAE_ = 0, TSUM1_ = 0, TSUM2_ = 0,
        DVSEND_ = 0, RUE_ = 0, K_ = 0, Tb_ = 0, Topt_ = 0, TmaxG_ = 0, C_ = 0, LAIemerg_ = 0, SLA0_ = 0, SLA035_ = 0,
        RipL0_ = 0, GDDLeafLife_ = 0, PanicleHmax_ = 0, StSen_ = 0, TempStThreshold_ = 0, SenDuration_ = 0,
        KcFullCanopy_ = 0;
  std::int32_t SterilityActive_ = 0;
  std::vector<std::string> problems_;
};

}  // namespace qelm::window
