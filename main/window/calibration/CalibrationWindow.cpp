/*
 * Gives both calibration set-up windows their shared behaviour. The constructor builds the control
 * arrays and wires the clicks. restoreDesignState and onLoad put back the defaults, and the
 * toolbar routes Open, Save and New. Parameter values travel between controls and files with a
 * decimal point and come back in regional form. The guard, which the start command shares, makes
 * Open, New and Exit refuse or wait while this window's own calibration runs. calibrationEnded
 * then finishes a close that was put off. Each derived window supplies its own file lines, value
 * names, apply step and reset.
 */
#include "main/window/calibration/CalibrationWindow.h"

#include <filesystem>
#include <system_error>

#include "main/calibration/Calibration.h"
#include "main/calibration/CalibrationParameters.h"
#include "platform/textfile/SequentialFile.h"

namespace qelm::calwindow {

using namespace qelm::platform;

namespace {

// Indexed by slot, 0 to 2. The genetic arrays below follow the GeneticSetting order.
constexpr const char* kSlotCaptions[kParameterSlots] = {"First parameter", "Second parameter", "Third parameter"};
constexpr const char* kGeneticCaptions[kGeneticSettings] = {"Initial number of simplexes",    "Number of iterations",
                                                            "Number of generations",          "Reduction factor",
                                                            "% iteration increase each step", "% of random choices"};
// Written with a decimal point; restoreDesignState turns them into the user's regional form.
constexpr const char* kGeneticDefaults[kGeneticSettings] = {"100", "1000", "3", "0.5", "1.5", "0.1"};
constexpr const char* kDefaultWeight = "0.5";
constexpr const char* kOpenKey = "Open";
constexpr const char* kSaveKey = "Save";
constexpr const char* kNewKey = "New";
constexpr const char* kOpenTitle = "Open a configuration file";
constexpr const char* kSaveTitle = "Save a configuration file";
constexpr const char* kTrue = "True";
constexpr const char* kFalse = "False";

// For the extension ".acc" this gives "*.acc". It is the dialog's starting name, and on save it
// also means no name was chosen.
std::string pattern(const SettingsFileKind& kind) { return std::string("*") + kind.extension; }

}  // namespace

// Only the exact "True" and "False" are words. Other text is read as a decimal-point number, where
// any nonzero value, such as "-1", is true and "0" is false.
std::optional<bool> settingsFlag(const std::string& text) {
  if (text == kTrue) return true;
  if (text == kFalse) return false;
  if (const auto v = NumberFormat::classic().parse(text)) return *v != 0.0;
  return std::nullopt;
}

CalibrationWindow::CalibrationWindow(std::string name, std::string caption, Services& services, CalibrationGuard& guard,
                                     SettingsFileKind settings)
    : Window(std::move(name), std::move(caption)),
      CommonDialog1(services.dialogs),
      services_(services),
      guard_(guard),
      settings_(settings) {
  Toolbar1.addButton({kOpenKey, "Open an existing configuration", ToolbarButton::Style::Default, "open", {}});
  Toolbar1.addButton({kSaveKey, "Save current configuration", ToolbarButton::Style::Default, "save", {}});
  Toolbar1.addButton({kNewKey, "Reset all", ToolbarButton::Style::Default, "new", {}});
  chkGeneticOrNot.add(0, "chkGeneticOrNot", "standard simplex");
  chkGeneticOrNot.add(1, "chkGeneticOrNot", "genetic simplex");
  // Both options join one group, and either click re-enables the settings frames to match.
  for (auto& [i, option] : chkGeneticOrNot) {
    simplexChoice_.add(option);
    option.onClick = [this] { chkGeneticOrNot_Click(); };
  }
  for (int i = 0; i < kParameterSlots; ++i) {
    // The initial-value labels are numbered 1 to 3, while the other arrays start at 0.
    lblIni.add(i + 1, "lblIni", kSlotCaptions[i]);
    lblParameter.add(i, "lblParameter", kSlotCaptions[i]);
    cmbAutoCalParam.add(i, "cmbAutoCalParam");
    txtParamMin.add(i, "txtParamMin");
    txtParamMax.add(i, "txtParamMax");
  }
  for (int i = 0; i < kGeneticSettings; ++i) {
    lblGeneticInputs.add(i, "lblGeneticInputs", kGeneticCaptions[i]);
    txtGeneticInputs.add(i, "txtGeneticInputs");
  }
  cmdImportRanges.onClick = [this] { cmdImportRanges_Click(); };
  Command1.onClick = [this] { closeByUser(); };
  Toolbar1.onButtonClick = [this](const std::string& key) { Toolbar1_ButtonClick(key); };
}

void CalibrationWindow::restoreDesignState() {
  // Neither simplex is chosen and both frames stay disabled until the user picks one.
  for (auto& [i, option] : chkGeneticOrNot) option.setValue(false);
  enableSettingsFrames(false, false);
  for (int i = 0; i < kGeneticSettings; ++i)
    txtGeneticInputs(i).setText(services_.numbers.regionalText(kGeneticDefaults[i]));
  // The items are cleared here and added again in onLoad, so each load lists each objective once.
  cmbObjFunction.clearItems();
  cmbObjFunction.setText(calibration::kObjectiveRRMSE);
  resetWeights();
  for (auto& [i, list] : cmbAutoCalParam) list.clearItems();
  clearParameters();
  // Forgets any close that was waiting for a calibration to end.
  closeWhenEnded_ = false;
}

void CalibrationWindow::onLoad() {
  restoreDesignState();
  cmbObjFunction.addItem(calibration::kObjectiveRRMSE);
  cmbObjFunction.addItem(calibration::kObjectiveRRMSEcv);
}

void CalibrationWindow::resetWeights() {
  txtAutoCalAGBweight.setText(services_.numbers.regionalText(kDefaultWeight));
  txtAutoCalLAIweight.setText(services_.numbers.regionalText(kDefaultWeight));
}

void CalibrationWindow::clearParameters() {
  for (auto& [i, list] : cmbAutoCalParam) list.setText("");
  for (auto& [i, box] : txtParamMin) box.setText("");
  for (auto& [i, box] : txtParamMax) box.setText("");
  for (TextBox* box : {&txtIni1, &txtIni2, &txtIni3}) box->setText("");
}

// Numbers go to a file with the decimal point and come back in the user's
// format, so a file opens the same in every region.
std::vector<std::string> CalibrationWindow::parameterLines() const {
  // Twelve lines: each slot's name, minimum and maximum, then the three initial values.
  const NumberFormat& n = services_.numbers;
  std::vector<std::string> lines;
  for (int i = 0; i < kParameterSlots; ++i) {
    lines.push_back(cmbAutoCalParam(i).text());
    lines.push_back(n.classicText(txtParamMin(i).text()));
    lines.push_back(n.classicText(txtParamMax(i).text()));
  }
  for (const TextBox* box : {&txtIni1, &txtIni2, &txtIni3}) lines.push_back(n.classicText(box->text()));
  return lines;
}

// Reads twelve fields from `first` in the order parameterLines writes them. The caller must supply
// at least first + 12 fields.
void CalibrationWindow::applyParameterFields(const std::vector<std::string>& fields, std::size_t first) {
  const NumberFormat& n = services_.numbers;
  std::size_t at = first;
  for (int i = 0; i < kParameterSlots; ++i) {
    cmbAutoCalParam(i).setText(fields[at++]);
    txtParamMin(i).setText(n.regionalText(fields[at++]));
    txtParamMax(i).setText(n.regionalText(fields[at++]));
  }
  for (int i = 0; i < kParameterSlots; ++i) initialValue(i).setText(n.regionalText(fields[at++]));
}

std::string CalibrationWindow::parameterName(std::size_t index) {
  // For example, index 4 is slot 1 with remainder 1, giving "Min value of the second parameter".
  // Index 9 gives "Initial value of the first parameter". Indices above 11 are outside the twelve.
  constexpr std::size_t kPerSlot = 3, kRanges = kPerSlot * kParameterSlots;
  constexpr const char* kOfSlot[kParameterSlots] = {"the first parameter", "the second parameter",
                                                    "the third parameter"};
  if (index >= kRanges) return std::string("Initial value of ") + kOfSlot[index - kRanges];
  const std::size_t slot = index / kPerSlot;
  switch (index % kPerSlot) {
    case 0:
      return kSlotCaptions[slot];
    case 1:
      return std::string("Min value of ") + kOfSlot[slot];
    default:
      return std::string("Max value of ") + kOfSlot[slot];
  }
}

TextBox& CalibrationWindow::initialValue(int slot) {
  // The slot must be 0 to 2.
  TextBox* boxes[kParameterSlots] = {&txtIni1, &txtIni2, &txtIni3};
  return *boxes[slot];
}

void CalibrationWindow::FillParameterLists() {
  for (auto& [i, list] : cmbAutoCalParam) {
    // Clearing first stops a repeated request from listing a name twice.
    list.clearItems();
    for (const auto& p : calibration::CalibrationParameters()) list.addItem(p.label);
  }
}

void CalibrationWindow::enableSettingsFrames(bool single, bool genetic) {
  fraSingleSimplex.setEnabled(single);
  lblInitialValues.setEnabled(single);
  for (auto& [i, l] : lblIni) l.setEnabled(single);
  for (TextBox* box : {&txtIni1, &txtIni2, &txtIni3}) box->setEnabled(single);
  fraGeneticSimplex.setEnabled(genetic);
  for (auto& [i, l] : lblGeneticInputs) l.setEnabled(genetic);
  for (auto& [i, box] : txtGeneticInputs) box.setEnabled(genetic);
}

void CalibrationWindow::chkGeneticOrNot_Click() {
  // With neither option set, as in the design state, nothing changes.
  if (standardChosen())
    enableSettingsFrames(true, false);
  else if (geneticChosen())
    enableSettingsFrames(false, true);
}

void CalibrationWindow::cmdImportRanges_Click() {
  for (auto& [i, list] : cmbAutoCalParam) {
    const calibration::CalibrationParameter* p = calibration::ParameterOfLabel(list.text());
    if (!p) continue;  // a typed or misspelt name keeps its boxes
    // The default range is written in the user's regional format.
    txtParamMin(i).setText(services_.numbers.regionalText(p->defaultMinimum));
    txtParamMax(i).setText(services_.numbers.regionalText(p->defaultMaximum));
  }
}

void CalibrationWindow::Toolbar1_ButtonClick(const std::string& key) {
  // Any other key is ignored.
  if (key == kOpenKey)
    OpenConfiguration(CommonDialog1);
  else if (key == kSaveKey)
    SaveConfiguration(CommonDialog1);
  else if (key == kNewKey)
    NewConfiguration();
}

bool CalibrationWindow::refusedWhileRunning(const char* action) {
  // Only a calibration started from this window blocks it; one running from the other window does
  // not.
  if (!guard_.runningIn(*this)) return false;
  services_.dialogs.message(
      {joinLines({"The calibration started from this window is still running.",
                  std::string("Its settings cannot be ") + action + " until it ends (Exit stops it)."}),
       MsgButtons::OK, MsgIcon::Information, kCalibrationTitle});
  return true;
}

void CalibrationWindow::OpenConfiguration(FileDialog& dialog) {
  if (refusedWhileRunning("opened")) return;
  dialog.fileName = pattern(settings_);
  dialog.dialogTitle = kOpenTitle;
  dialog.filter = settings_.openFilter;
  if (!dialog.showOpen()) {  // a cancel reads nothing and says nothing
    // Clears a busy cursor left from an earlier step.
    services_.cursor.setBusy(false);
    return;
  }
  const std::string name = dialog.fileName;
  std::error_code ec;
  // The error_code overload does not throw, so a path that cannot be checked counts as missing.
  if (!std::filesystem::exists(name, ec)) {
    services_.dialogs.message({"File not exit", MsgButtons::OK, MsgIcon::None, kApplicationTitle});
    services_.cursor.setBusy(false);
    return;
  }
  services_.cursor.setBusy(true);
  // Every value is read, so a file of another kind (longer or shorter) is
  // refused rather than taken in part.
  SequentialReader reader(name);
  std::vector<std::string> fields;
  // Fields are read until the reader runs out or fails.
  while (reader.ok()) {
    auto field = reader.readField();
    if (!field) break;
    fields.push_back(std::move(*field));
  }
  std::optional<std::string> problem;
  // A reader failure comes first, then a wrong count, and only then the window's own check. With
  // no problem, ApplySettings has already filled the controls.
  if (!reader.ok())
    problem = reader.problem();
  else if (fields.size() != settings_.fieldCount)
    problem = "The file " + name + " holds " + std::to_string(fields.size()) + " values where a configuration has " +
              std::to_string(settings_.fieldCount) + ".";
  else
    problem = ApplySettings(fields);
  // The cursor is reset before any message, so the message box does not show busy.
  services_.cursor.setBusy(false);
  if (problem)
    services_.dialogs.message({joinLines({*problem, "Nothing was read: the window keeps its settings."}),
                               MsgButtons::OK, MsgIcon::Exclamation, kApplicationTitle});
}

void CalibrationWindow::SaveConfiguration(FileDialog& dialog) {
  // Restored if the user declines to overwrite, so the dialog offers the previous name next time.
  const std::string remembered = dialog.fileName;
  dialog.dialogTitle = kSaveTitle;
  dialog.fileName = pattern(settings_);
  dialog.filter = settings_.saveFilter;
  if (!dialog.showSave()) return;
  std::string name = dialog.fileName;
  // An empty name, or the untouched pattern, means no file was chosen.
  if (name.empty() || name == pattern(settings_)) return;
  // The question names the file that will actually be written.
  if (!name.ends_with(settings_.extension)) name += settings_.extension;
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) {
    const std::string question = "FIle Already exist  " + std::string(2, kLineBreak) + name +
                                 std::string(3, kLineBreak) + "Confirm, please (Y/N)";
    if (services_.dialogs.message({question, MsgButtons::YesNo}) != MsgResult::Yes) {
      dialog.fileName = remembered;
      return;
    }
  }
  if (const auto problem = writeSettings(name))
    services_.dialogs.message(
        {joinLines({"File could not be saved.", *problem}), MsgButtons::OK, MsgIcon::Exclamation, kApplicationTitle});
}

