/*
 * Maps each calibratable crop parameter between its list label, its calibration key and its
 * Crop-tab text box, and writes a calibrated value back. Labels resolve to keys through a static
 * table. Keys resolve to boxes through a table built on each call over the given form.
 * writeCalibratedValue chains cropTextBox, roundToThousandths and the number format.
 */
#include "main/window/calibration/ParameterTable.h"

#include <cmath>

#include "main/window/frmMain.h"

namespace qelm::calwindow {

namespace {

constexpr double kThousand = 1000.0;

}  // namespace

const std::array<CalibratedParameter, kParameterKinds>& calibratedParameters() {
  // Built on the first call and returned by reference, so a row pointer from parameterByLabel
  // stays valid for the rest of the program.
  static const std::array<CalibratedParameter, kParameterKinds> table{{
      {"RUE", "myRUE", "1.5", "4"},
      {"Tb for growth", "myTb", "7", "15"},
      {"Topt for growth", "myTopt", "20", "35"},
      {"Initial LAI", "myLAIemerg", "0.001", "0.1"},
      {"Initial SLA", "mySLA0", "20", "50"},
      {"Tillering SLA", "mySLA035", "13", "25"},
      {"Initial partition to leaves", "myRipL0", "0.4", "0.95"},
      {"Leaf Life", "myGDDLeafLife", "500", "1200"},
  }};
  return table;
}

const CalibratedParameter* parameterByLabel(const std::string& label) {
  // Linear scan over the eight rows; the first exact match is returned.
  for (const auto& p : calibratedParameters())
    if (label == p.label) return &p;
  return nullptr;
}

std::string keyOfLabel(const std::string& label) {
  const CalibratedParameter* p = parameterByLabel(label);
  // A null row gives the empty key, so an unknown label and an empty one both come back as "".
  return p ? p->key : "";
}

platform::TextBox* cropTextBox(window::frmMain& form, const std::string& key) {
  // Rebuilt on every call because the boxes belong to the form passed in. A key reaches a box only
  // if it matches one of the table's keys character for character.
  const std::array<std::pair<const char*, platform::TextBox*>, kParameterKinds> boxes{{
      {"myRUE", &form.txtRUE},
      {"myTb", &form.txtTb},
      {"myTopt", &form.txtTopt},
      {"myLAIemerg", &form.txtLAIemergence},
      {"mySLA0", &form.txtSLA0},
      {"mySLA035", &form.txtSLA035},
      {"myRipL0", &form.txtRipL0},
      {"myGDDLeafLife", &form.txtLeafDuration},
  }};
  for (const auto& [k, box] : boxes)
    if (key == k) return box;
  return nullptr;
}

double roundToThousandths(double value) {
  // Scales, rounds half away from zero and scales back: 2.34567 gives 2345.67, then 2346, then
  // 2.346. -0.0004 gives -0.4, then -0, then -0.0, which the next line turns into 0.0.
  const double rounded = std::round(value * kThousand) / kThousand;
  return rounded == 0.0 ? 0.0 : rounded;  // no "-0"
}

bool writeCalibratedValue(window::frmMain& form, const std::string& key, double value,
                          const platform::NumberFormat& numbers) {
  platform::TextBox* box = cropTextBox(form, key);
  // An unknown key returns before any formatting, so no box changes.
  if (!box) return false;
  box->setText(numbers.formatDouble(roundToThousandths(value)));
  return true;
}

}  // namespace qelm::calwindow
