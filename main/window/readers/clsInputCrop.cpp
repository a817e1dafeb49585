#include "main/window/readers/clsInputCrop.h"

#include "main/window/frmMain.h"
#include "main/window/readers/FieldNumbers.h"

namespace qelm::window {

void clsInputCrop::ReadCropParameters() {
  frmMain& f = form_;
  problems_.clear();
  readers::FieldNumbers numbers(f.services().numbers);
  // A text that is not a number is listed and read as 0.
  const auto read = [&](const TextBox& box, const Label& label) {
    const auto v = numbers.single(box.text(), label.caption());
    if (!v) problems_.push_back(numbers.lastProblem());
    return v.value_or(0.0f);
  };
  Tbase_ = read(f.txtTbase, f.lblTbase);
  Tcutoff_ = read(f.txtTcutoff, f.lblTcutoff);
  TSUMEM_ = read(f.txtTSUMEM, f.lblTSUMEM);
  const std::string& method = f.cmbIDSL.text();
  IDSL_ = method == "Temperature based" ? 0.0f : method == "Photoperiod based" ? 1.0f : 2.0f;
  TbaseAE_ = read(f.txtTbaseAE, f.lblTbaseAE);
  TcutoffAE_ = read(f.txtTcutoffAE, f.lblTcutoffAE);
  TSUM1_ = read(f.txtTSUM1, f.lblTSUM1);
  TSUM2_ = read(f.txtTSUM2, f.lblTSUM2);
  DVSEND_ = read(f.txtDVSEND, f.lblDVSEND);
  RUE_ = read(f.txtRUE, f.lblRUE);
  K_ = read(f.txtK, f.lblK);
  Tb_ = read(f.txtTb, f.lblTb);
  Topt_ = read(f.txtTopt, f.lblTopt);
  TmaxG_ = read(f.txtTmax, f.lblTmax);
  C_ = 1.8f;
  LAIemerg_ = read(f.txtLAIemergence, f.lblLAIemergence);
  SLA0_ = read(f.txtSLA0, f.lblSLA0);
  SLA035_ = read(f.txtSLA035, f.lblSLA035);
  RipL0_ = read(f.txtRipL0, f.lblRipL0);
  GDDLeafLife_ = read(f.txtLeafDuration, f.lblLeafDuration);
  PanicleHmax_ = read(f.txtPanicleHeight, f.lblPanicleHeight);
  KcFullCanopy_ = read(f.txtKcFullCanopy, f.lblKcFullCanopy);
  // A greyed box counts as ticked.
  SterilityActive_ = f.chkSterilityActive.value() == 0 ? 0 : 1;
  // The sterility inputs matter (and are enabled) only with the module on.
  const std::size_t before = problems_.size();
  StSen_ = read(f.txtStSen, f.Label30);
  TempStThreshold_ = read(f.txtStTempThreshold, f.Label31);
  if (SterilityActive_ == 0) problems_.resize(before);
  SenDuration_ = f.cmbSenDuration.text() == "High sensitivity for many days" ? 1.0f : 0.0f;
}

}  // namespace qelm::window
