/*
 * Handles the sensitivity-analysis commands: the main window's SA operation opens the set-up
 * window, and that window's two buttons create and run samples, then analyse them.
 * CreateSamplesAndRun checks the window's texts, has the console driver generate a sample unless a
 * ready file was chosen, and runs the seasons on a copy of the run state. Analyse works from the
 * analysis parameter file those runs wrote: it checks the file, runs the driver again and shows
 * the indices. lastRun_ carries the checked choice from a successful run to Analyse, which uses it
 * to name factors and pick the FAST computation.
 */
#include "main/sensitivity/SensitivityCommands.h"

#include <memory>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/SaMethods.h"
#include "main/sensitivity/SampleRuns.h"
#include "main/window/frmMain.h"

namespace qelm::sensitivity {

using namespace qelm::platform;

namespace {

constexpr const char* kSaTitle = "QELM sensitivity analysis";
constexpr const char* kAnalysisTitle = "QELM - SA";
constexpr const char* kUnflooded = "Unflooded";
constexpr const char* kNormal = "normal";
constexpr const char* kWrongInputs = "There is something wrong with your inputs";
// The driver's mode argument: the generate mode for the sample and the analyse mode for the
// indices. Each goes both into the batch line and to RunDriver.
constexpr int kGenerateMode = 1;
constexpr int kAnalyseMode = 2;
// Sobol executions are m x 2^(j + 5) for generator index j from 0 to 7. For example, m = 4 allows
// 128, 256, and so on up to 16384.
constexpr int kSobolGenerators = 8;
constexpr int kSobolFirstPower = 5;

// Only these three texts count when deciding whether any growth row has a distribution at all.
bool isKnownDistribution(const std::string& d) { return d == "constant" || d == "uniform" || d == "normal"; }

// Collects what is wrong with the window's texts, one line each.
class InputCheck {
 public:
  // Keeps a reference to the number format, so an InputCheck must not outlive the services it came
  // from.
  explicit InputCheck(const NumberFormat& numbers) : numbers_(numbers) {}

  // Parses with the user's number format. On failure it records a line that quotes the text and
  // says why it has no value.
  std::optional<double> number(const std::string& text, const std::string& what) {
    const auto v = numbers_.parse(text);
    if (!v) problem(what + ": \"" + text + "\" is " + numbers_.noValueText(text, ValueKind::Double));
    return v;
  }
  // A whole number written as the driver reads it.
  std::string whole(const std::string& text, const std::string& what) {
    // On failure this returns an empty string, which callers read as "no value". On success the
    // number is rewritten in plain decimal digits for the driver.
    const auto v = numbers_.parseWholeNumber(text);
    if (!v) {
      problem(what + ": \"" + text + "\" is not a whole number");
      return {};
    }
    return std::to_string(*v);
  }
  void problem(std::string line) { problems_.push_back(std::move(line)); }
  bool ok() const { return problems_.empty(); }
  // The heading followed by each problem on its own line, in the order they were found.
  std::string message() const {
    std::string text = kWrongInputs;
    for (const auto& p : problems_) text += kLineBreak + p;
    return text;
  }

