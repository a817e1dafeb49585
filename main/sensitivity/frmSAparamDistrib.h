#pragma once
// The set-up window of a sensitivity analysis: which growth parameters vary,
// with which distribution, mean and standard deviation, the sampling method
// and its settings, and optionally a ready sample file of the outside
// package. Its two action buttons start the steps that the sensitivity
// commands attach.
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/services/FileDialog.h"
#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::sensitivity {

using platform::Button;
using platform::CheckBox;
using platform::ComboBox;
using platform::ControlArray;
using platform::Frame;
using platform::Label;
using platform::TabStrip;
using platform::TextBox;
using platform::Toolbar;

// Tabs of SSTab4 by number.
enum SetupTab : int { kTabDevelopment = 0, kTabGrowth, kTabSterility };

inline constexpr const char* kNotEnabled = "!!! NOT ENABLED IN THIS VERSION !!!";
inline constexpr int kDevelopmentRows = 10;
inline constexpr int kSterilityRows = 2;

// Column headings of one tab's rows.
struct RowHeadings {
  Label used{"lblUsed", " Used"};
  Label parameter{"lblParameter", "Parameter"};
  Label distribution{"lblDistribution", "Distribution"};
  Label mean{"lblMean", "  Mean"};
  Label deviation{"lblStDev", "St. dev."};
};

class frmSAparamDistrib : public platform::Window {
 public:
  explicit frmSAparamDistrib(platform::Services& services);

  Toolbar Toolbar1{"Toolbar1"};
  TabStrip SSTab4{"SSTab4", {"Development", "Growth", "Sterility"}};

  // ---- Development tab (not enabled)
  Label lblDevelopmentNote{"lblDevelopmentNote", kNotEnabled};
  RowHeadings developmentHeadings;
  ControlArray<Label> lblDevelopment;
  ControlArray<ComboBox> cmbSensitivityDevelopment;
  ControlArray<TextBox> txtSensitivityMeanD;
  ControlArray<TextBox> txtSensitivitySDD;

  // ---- Growth tab
  RowHeadings growthHeadings;
  ControlArray<CheckBox> chkSAused;
  ControlArray<Label> Label75;
  ControlArray<ComboBox> cmbSensitivityGrowth;
  ControlArray<TextBox> txtSensitivityMean;
  ControlArray<TextBox> txtSensitivitySD;
  Button cmdSAselectAll{"cmdSAselectAll", "Select all the parameters"};

  // ---- Sterility tab (not enabled)
  Label lblSterilityNote{"lblSterilityNote", kNotEnabled};
  RowHeadings sterilityHeadings;
  ControlArray<Label> lblSterility;
  ControlArray<ComboBox> cmbSensitivitySterility;
  ControlArray<TextBox> txtSensitivityMeanS;
  ControlArray<TextBox> txtSensitivitySDS;

  // ---- Method
  Frame Frame5{"Frame5", "Sensitivity analysis"};
  Label lblMethod{"lblMethod", "Method"};
  ComboBox cmbSensitivityMethod{"cmbSensitivityMethod"};

  Frame frameFast{"frameFast", "Method parameters (FAST)"};
  Label lblComputationFast{"lblComputationFast", "Method computation"};
  ComboBox cmbComputationFast{"cmbComputationFast"};
  Label lblRndSeedFast{"lblRndSeedFast", "Random # generator seed"};
  TextBox txtRndSeedFast{"txtRndSeedFast"};
  Label lblExecutionsFast{"lblExecutionsFast", "# of exec. ( > 65 * n. par.)"};
  TextBox txtExecutionsFast{"txtExecutionsFast"};

  Frame frameMorris{"frameMorris", "Method parameters (Morris)"};
  Label lblRndSeedMorris{"lblRndSeedMorris", "Random # generator seed"};
  TextBox txtRndSeedMorris{"txtRndSeedMorris"};
  Label lblTrajectoriesMorris{"lblTrajectoriesMorris", "# of trajectories"};
  ComboBox cmbTrajectoriesMorris{"cmbTrajectoriesMorris"};
  Label lblLevelsMorris{"lblLevelsMorris", "# of levels"};
  ComboBox cmbSensitivityLevelsMorris{"cmbSensitivityLevelsMorris"};

  Frame frameSobol{"frameSobol", "Method parameters (Sobol)"};
  Label lblMethodComputation{"lblMethodComputation", "Method computation"};
  ComboBox cmbMethodComputation{"cmbMethodComputation"};
  Label Label4{"Label4", "Order of infices calc."};
  ComboBox cmbOrder{"cmbOrder"};
  Label lblGeneratorSobol{"lblGeneratorSobol", "Executions generator"};
  ComboBox cmbGeneratorSobol{"cmbGeneratorSobol"};

  Frame frameRandom{"frameRandom", "Method parameters (Random)"};
  Label lblRndSeedRandom{"lblRndSeedRandom", "Random # generator seed"};
  TextBox txtRndSeedRandom{"txtRndSeedRandom"};
  Label lblExecutionsRandom{"lblExecutionsRandom", "# of executions"};
  TextBox txtExecutionsRandom{"txtExecutionsRandom"};

  Frame frameLptau{"frameLptau", "Method parameters (LpTau)"};
  Label lblExecutionsLptau{"lblExecutionsLptau", "# of executions"};
  ComboBox cmbExecutionsLptau{"cmbExecutionsLptau"};

  Frame frameLhs{"frameLhs", "Method parameters (LHS)"};
  Label lblRndSeedLhs{"lblRndSeedLhs", "Random # generator seed"};
  TextBox txtRndSeedLhs{"txtRndSeedLhs"};
  Label lblExecutionsLhs{"lblExecutionsLhs", "# of executions"};
  TextBox txtExecutionsLhs{"txtExecutionsLhs"};

  // ---- Actions
  Button cmdSamplesSimulations{"cmdSamplesSimulations", "Create samples and run the simulations"};
  Frame Frame6{"Frame6", "Display results"};
  Button cmdUA{"cmdUA", "UA"};
  Button cmdSA{"cmdSA", "SA"};

  // The chosen sample file of the outside package; empty when none.
  Label Label6{"Label6", ""};
  platform::FileDialog CommonDialog1;

  // ---- Commands
  void FillLists();  // the lists the main window's SA fills
  void ShowMethodFrame();
  void cmbMethodComputation_Click();
  void cmdSAselectAll_Click();
  void Toolbar1_ButtonClick(const std::string& key);
  void OpenQuorviSamFile(platform::FileDialog& dialog);
  // The user closes the window with its title-bar button.
  void closeByUser();

  // The growth rows (1 to 11) whose box is checked, in row order.
  std::vector<int> checkedGrowthRows() const;
  // The six settings frames, in the order of the method list.
  std::vector<Frame*> methodFrames();

 protected:
  // Back to the design-time state, then the window's own set-up.
  void onLoad() override;

 private:
  void buildControls();
  void restoreDesignState();
  void wireEvents();
  platform::Services& services_;
};

}  // namespace qelm::sensitivity
