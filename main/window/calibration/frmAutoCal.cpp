/*
 * Gives the single-experiment calibration window its objective options and its 19-value settings
 * file. SettingsLines writes the values in file order, settingName labels each position for
 * messages, and ApplySettings puts read fields back into the controls. ResetSettings and
 * restoreDesignState return the window to its first state. Numbers are stored in the classic
 * format and shown in the user's format through services_.numbers. The parameter lines come from
 * the shared base window.
 */
#include "main/window/calibration/frmAutoCal.h"

#include "main/calibration/Calibration.h"

namespace qelm::calwindow {

using namespace qelm::platform;

namespace {

constexpr const char* kCaption = "QELM - Automatic Calibration";
constexpr SettingsFileKind kAccFile{".acc", "Dictionary (*.acc)|*.acc", "acc file (*.acc)|*.acc", kAccFields};
// Positions of the values in the file.
constexpr std::size_t kFirstWeight = 2, kObjective = 4, kFirstParameter = 5, kAgbBox = 17, kLaiBox = 18;

const char* flagText(bool on) { return on ? "True" : "False"; }

}  // namespace

frmAutoCal::frmAutoCal(Services& services, CalibrationGuard& guard)
    : CalibrationWindow(kAutoCalName, kCaption, services, guard, kAccFile) {
  objectives_.add(optAutoCal1);
  objectives_.add(optAutoCal2);
}

void frmAutoCal::restoreDesignState() {
  CalibrationWindow::restoreDesignState();
  optAutoCal1.setValue(true);
  txtRRMSE.setText("");
  txtRRMSELAI.setText("");
}

std::vector<std::string> frmAutoCal::SettingsLines() const {
  const NumberFormat& n = services_.numbers;
  // The order here fixes the file layout: options at 0 and 1, weights at 2 and 3, objective at 4,
  // parameter lines from 5 to 16, objective boxes at 17 and 18. The constants above must match it.
  std::vector<std::string> lines{flagText(optAutoCal1.value()), flagText(optAutoCal2.value()),
                                 n.classicText(txtAutoCalAGBweight.text()), n.classicText(txtAutoCalLAIweight.text()),
                                 cmbObjFunction.text()};
  for (auto& line : parameterLines()) lines.push_back(std::move(line));
  for (const TextBox* box : {&txtRRMSE, &txtRRMSELAI}) lines.push_back(n.classicText(box->text()));
  return lines;
}

std::string frmAutoCal::settingName(std::size_t index) const {
  // Positions 5 to 16 are the parameter lines, named by the base from their offset; index 7, for
  // example, asks for parameterName(2).
  if (index >= kFirstParameter && index < kAgbBox) return parameterName(index - kFirstParameter);
  switch (index) {
    case 0:
      return optAutoCal1.caption();
    case 1:
      return optAutoCal2.caption();
    case kFirstWeight:
      return lblAGBweight.caption();
    case kFirstWeight + 1:
      return lblLAIweight.caption();
    case kObjective:
      return "The objective function";
    case kAgbBox:
      return "Obj. Function on AGB";
    // Index 18, and any index beyond it, ends here.
    default:
      return "Obj. Function on LAI";
  }
}

std::optional<std::string> frmAutoCal::ApplySettings(const std::vector<std::string>& fields) {
  const auto first = settingsFlag(fields[0]);
  const auto second = settingsFlag(fields[1]);
  if (!first || !second)
    return "Lines 1 and 2 of the file must read True or False, not \"" + fields[first ? 1 : 0] + "\".";
  const NumberFormat& n = services_.numbers;
  // Choosing one option clears the other, in file order.
  optAutoCal1.setValue(*first);
  optAutoCal2.setValue(*second);
  txtAutoCalAGBweight.setText(n.regionalText(fields[kFirstWeight]));
  txtAutoCalLAIweight.setText(n.regionalText(fields[kFirstWeight + 1]));
  cmbObjFunction.setText(fields[kObjective]);
  applyParameterFields(fields, kFirstParameter);
  txtRRMSE.setText(n.regionalText(fields[kAgbBox]));
  txtRRMSELAI.setText(n.regionalText(fields[kLaiBox]));
  return std::nullopt;
}

void frmAutoCal::ResetSettings() {
  optAutoCal1.setValue(true);
  resetWeights();
  // The objective goes back to the window's first choice, never to the
  // last objective value shown.
  cmbObjFunction.setText(calibration::kObjectiveRRMSE);
  clearParameters();
  txtRRMSE.setText("");
  txtRRMSELAI.setText("");
}

}  // namespace qelm::calwindow
