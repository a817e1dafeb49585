/*
 * Builds and drives the set-up window of a sensitivity analysis. The constructor creates the
 * per-row control arrays, puts every control back to its design-time state and then connects the
 * events. onLoad repeats that reset, refills the fixed lists and greys out the development and
 * sterility rows. FillLists refills the distribution and method lists, and choosing a method shows
 * that method's frame and fills its lists. The Sobol computation choice and every growth check box
 * recompute the sizes in the generator list, and opening a sample file only records its path in
 * Label6.
 */
#include "main/sensitivity/frmSAparamDistrib.h"

#include <cmath>
#include <filesystem>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/SaMethods.h"

namespace qelm::sensitivity {

using namespace qelm::platform;

namespace {

// The order here is the order in which every distribution list shows its entries.
constexpr const char* kDistributions[] = {"normal", "uniform", "constant"};
constexpr const char* kDesignDistribution = "normal";
// Indexed by development row; an initializer list longer than kDevelopmentRows would not compile.
constexpr const char* kDevelopmentCaptions[kDevelopmentRows] = {"Base T before emergence (°C)",
                                                                "Maximum T before emergence (°C)",
                                                                "GDDs to reach emergence (°C-days)",
                                                                "DLC",
                                                                "DLO",
                                                                "Base T after emergence (°C)",
                                                                "Maximum T after emergence (°C)",
                                                                "GDDs emergence - flowering (°C-days)",
                                                                "GDDs flowering - maturity (°C-days)",
                                                                "Development stage at harvest"};
constexpr const char* kSterilityCaptions[kSterilityRows] = {"Cultivar-specific sensitivity",
                                                            "Threshold T for spikelet sterility (°C)"};
constexpr const char* kSamPattern = "*.sam";
// Each generator entry is 2^(j + kSobolFirstPower) times a factor count, so j = 0 to 7 gives 32 up
// to 4096 times that count.
constexpr int kSobolGenerators = 8;  // 2^(j + 5) for j = 0 to 7
constexpr int kSobolFirstPower = 5;
// Each entry is kLptauSmallest << i, so i = 0 to 16 gives sizes from 16 up to 16 << 16 = 1048576.
constexpr int kLptauSizes = 17;  // 16 x 2^i for i = 0 to 16
constexpr int kLptauSmallest = 16;

// Greys out all five column headings of one tab.
void disableHeadings(RowHeadings& h) {
  for (Label* l : {&h.used, &h.parameter, &h.distribution, &h.mean, &h.deviation}) l->setEnabled(false);
}

}  // namespace

// buildControls must come first, because restoreDesignState indexes the control arrays it creates.
frmSAparamDistrib::frmSAparamDistrib(Services& services)
    : Window("frmSAparamDistrib", "QELM - Sensitivity Analysis"), CommonDialog1(services.dialogs), services_(services) {
  buildControls();
  restoreDesignState();
  wireEvents();
}

// Each control array gets one entry per row, numbered from 0. Growth captions come from
// growthParameters(), which must therefore hold at least kGrowthRows entries.
void frmSAparamDistrib::buildControls() {
  Toolbar1.addButton({"cmdSAopen", "Open", ToolbarButton::Style::Default, "open", {}});
  Toolbar1.addButton({"cmdSAsave", "Save", ToolbarButton::Style::Default, "save", {}});
  Toolbar1.addButton({"cmdSAnew", "New", ToolbarButton::Style::Default, "new", {}});
  for (int i = 0; i < kDevelopmentRows; ++i) {
    lblDevelopment.add(i, "lblDevelopment", kDevelopmentCaptions[i]);
    cmbSensitivityDevelopment.add(i, "cmbSensitivityDevelopment");
    txtSensitivityMeanD.add(i, "txtSensitivityMeanD");
    txtSensitivitySDD.add(i, "txtSensitivitySDD");
  }
  const auto& growth = growthParameters();
  for (int i = 0; i < kGrowthRows; ++i) {
    chkSAused.add(i, "chkSAused", "");
    Label75.add(i, "Label75", growth[static_cast<std::size_t>(i)].caption);
    cmbSensitivityGrowth.add(i, "cmbSensitivityGrowth");
    txtSensitivityMean.add(i, "txtSensitivityMean");
    txtSensitivitySD.add(i, "txtSensitivitySD");
  }
  for (int i = 0; i < kSterilityRows; ++i) {
    lblSterility.add(i, "lblSterility", kSterilityCaptions[i]);
    cmbSensitivitySterility.add(i, "cmbSensitivitySterility");
    txtSensitivityMeanS.add(i, "txtSensitivityMeanS");
    txtSensitivitySDS.add(i, "txtSensitivitySDS");
  }
}

// Leaves every growth row unchecked with the normal distribution and its default mean and
// deviation. All lists are emptied, so later fills start clean, and only the LHS frame is shown,
// matching the method text.
void frmSAparamDistrib::restoreDesignState() {
  SSTab4.setTab(kTabGrowth);
  const auto& growth = growthParameters();
  for (int i = 0; i < kGrowthRows; ++i) {
    chkSAused(i).setValue(0);
    cmbSensitivityGrowth(i).clearItems();
    cmbSensitivityGrowth(i).setText(kDesignDistribution);
    // Written as the user would type them, so that the step reads them back.
    txtSensitivityMean(i).setText(services_.numbers.regionalText(growth[static_cast<std::size_t>(i)].mean));
    txtSensitivitySD(i).setText(services_.numbers.regionalText(growth[static_cast<std::size_t>(i)].deviation));
  }
  const auto emptyRows = [](ControlArray<ComboBox>& combos, ControlArray<TextBox>& means,
                            ControlArray<TextBox>& deviations) {
    // The comma operator runs the three calls on each control in turn.
    for (auto& [i, c] : combos) c.clearItems(), c.setText(""), c.setEnabled(true);
    for (auto& [i, t] : means) t.setText(""), t.setEnabled(true);
    for (auto& [i, t] : deviations) t.setText(""), t.setEnabled(true);
  };
  emptyRows(cmbSensitivityDevelopment, txtSensitivityMeanD, txtSensitivitySDD);
  emptyRows(cmbSensitivitySterility, txtSensitivityMeanS, txtSensitivitySDS);
  // The development and sterility tabs wait for a later version.
  disableHeadings(developmentHeadings);
  disableHeadings(sterilityHeadings);
  for (auto& [i, l] : lblDevelopment) l.setEnabled(false);
  for (auto& [i, l] : lblSterility) l.setEnabled(false);

  // The method text is set while the list is still empty; FillLists adds the entries later.
  cmbSensitivityMethod.clearItems();
  cmbSensitivityMethod.setText(method::kLhs);
  for (ComboBox* c : {&cmbComputationFast, &cmbTrajectoriesMorris, &cmbSensitivityLevelsMorris, &cmbMethodComputation,
                      &cmbOrder, &cmbGeneratorSobol, &cmbExecutionsLptau}) {
    c->clearItems();
    c->setText("");
  }
  // Set after the loop above has blanked it, so FAST starts on the classic computation.
  cmbComputationFast.setText("Classic");
  for (TextBox* t : {&txtRndSeedFast, &txtExecutionsFast, &txtRndSeedMorris, &txtRndSeedRandom, &txtExecutionsRandom,
                     &txtRndSeedLhs, &txtExecutionsLhs})
    t->setText("");
  Label4.setEnabled(false);
  cmbOrder.setEnabled(false);
  // Only frameLhs stays visible, in step with the LHS method text set above.
  for (Frame* f : methodFrames()) f->setVisible(f == &frameLhs);
  Label6.setCaption("");
}

// The check boxes call the same handler as the Sobol computation list, so the generator sizes
// follow the number of checked rows.
void frmSAparamDistrib::wireEvents() {
  cmbSensitivityMethod.onClick = [this] { ShowMethodFrame(); };
  cmbMethodComputation.onClick = [this] { cmbMethodComputation_Click(); };
  for (auto& [i, box] : chkSAused) box.onClick = [this] { cmbMethodComputation_Click(); };
  cmdSAselectAll.onClick = [this] { cmdSAselectAll_Click(); };
  Toolbar1.onButtonClick = [this](const std::string& key) { Toolbar1_ButtonClick(key); };
}

// restoreDesignState empties these lists first, so loading the window again never duplicates their
// entries. It also re-enables the development and sterility rows, which is why disabling them must
// come after it.
void frmSAparamDistrib::onLoad() {
  restoreDesignState();
  for (const char* c : {"total", "custom"}) cmbMethodComputation.addItem(c);
  for (const char* o : {"first", "second", "third"}) cmbOrder.addItem(o);
  const auto disableRows = [](ControlArray<ComboBox>& combos, ControlArray<TextBox>& means,
                              ControlArray<TextBox>& deviations) {
    for (auto& [i, c] : combos) c.setEnabled(false);
    for (auto& [i, t] : means) t.setEnabled(false);
    for (auto& [i, t] : deviations) t.setEnabled(false);
  };
  disableRows(cmbSensitivityDevelopment, txtSensitivityMeanD, txtSensitivitySDD);
  disableRows(cmbSensitivitySterility, txtSensitivityMeanS, txtSensitivitySDS);
}

// Filled afresh, so opening the set-up again never repeats an entry.
void frmSAparamDistrib::FillLists() {
  const auto fill = [](ControlArray<ComboBox>& combos) {
    for (auto& [i, c] : combos) {
      c.clearItems();
      for (const char* d : kDistributions) c.addItem(d);
    }
  };
  fill(cmbSensitivityGrowth);
  fill(cmbSensitivityDevelopment);
  fill(cmbSensitivitySterility);
  cmbSensitivityMethod.clearItems();
  // The position of a method in this list selects the frame at the same position in
  // methodFrames(), so the two orders must match.
  for (const auto& m : methodNames()) cmbSensitivityMethod.addItem(m.text);
}

std::vector<Frame*> frmSAparamDistrib::methodFrames() {
  return {&frameFast, &frameLhs, &frameMorris, &frameLptau, &frameRandom, &frameSobol};
}

// Finds the position of the chosen text among the method names and shows only the frame at that
// position.
void frmSAparamDistrib::ShowMethodFrame() {
  const std::string& text = cmbSensitivityMethod.text();
  const auto& names = methodNames();
  const std::vector<Frame*> frames = methodFrames();
  std::size_t chosen = names.size();
  for (std::size_t m = 0; m < names.size(); ++m)
    if (text == names[m].text) chosen = m;
  // Text that matches no method leaves the frames as they were.
  if (chosen == names.size()) return;
  for (std::size_t m = 0; m < frames.size(); ++m) frames[m]->setVisible(m == chosen);
  // Each list is filled once per choice; what the user picked stays.
  if (text == method::kMorris) {
    cmbTrajectoriesMorris.clearItems();
    for (int t = 4; t <= 10; ++t) cmbTrajectoriesMorris.addItem(std::to_string(t));
    cmbSensitivityLevelsMorris.clearItems();
    for (const char* l : {"4", "6", "8"}) cmbSensitivityLevelsMorris.addItem(l);
  } else if (text == method::kFast) {
    cmbComputationFast.clearItems();
    for (const char* c : {"Classic", "Extended"}) cmbComputationFast.addItem(c);
  } else if (text == method::kLptau) {
    cmbExecutionsLptau.clearItems();
    // For example, i = 4 adds "256".
    for (int i = 0; i < kLptauSizes; ++i) cmbExecutionsLptau.addItem(std::to_string(kLptauSmallest << i));
  }
}

// Rebuilds the Sobol generator list from scratch. Any computation other than "total" or "custom"
// leaves the list empty and leaves the order controls untouched.
void frmSAparamDistrib::cmbMethodComputation_Click() {
  cmbGeneratorSobol.clearItems();
  const std::string& computation = cmbMethodComputation.text();
  const bool custom = computation == "custom";
  if (!custom && computation != "total") return;
  Label4.setEnabled(custom);
  cmbOrder.setEnabled(custom);
  const long k = static_cast<long>(checkedGrowthRows().size());
  // "total" uses one more than the checked count. For example, with 11 rows checked and "total", m
  // = 12, so the entries run from 32 × 12 = 384 up to 4096 × 12 = 49152. With no row checked and
  // "custom", every entry is "0".
  const long m = custom ? k : k + 1;
  for (int j = 0; j < kSobolGenerators; ++j)
    cmbGeneratorSobol.addItem(std::to_string((1L << (j + kSobolFirstPower)) * m));
}

void frmSAparamDistrib::cmdSAselectAll_Click() {
  for (auto& [i, box] : chkSAused) box.setValue(1);
}

// Keys other than "cmdSAopen" fall through with no action.
void frmSAparamDistrib::Toolbar1_ButtonClick(const std::string& key) {
  if (key == "cmdSAopen") OpenQuorviSamFile(CommonDialog1);
}

void frmSAparamDistrib::OpenQuorviSamFile(FileDialog& dialog) {
  dialog.fileName = kSamPattern;
  dialog.dialogTitle = "Open a Quorvi sample file";
  dialog.filter = "Sample (*.sam)|*.sam";
  // A cancelled dialog only resets the cursor, and Label6 keeps its previous path.
  if (!dialog.showOpen()) {
    services_.cursor.setBusy(false);
    return;
  }
  std::error_code ec;
  // The error_code overload does not throw. A folder, or a path that cannot be examined, is
  // treated like a missing file.
  if (!std::filesystem::is_regular_file(dialog.fileName, ec)) {
    services_.dialogs.message({"File not exit", MsgButtons::OK, MsgIcon::None, kApplicationTitle});
    services_.cursor.setBusy(false);
    return;
  }
  services_.cursor.setBusy(true);
  Label6.setCaption(dialog.fileName);
  services_.cursor.setBusy(false);
}

// The window service closes the window before it is unloaded.
void frmSAparamDistrib::closeByUser() {
  services_.windows.close(*this);
  unload();
}

// Only a value of exactly 1 counts as checked, and rows are returned 1-based. For example, boxes 0
// and 3 checked give {1, 4}.
std::vector<int> frmSAparamDistrib::checkedGrowthRows() const {
  std::vector<int> rows;
  for (const auto& [i, box] : chkSAused)
    if (box.value() == 1) rows.push_back(i + 1);
  return rows;
}

}  // namespace qelm::sensitivity
