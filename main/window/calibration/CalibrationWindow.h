#pragma once
// What the two calibration set-up windows share: the simplex choice with
// its two settings frames, the objective, the three parameter choices with
// their ranges and default ranges, the start and exit buttons, and the
// toolbar that opens, saves and resets the window's settings file. Each
// window states its own file lines and its own reset.
#include <optional>
#include <string>
#include <vector>

#include "main/window/calibration/CalibrationGuard.h"
#include "platform/controls/Controls.h"
#include "platform/services/FileDialog.h"
#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::calwindow {

using platform::Button;
using platform::ComboBox;
using platform::ControlArray;
using platform::FileDialog;
using platform::Frame;
using platform::Label;
using platform::OptionButton;
using platform::OptionGroup;
using platform::Services;
using platform::TextBox;
using platform::Toolbar;

inline constexpr int kParameterSlots = 3;
inline constexpr int kGeneticSettings = 6;
inline constexpr const char* kCalibrationTitle = "QELM automatic calibration";

// Indices of the genetic settings txtGeneticInputs.
enum GeneticSetting : int {
  kInitialSimplexes = 0,
  kIterations,
  kGenerations,
  kReductionFactor,
  kIterationIncrease,
  kRandomChoices
};

// The settings file of a window: its extension, dialog filters and the
// number of values it holds.
struct SettingsFileKind {
  const char* extension;   // ".acc"
  const char* openFilter;  // "Dictionary (*.acc)|*.acc"
  const char* saveFilter;  // "acc file (*.acc)|*.acc"
  std::size_t fieldCount;
};

class CalibrationWindow : public platform::Window {
 public:
  CalibrationWindow(std::string name, std::string caption, Services& services, CalibrationGuard& guard,
                    SettingsFileKind settings);

  Toolbar Toolbar1{"Toolbar1"};
  Frame fraSimplexOptions{"fraSimplexOptions", "Simplex options"};
  ControlArray<OptionButton> chkGeneticOrNot;  // 0 standard, 1 genetic
  Frame fraSingleSimplex{"fraSingleSimplex", "Single simplex"};
  Label lblInitialValues{"lblInitialValues", "Initial parameters value"};
  ControlArray<Label> lblIni;  // 1 to 3
  TextBox txtIni1{"txtIni1"}, txtIni2{"txtIni2"}, txtIni3{"txtIni3"};
  Frame fraGeneticSimplex{"fraGeneticSimplex", "Genetic simplex"};
  ControlArray<Label> lblGeneticInputs;  // 0 to 5
  ControlArray<TextBox> txtGeneticInputs;
  Label lblObjFunction{"lblObjFunction", "Select one of the objective functions proposed"};
  ComboBox cmbObjFunction{"cmbObjFunction"};
  OptionButton optAutoCal2{"optAutoCal2", "Evaluate the obj function on AGB and LAI"};
  Label lblAGBweight{"lblAGBweight", "AGB weight"};
  TextBox txtAutoCalAGBweight{"txtAutoCalAGBweight"};
  Label lblLAIweight{"lblLAIweight", "LAI weight"};
  TextBox txtAutoCalLAIweight{"txtAutoCalLAIweight"};
  Frame fraParameters{"fraParameters", "Parameters to be calibrated"};
  Label lblSelectParameters{"lblSelectParameters", "Select three parameters"};
  ControlArray<Label> lblParameter;  // 0 to 2
  ControlArray<ComboBox> cmbAutoCalParam;
  Frame fraRanges{"fraRanges", "Ranges"};
  Label lblMinValue{"lblMinValue", "Min value"};
  Label lblMaxValue{"lblMaxValue", "Max value"};
  ControlArray<TextBox> txtParamMin, txtParamMax;
  Button cmdImportRanges{"cmdImportRanges", "Import default ranges"};
  Button cmdAutoCal{"cmdAutoCal", "Start the Automatic Calibration Procedure"};
  Button Command1{"Command1", "Exit"};
  FileDialog CommonDialog1;

  bool standardChosen() const { return chkGeneticOrNot(0).value(); }
  bool geneticChosen() const { return chkGeneticOrNot(1).value(); }
  TextBox& initialValue(int slot);  // txtIni1..3 by slot 0 to 2

  // The main window's request: the eight parameter names in each list
  // (filled afresh, so a second request lists each name once).
  void FillParameterLists();
  void chkGeneticOrNot_Click();
  void cmdImportRanges_Click();
  void Toolbar1_ButtonClick(const std::string& key);
  void OpenConfiguration(FileDialog& dialog);
  void SaveConfiguration(FileDialog& dialog);
  void NewConfiguration();
  // Exit and the title-bar button: the window is discarded. While its
  // calibration runs, the user may stop it; the window then closes when
  // the calibration has returned.
  void closeByUser();
  // Told by the start command when this window's calibration has returned.
  void calibrationEnded();

  // The file's values in file order, as the controls hold them.
  virtual std::vector<std::string> SettingsLines() const = 0;
  // What the value at `index` of SettingsLines is, for messages: "Latitude
  // (degrees) of data set 2".
  virtual std::string settingName(std::size_t index) const = 0;

 protected:
  void onLoad() override;
  // Every control back to its design state.
  virtual void restoreDesignState();
  // The values read from a file, exactly fieldCount of them, into the
  // controls; the problem instead when they do not make settings (then
  // nothing changes).
  virtual std::optional<std::string> ApplySettings(const std::vector<std::string>& fields) = 0;
  virtual void ResetSettings() = 0;
  // The parameter choices, ranges and starting values back to empty.
  void clearParameters();
  // The twelve values both files share, in file order: each parameter's
  // choice, minimum and maximum, then the three starting values.
  std::vector<std::string> parameterLines() const;
  void applyParameterFields(const std::vector<std::string>& fields, std::size_t first);
  // What the value at `index` among those twelve is.
  static std::string parameterName(std::size_t index);
  // Both weights back to their design text.
  void resetWeights();

  Services& services_;
  CalibrationGuard& guard_;

 private:
  bool refusedWhileRunning(const char* action);
  void enableSettingsFrames(bool single, bool genetic);
  std::optional<std::string> writeSettings(const std::string& path) const;

  SettingsFileKind settings_;
  OptionGroup simplexChoice_;
  bool closeWhenEnded_ = false;
};

// A file's "True"/"False" or numeric yes/no value; none for any other text.
std::optional<bool> settingsFlag(const std::string& text);

}  // namespace qelm::calwindow