 private:
  const NumberFormat& numbers_;
  std::vector<std::string> problems_;
};

// Joins the fields with single blanks. A failed field adds an empty string, but such a line is
// never used, because CheckInputs refuses it through check.ok().
std::string joinSettings(const std::vector<std::string>& values) {
  std::string line;
  for (const auto& v : values) line += (line.empty() ? "" : " ") + v;
  return line;
}

// The settings line of the method; problems go to `check`.
std::string settingsLine(frmSAparamDistrib& w, const std::string& methodText, std::size_t factors, InputCheck& check) {
  // Each branch builds its method's fields in the order the driver reads them. For FAST the first
  // field is "1" for both computations.
  if (methodText == method::kFast) {
    const std::string& computation = w.cmbComputationFast.text();
    if (computation != "Classic" && computation != "Extended")
      check.problem("Method computation: choose \"Classic\" or \"Extended\"");
    // Both computations use the toolbox's FAST with a curve per factor, which
    // gives the first and the total index of every factor.
    return joinSettings({"1", check.whole(w.txtRndSeedFast.text(), "Random # generator seed"),
                         check.whole(w.txtExecutionsFast.text(), "# of executions")});
  }
  if (methodText == method::kLhs)
    return joinSettings({check.whole(w.txtRndSeedLhs.text(), "Random # generator seed"),
                         check.whole(w.txtExecutionsLhs.text(), "# of executions")});
  if (methodText == method::kRandom)
    return joinSettings({check.whole(w.txtRndSeedRandom.text(), "Random # generator seed"),
                         check.whole(w.txtExecutionsRandom.text(), "# of executions")});
  // LpTau takes only the number of executions, with no seed.
  if (methodText == method::kLptau) return check.whole(w.cmbExecutionsLptau.text(), "# of executions");
  if (methodText == method::kMorris)
    return joinSettings({check.whole(w.txtRndSeedMorris.text(), "Random # generator seed"),
                         check.whole(w.cmbTrajectoriesMorris.text(), "# of trajectories"),
                         check.whole(w.cmbSensitivityLevelsMorris.text(), "# of levels")});
  // Sobol: the computation, the generator index j of the executions
  // m x 2^(j + 5), and the order of a custom computation.
  const std::string& computation = w.cmbMethodComputation.text();
  const bool custom = computation == "custom";
  // An unknown computation stops here, so no generator search runs for it.
  if (!custom && computation != "total") {
    check.problem("Method computation: choose \"total\" or \"custom\"");
    return {};
  }
  // Only emptiness is checked here; CheckInputs refuses any text other than first, second or third
  // after the list.
  if (custom && w.cmbOrder.text().empty()) check.problem("Order of infices calc.: choose an order");
  const std::string executions = check.whole(w.cmbGeneratorSobol.text(), "Executions generator");
  if (executions.empty()) return {};
  // m is the factor count for a custom computation and one more for total. For example, 3 factors
  // with total give m = 4, so 128 is generator 0 and 256 is generator 1.
  const long m = static_cast<long>(custom ? factors : factors + 1);
  // The text came from std::to_string in whole(), so stol reads it back.
  const long e = std::stol(executions);
  int generator = -1;
  // The products differ for each j, so at most one j matches. The m > 0 guard keeps zero factors
  // from matching nothing but zeros.
  for (int j = 0; j < kSobolGenerators; ++j)
    if (m > 0 && e == (1L << (j + kSobolFirstPower)) * m) generator = j;
  if (generator < 0) {
    check.problem("Executions generator: " + executions + " is not one of the numbers of the list");
    return {};
  }
  // "3" marks custom and "1" marks total, followed by the generator index. The order maps to 1, 2
  // or 3; any other text passes through raw.
  std::vector<std::string> values{custom ? "3" : "1", std::to_string(generator)};
  if (custom) {
    const std::string& order = w.cmbOrder.text();
    values.push_back(order == "first" ? "1" : order == "second" ? "2" : order == "third" ? "3" : order);
  }
  return joinSettings(values);
}

}  // namespace

// The handlers capture this, so this object must stay alive while the main window and the set-up
// buttons can call them.
SensitivityCommands::SensitivityCommands(window::frmMain& form, window::RunState& state)
    : form_(form), state_(state), services_(form.services()), setup_(services_), results_(services_) {
  form_.commands.provide(window::operation::kSA, [this] { SA(); });
  setup_.cmdSamplesSimulations.onClick = [this] { CreateSamplesAndRun(); };
  setup_.cmdSA.onClick = [this] { Analyse(); };
}

void SensitivityCommands::complain(const std::string& text, MsgIcon icon, const std::string& title) {
  services_.dialogs.message({text, MsgButtons::OK, icon, title});
}

// The set-up window is loaded on first use and its lists are refilled on every call. It is shown
// modeless, so the main window stays usable.
void SensitivityCommands::SA() {
  if (!setup_.loaded()) setup_.load();
  setup_.FillLists();
  services_.windows.show(setup_, Modality::Modeless);
}

std::optional<MethodChoice> SensitivityCommands::CheckInputs() {
  frmSAparamDistrib& w = setup_;
  InputCheck check(services_.numbers);
  const std::vector<int> rows = w.checkedGrowthRows();
  if (rows.empty()) check.problem("Check at least one growth parameter");
  bool normalOnly = true;
  for (int r : rows) {
    const int i = r - 1;
    const std::string what = w.Label75(i).caption();
    const std::string& distribution = w.cmbSensitivityGrowth(i).text();
    // Constant or uniform on a checked row ends the check with the Information message, and the
    // problems collected so far are dropped. Any other non-normal text only becomes a listed
    // problem.
    if (distribution == "constant" || distribution == "uniform") normalOnly = false;
    if (distribution != kNormal) check.problem(what + ": the distribution must be \"normal\"");
    check.number(w.txtSensitivityMean(i).text(), what + ", mean");
    check.number(w.txtSensitivitySD(i).text(), what + ", st. dev.");
  }
  bool anyDistribution = false;
  // This scans every growth row, checked or not.
  for (const auto& [i, c] : w.cmbSensitivityGrowth) anyDistribution = anyDistribution || isKnownDistribution(c.text());
  if (!anyDistribution) check.problem("No growth parameter has a distribution");
  if (!normalOnly) {
    complain("Only normal distributions are allowed in this version of QELM", MsgIcon::Information, kSaTitle);
    return std::nullopt;
  }
  const std::string methodText = w.cmbSensitivityMethod.text();
  const auto keyword = keywordOf(methodText);
  if (!keyword) {
    complain(
        "Only Morris, Sobol, FAST, Latin hypercube, Quasi-Random LpTau, and Random methods are allowed in this "
        "version of QELM",
        MsgIcon::Information, kSaTitle);
    return std::nullopt;
  }
  // Runs even when rows are missing, so its problems join the same list and one message reports
  // them all.
  const std::string settings = settingsLine(w, methodText, rows.size(), check);
  if (!check.ok()) {
    complain(check.message(), MsgIcon::Critical, kSaTitle);
    return std::nullopt;
  }
  // Comes after the list because a custom order that settingsLine passed through raw must still be
  // refused here.
  if (methodText == method::kSobol && w.cmbMethodComputation.text() == "custom") {
    const std::string& order = w.cmbOrder.text();
    if (order != "first" && order != "second" && order != "third") {
      complain("You have specified an invalid stringa in the <Order of infices calc.> combo box", MsgIcon::Critical,
               kApplicationTitle);
      return std::nullopt;
    }
  }
  return MethodChoice{methodText, *keyword, settings, w.cmbComputationFast.text(), rows};
}

bool SensitivityCommands::GenerateSample(const MethodChoice& choice) {
  frmSAparamDistrib& w = setup_;
  if (w.SSTab4.tab() != kTabGrowth) {
    complain(w.SSTab4.tab() == kTabDevelopment ? "Sensitivity analysis for development parameters to be implemented"
                                               : "Sensitivity analysis for sterility parameters to be implemented",
             MsgIcon::None, kApplicationTitle);
    return false;
  }
  std::vector<FactorLine> factors;
  for (int r : choice.rows) {
    const int i = r - 1;
    // Must follow a successful CheckInputs on the same texts. That check parsed these values,
    // which is why they are dereferenced without a test.
    const double mean = *services_.numbers.parse(w.txtSensitivityMean(i).text());
    const double deviation = *services_.numbers.parse(w.txtSensitivitySD(i).text());
    factors.push_back({r, w.cmbSensitivityGrowth(i).text(), mean, deviation, truncationOf(r, mean, deviation)});
  }
  const auto parameters = workFile(files::kSampleParameters);
  const auto sample = workFile(files::kSample);
  const auto driver = driverProgram();
  std::string error;
  // Short-circuits, so the batch file is written only after the parameter file. `error` holds the
  // reason from whichever write failed.
  if (!writeLines(parameters, sampleParameterLines(factors, choice.keyword, choice.settings, sample), error) ||
      !writeLines(workFile(files::kSampleBatch), {batchLine(driver, kGenerateMode, parameters)}, error)) {
    complain(error, MsgIcon::Critical, kSaTitle);
    return false;
  }
  // The sample file is passed as the product the driver is expected to leave.
  const DriverOutcome outcome = WatchDriver("The console driver is generating the sample.", kGenerateMode, parameters,
                                            sample, workFile(files::kSampleLog));
  if (outcome.cancelled) {
    complain("The sample generation was cancelled; no simulation was run.", MsgIcon::Information, kSaTitle);
    return false;
  }
  if (!outcome.succeeded) {
    complain(std::string("The sample could not be generated.") + kLineBreak + outcome.failure, MsgIcon::Critical,
             kSaTitle);
    return false;
  }
  return true;
}

// Shows the progress window with `what` as its caption and runs the driver, then always closes and
// unloads the window, whatever the outcome.
DriverOutcome SensitivityCommands::WatchDriver(const std::string& what, int mode,
                                               const std::filesystem::path& parameters,
                                               const std::filesystem::path& expected,
                                               const std::filesystem::path& log) {
  if (!progress_.loaded()) progress_.load();
  progress_.Label4.setCaption(what);
  services_.windows.show(progress_, Modality::Modeless);
  // The callback yields to window events and answers true while Cancel has not been pressed; a
  // stop shows up as outcome.cancelled.
  const DriverOutcome outcome = RunDriver(services_, driverProgram(), mode, parameters, expected, log, [this] {
    services_.events.yield();
    return !progress_.cancelRequested();
  });
  services_.windows.close(progress_);
  progress_.unload();
  return outcome;
}

bool SensitivityCommands::CreateSamplesAndRun() {
  // Checked before any input check, so a flooded season produces only this message.
  if (form_.cmbFlooded.text() != kUnflooded) {
    complain(joinLines({"This version of QELM is able to perform sensitivity analysis only under unflooded conditions",
                        window::kUnfloodedChoiceHint}),
             MsgIcon::Information, kSaTitle);
    return false;
  }
  const auto choice = CheckInputs();
  if (!choice) return false;
  // An empty caption means no ready sample file was chosen, so the driver generates one into the
  // working folder first.
  const std::string chosenFile = setup_.Label6.caption();
  if (chosenFile.empty() && !GenerateSample(*choice)) return false;

  // The driver reads the sample from its own folder: the path goes whole.
  SampleRunRequest request{chosenFile.empty() ? workFile(files::kSample) : std::filesystem::absolute(chosenFile),
                           choice->rows, choice->keyword, choice->settings, !chosenFile.empty()};
  // Cleared before the runs and set only after qelmSA succeeds, so a failed or cancelled run
  // leaves Analyse no choice to name factors by.
  lastRun_.reset();
  // The samples run on a copy of the run state: the season on screen stays
  // the one that forcing, the report and the evaluation work on.
  auto sampleState = std::make_unique<window::RunState>(state_);
  // The copy is released when this method returns, whatever the result.
  if (!qelmSA(form_, *sampleState, progress_, request)) return false;
  lastRun_ = choice;
  services_.dialogs.message({"All the simulations run", MsgButtons::OK, MsgIcon::None, "QELM Sensitivity Analysis"});
  return true;
}

// A factor is named by its growth row, found from the toolbox's name or else by its position in
// the last run's rows. If neither gives a row, the toolbox's own name is used.
std::vector<FactorIndices> SensitivityCommands::NameFactors(const std::vector<IndexRow>& rows) const {
  const auto& parameters = growthParameters();
  std::vector<FactorIndices> table;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::optional<int> row = rowOfFactor(rows[i].name);
    if (!row && lastRun_ && i < lastRun_->rows.size()) row = lastRun_->rows[i];
    const std::string name = row ? parameters[static_cast<std::size_t>(*row - 1)].caption : rows[i].name;
    table.push_back({name, rows[i].first, rows[i].second});
  }
  return table;
}

