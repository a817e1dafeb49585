#pragma once
// The progress window of the console driver's steps and of the sample runs.
// The runs write the run count and the current run into two hidden labels;
// the timer turns them into the visible message and the bar whenever the runs
// let window events through. Cancel asks the driver or the runs to stop; the
// step that waits for them reads the request.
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
  platform::Button cmdCancel{"cmdCancel", "Cancel"};

  void Timer1_Timer();
  // The user pressed Cancel since the window was loaded.
  bool cancelRequested() const { return cancelRequested_; }

 protected:
  void onLoad() override;

 private:
  bool cancelRequested_ = false;
};

}  // namespace qelm::sensitivity