// Every value goes to the file as the reader will give it back (in double
// quotes where it holds a comma, say), and the file is written only when
// each of them can be and the reader takes its size: a value that cannot
// be kept is named, and nothing is written. The file is written under a
// temporary name and renamed when complete, so a failed save never leaves
// half a file in its place.
std::optional<std::string> CalibrationWindow::writeSettings(const std::string& path) const {
  const std::vector<std::string> values = SettingsLines();
  std::vector<std::string> lines;
  std::uintmax_t bytes = 0;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto text = fieldText(values[i]);
    if (!text)
      return settingName(i) + " cannot be kept in a configuration file: it " + fieldTextProblem(values[i]) + " (\"" +
             values[i] + "\").";
    // For example, ten values of eight bytes each add up to 100 bytes.
    bytes += text->size() + 2;  // and its CR LF
    // The value named as longest is the largest raw value, before any quoting.
    if (values[i].size() > values[longest].size()) longest = i;
    lines.push_back(std::move(*text));
  }
  if (bytes > kSequentialFileLimit)
    return "The settings take " + std::to_string(bytes) + " bytes, more than a configuration file holds (" +
           std::to_string(kSequentialFileLimit) + "): " + settingName(longest) + " alone takes " +
           std::to_string(values[longest].size()) + " bytes.";
  // Returns the writer's problem text, or none when the file was written and renamed.
  return writeLinesReplacing(path, lines);
}

void CalibrationWindow::NewConfiguration() {
  if (refusedWhileRunning("reset")) return;
  ResetSettings();
}

void CalibrationWindow::closeByUser() {
  if (guard_.runningIn(*this)) {
    const auto answer =
        services_.dialogs.message({joinLines({"The calibration started from this window is still running.",
                                              "Stop it, and close the window when it has stopped?"}),
                                   MsgButtons::YesNo, MsgIcon::Question, kCalibrationTitle});
    if (answer == MsgResult::Yes) {
      // Sets the stop request only while a calibration is running.
      guard_.requestCancel();
      closeWhenEnded_ = true;
    }
    return;
  }
  // Once closed, the window is unloaded.
  services_.windows.close(*this);
  unload();
}

void CalibrationWindow::calibrationEnded() {
  if (!closeWhenEnded_) return;
  // The flag is cleared before the retry, so the close is attempted only once per request.
  closeWhenEnded_ = false;
  closeByUser();
}

}  // namespace qelm::calwindow
