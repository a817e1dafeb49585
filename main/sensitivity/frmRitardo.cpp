/*
 * Implements the progress window: the constructor hides the count labels and wires the timer and
 * Cancel, onLoad resets the counts, message, bar and cancel flag on each load, and each timer tick
 * turns the two hidden counts into the bar and message.
 */
#include "main/sensitivity/frmRitardo.h"

#include <charconv>
#include <string>

namespace qelm::sensitivity {

namespace {

constexpr double kFullBar = 100;

// from_chars leaves `value` untouched on failure, so an empty or non-numeric caption reads as 0.
int captionNumber(const platform::Label& label) {
  const std::string& text = label.caption();
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

frmRitardo::frmRitardo() : Window("frmRitardo", "QELM - Sensitivity Analysis") {
  for (platform::Label* hidden : {&Label1, &Label2, &Label3}) hidden->setVisible(false);
  Timer1.onTimer = [this] { Timer1_Timer(); };
  cmdCancel.onClick = [this] { cancelRequested_ = true; };
}

void frmRitardo::onLoad() {
  Label2.setCaption("0");
  Label3.setCaption("0");
  Label4.setCaption("Label4");
  ProgressBar1.setValue(0);
  Timer1.setEnabled(true);
  cancelRequested_ = false;
}

void frmRitardo::Timer1_Timer() {
  const int n = captionNumber(Label2);
  const int i = captionNumber(Label3);
  // Nothing changes once the current run reaches the count, which also keeps 0 of 0 from dividing
  // by zero; 250 of 1000 sets the bar to 25.
  if (i >= n) return;
  ProgressBar1.setValue(static_cast<float>(static_cast<float>(i) / static_cast<float>(n) * kFullBar));
  Label4.setCaption("I'm running the simulaiton " + Label3.caption() + " of " + std::to_string(n));
}

}  // namespace qelm::sensitivity
