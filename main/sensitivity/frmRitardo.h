#pragma once
// The progress window of the sample runs. The runs write the run count and
// the current run into two hidden labels; the timer turns them into the
// visible message and the bar whenever the runs let window events through.
#include "main/sensitivity/SaControls.h"
#include "platform/controls/Controls.h"
#include "platform/services/Window.h"

namespace qelm::sensitivity {

class frmRitardo : public platform::Window {
 public:
  frmRitardo();

  static constexpr int kTimerIntervalMs = 10;
  platform::Label Label1{"Label1", "0"};  // hidden, not used
  platform::Label Label2{"Label2", "0"};  // hidden: the number of runs
  platform::Label Label3{"Label3", "0"};  // hidden: the run going on
  platform::Label Label4{"Label4", "Label4"};
  ProgressBar ProgressBar1{"ProgressBar1", 0, 100};
  Timer Timer1{"Timer1", kTimerIntervalMs};

  void Timer1_Timer();

 protected:
  void onLoad() override;
};

}  // namespace qelm::sensitivity