// Works from the parameter file alone, so it needs no run in this session. lastRun_ only refines
// the factor names and the FAST computation.
bool SensitivityCommands::Analyse() {
  const auto parametersFile = workFile(files::kAnalysisParameters);
  AnalysisParameters parameters;
  std::string error;
  if (!readAnalysisParameters(parametersFile, parameters, error)) {
    complain(error + kLineBreak + "Create samples and run the simulations first.", MsgIcon::Critical, kAnalysisTitle);
    return false;
  }
  // A keyword missing from the table falls back to the method currently chosen in the window.
  const std::string methodText = methodTextOf(parameters.keyword).value_or(setup_.cmbSensitivityMethod.text());
  // The FAST computation of the last run is used only when that run used the same keyword as the
  // file; otherwise the window's current choice is used.
  const std::string fastComputation = lastRun_ && lastRun_->keyword == parameters.keyword
                                          ? lastRun_->fastComputation
                                          : setup_.cmbComputationFast.text();
  // The driver writes the indices where the parameter file says; only this
  // program's own index file in the working folder may be replaced.
  const std::filesystem::path indexFile = workFile(files::kIndices);
  if (!namesIndexFile(parametersFile, parameters, indexFile, error)) {
    complain(error + kLineBreak + "Create samples and run the simulations again.", MsgIcon::Critical, kAnalysisTitle);
    return false;
  }
  // Checked after the index file so that each refusal names its own cause.
  if (!outputsFollowSample(parameters, error)) {
    complain(error + kLineBreak + "Create samples and run the simulations first.", MsgIcon::Critical, kAnalysisTitle);
    return false;
  }
  const auto driver = driverProgram();
  if (!writeLines(workFile(files::kAnalysisBatch), {batchLine(driver, kAnalyseMode, parametersFile)}, error)) {
    complain(error, MsgIcon::Critical, kAnalysisTitle);
    return false;
  }
  const DriverOutcome outcome = WatchDriver("The console driver is computing the sensitivity indices.", kAnalyseMode,
                                            parametersFile, indexFile, workFile(files::kAnalysisLog));
  if (outcome.cancelled) {
    complain("The sensitivity analysis was cancelled; the previous results are as they were.", MsgIcon::Information,
             kAnalysisTitle);
    return false;
  }
  if (!outcome.succeeded) {
    complain(std::string("The sensitivity analysis could not be carried out.") + kLineBreak + outcome.failure,
             MsgIcon::Critical, kAnalysisTitle);
    return false;
  }
  // The sobol flag selects the term format, and the factor count from the parameter file must
  // match the count in the index file.
  const auto rows = readIndexFile(indexFile, parameters.keyword == "sobol", parameters.factorCount, error);
  if (!rows) {
    complain(error, MsgIcon::Critical, kAnalysisTitle);
    return false;
  }
  services_.dialogs.message(
      {"Sensitivity Analysis carried out regularly", MsgButtons::OK, MsgIcon::None, kAnalysisTitle});
  if (!results_.loaded()) results_.load();
  // The method is applied before the indices are shown, with the same method text for both.
  results_.ApplyMethod(methodText, fastComputation);
  results_.ShowIndices(methodText, NameFactors(*rows), services_.numbers);
  services_.windows.show(results_, Modality::Modeless);
  return true;
}

}  // namespace qelm::sensitivity
