// "Create samples and run the simulations" and "SA": the checks of the
// set-up window, the settings lines, and the driver waited for and judged by
// its status and its files, with its own words on a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "main/sensitivity/DriverCall.h"
#include "main/sensitivity/SaMethods.h"
#include "main/sensitivity/tests/SaFixture.h"
#include "platform/services/Paths.h"
#include "platform/testing/Unprivileged.h"

using namespace qelm::sensitivity;
using namespace qelm::sensitivity::testing;
namespace fs = std::filesystem;

namespace {

// Beginning shared by refusals whose detail these tests do not pin down; a case using it only
// checks that the message starts this way.
constexpr const char* kWrongInputs = "There is something wrong with your inputs";

// Reads the whole file in binary mode, so comparisons see the bytes exactly as written, line
// endings included. A file that cannot be opened yields an empty string.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives an empty list when readLines has nothing. An absent file then simply compares unequal to
// the expected lines, instead of the test dereferencing an empty optional.
std::vector<std::string> fileLines(const fs::path& file) {
  return readLines(file).value_or(std::vector<std::string>{});
}

// Fixture over the set-up window. `w` is the window the commands object hands out, and `morris`
// fills a complete Morris choice, so each test only changes what it is about.
class SampleStep : public SaTest {
 public:
  frmSAparamDistrib& w = commands.setup();

  // Chooses the rows with the Morris method, seed 12345, 4 trajectories and 4 levels. With two
  // rows this gives the (2 + 1) x 4 = 12 runs that later tests count.
  void morris(const std::vector<int>& rows) {
    choose(rows, "Morris method");
    w.txtRndSeedMorris.setText("12345");
    pickText(w.cmbTrajectoriesMorris, "4");
    pickText(w.cmbSensitivityLevelsMorris, "4");
  }
};

// For each method, the settings line that CheckInputs builds from the controls must match, along
// with the method's keyword and the chosen rows. No message may be shown.
TEST_F(SampleStep, SettingsLinesOfEveryMethod) {
  const struct {
    const char* method;
    int factors;
    std::vector<std::pair<const char*, const char*>> texts;  // control name, text
    const char* settings;
  } cases[] = {
      {"Sobol method", 11, {{"cmbMethodComputation", "total"}, {"cmbGeneratorSobol", "384"}}, "1 0"},
      {"Sobol method", 11, {{"cmbMethodComputation", "total"}, {"cmbGeneratorSobol", "3072"}}, "1 3"},
      {"Sobol method",
       3,
       {{"cmbMethodComputation", "custom"}, {"cmbOrder", "second"}, {"cmbGeneratorSobol", "96"}},
       "3 0 2"},
      {"FAST",
       11,
       {{"cmbComputationFast", "Classic"}, {"txtRndSeedFast", "12345"}, {"txtExecutionsFast", "1000"}},
       "1 12345 1000"},
      {"Latin hypercube sampling", 11, {{"txtRndSeedLhs", "12345"}, {"txtExecutionsLhs", "1000"}}, "12345 1000"},
      {"Morris method",
       2,
       {{"txtRndSeedMorris", "7"}, {"cmbTrajectoriesMorris", "10"}, {"cmbSensitivityLevelsMorris", "8"}},
       "7 10 8"},
      {"Quasi-Random LpTau", 4, {{"cmbExecutionsLptau", "64"}}, "64"},
      {"Random", 1, {{"txtRndSeedRandom", "3"}, {"txtExecutionsRandom", "1E3"}}, "3 1000"},
  };
  // Each case chooses rows 1 to its factor count, so the Sobol case with 3 factors checks rows {1,
  // 2, 3}.
  for (const auto& c : cases) {
    w.closeByUser();
    std::vector<int> rows;
    for (int r = 1; r <= c.factors; ++r) rows.push_back(r);
    choose(rows, c.method);
    // Routes each pair by control name: combos go through pickText and text boxes through setText,
    // and a name matching none is ignored. The Random case types "1E3" and expects 1000 in the
    // settings line, so executions are read as a number and written whole.
    for (const auto& [name, text] : c.texts) {
      if (std::string(name) == "cmbMethodComputation") pickText(w.cmbMethodComputation, text);
      if (std::string(name) == "cmbOrder") pickText(w.cmbOrder, text);
      if (std::string(name) == "cmbGeneratorSobol") pickText(w.cmbGeneratorSobol, text);
      if (std::string(name) == "cmbComputationFast") pickText(w.cmbComputationFast, text);
      if (std::string(name) == "txtRndSeedFast") w.txtRndSeedFast.setText(text);
      if (std::string(name) == "txtExecutionsFast") w.txtExecutionsFast.setText(text);
      if (std::string(name) == "txtRndSeedLhs") w.txtRndSeedLhs.setText(text);
      if (std::string(name) == "txtExecutionsLhs") w.txtExecutionsLhs.setText(text);
      if (std::string(name) == "txtRndSeedMorris") w.txtRndSeedMorris.setText(text);
      if (std::string(name) == "cmbTrajectoriesMorris") pickText(w.cmbTrajectoriesMorris, text);
      if (std::string(name) == "cmbSensitivityLevelsMorris") pickText(w.cmbSensitivityLevelsMorris, text);
      if (std::string(name) == "cmbExecutionsLptau") pickText(w.cmbExecutionsLptau, text);
      if (std::string(name) == "txtRndSeedRandom") w.txtRndSeedRandom.setText(text);
      if (std::string(name) == "txtExecutionsRandom") w.txtExecutionsRandom.setText(text);
    }
    // The optional is empty when a check fails; lastMessage then tells which one.
    const auto choice = commands.CheckInputs();
    ASSERT_TRUE(choice) << c.method << ": " << lastMessage();
    EXPECT_EQ(choice->settings, c.settings) << c.method;
    EXPECT_EQ(choice->keyword, *keywordOf(c.method));
    EXPECT_EQ(choice->rows, rows);
  }
  // Checked once after all eight cases, so no case may have left a message behind.
  EXPECT_TRUE(messages().empty());
}

// Every case starts from a valid Morris choice on row 1 under unflooded conditions and spoils
// exactly one thing. CreateSamplesAndRun must then fail with one message starting as given, start
// no process and write no sample parameter file.
TEST_F(SampleStep, RefusedChoicesEndWithTheirMessageAndWriteNothing) {
  const struct {
    const char* label;
    std::function<void(SampleStep&)> set;
    const char* message;  // its beginning
  } cases[] = {
      {"flooded", [](SampleStep& t) { t.form.cmbFlooded.setText("Flooded"); },
       "This version of QELM is able to perform sensitivity analysis only under unflooded conditions\rTo run it, "
       "choose \"Unflooded\" as the Irrigation strategy on the Management tab."},
      {"nothing checked", [](SampleStep& t) { t.w.chkSAused(0).setValue(0); }, kWrongInputs},
      {"uniform", [](SampleStep& t) { t.w.cmbSensitivityGrowth(0).setText("uniform"); },
       "Only normal distributions are allowed in this version of QELM"},
      {"mean not a number", [](SampleStep& t) { t.w.txtSensitivityMean(0).setText("3a"); },
       "There is something wrong with your inputs\rRadiation use efficiency (g/MJ), mean: \"3a\" is not a number"},
      {"mean beyond the range of a number", [](SampleStep& t) { t.w.txtSensitivityMean(0).setText("3e400"); },
       "There is something wrong with your inputs\rRadiation use efficiency (g/MJ), mean: \"3e400\" is beyond the "
       "range a value can hold (from -1.8E+308 to 1.8E+308)"},
      {"method", [](SampleStep& t) { t.w.cmbSensitivityMethod.setText("Latin"); },
       "Only Morris, Sobol, FAST, Latin hypercube, Quasi-Random LpTau, and Random methods are allowed"},
      {"levels", [](SampleStep& t) { t.w.cmbSensitivityLevelsMorris.setText(""); },
       "There is something wrong with your inputs\r# of levels: \"\" is not a whole number"},
      {"sobol without computation", [](SampleStep& t) { t.choose({1}, "Sobol method"); }, kWrongInputs},
      {"sobol order",
       [](SampleStep& t) {
         // A custom Sobol choice whose order is typed rather than picked, so the order text is not
         // one the combo offers.
         t.choose({1}, "Sobol method");
         pickText(t.w.cmbMethodComputation, "custom");
         t.w.cmbOrder.setText("fourth");
         pickText(t.w.cmbGeneratorSobol, "32");
       },
       "You have specified an invalid stringa in the <Order of infices calc.> combo box"},
      {"sobol executions not of the list",
       [](SampleStep& t) {
         // "100" is typed, not picked, so it is not one of the generator values the combo lists.
         t.choose({1}, "Sobol method");
         pickText(t.w.cmbMethodComputation, "total");
         t.w.cmbGeneratorSobol.setText("100");
       },
       "There is something wrong with your inputs\rExecutions generator: 100 is not one of"},
      {"development tab", [](SampleStep& t) { t.w.SSTab4.setTab(kTabDevelopment); },
       "Sensitivity analysis for development parameters to be implemented"},
      {"sterility tab", [](SampleStep& t) { t.w.SSTab4.setTab(kTabSterility); },
       "Sensitivity analysis for sterility parameters to be implemented"},
  };
  // Each case closes the window and rebuilds its choice, so one case's spoiled control cannot
  // carry into the next.
  for (const auto& c : cases) {
    w.closeByUser();
    // Reset every time because the flooded case changes the main form, which closing the set-up
    // window does not touch.
    form.cmbFlooded.setText("Unflooded");
    morris({1});
    doubles.dialogs.messages.clear();
    c.set(*this);
    // Refusals happen before the driver is called, which the empty process list below confirms.
    EXPECT_FALSE(commands.CreateSamplesAndRun()) << c.label;
    ASSERT_EQ(messages().size(), 1u) << c.label;
    EXPECT_TRUE(lastMessage().starts_with(c.message)) << c.label << ": " << lastMessage();
    EXPECT_TRUE(processes.calls.empty()) << c.label;
    EXPECT_FALSE(fs::exists(workFile(files::kSampleParameters))) << c.label;
  }
}

// The whole path with two factors: one driver call generates the sample, the runs write the
// outputs, and Analyse makes a second call whose indices fill the results window.
TEST_F(SampleStep, SampleAndRunsThroughTheDriverWithFewerFactors) {
  morris({3, 10});
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  EXPECT_EQ(lastMessage(), "All the simulations run");
  EXPECT_EQ(doubles.dialogs.messages.back().title, "QELM Sensitivity Analysis");
  ASSERT_EQ(processes.calls.size(), 1u);
  // Mode "1" generates the sample. The parameter file is passed as its whole path.
  EXPECT_EQ(processes.calls[0].program, driverProgram());
  EXPECT_EQ(processes.calls[0].arguments,
            (std::vector<std::string>{"1", workFile(files::kSampleParameters).generic_string()}));
  // Lines of the parameter file: the factor count, one line per varied row (its name, distribution
  // and numbers), the method keyword, the Morris settings and the sample path.
  EXPECT_EQ(fileLines(workFile(files::kSampleParameters)),
            (std::vector<std::string>{" 2", "par3 normal 12 0.6 0.01 0.99", "par10 normal 700 80 0.01 0.99", "morris",
                                      "12345 4 4", workFile(files::kSample).generic_string()}));
  EXPECT_EQ(fileLines(workFile(files::kSampleBatch)),
            (std::vector<std::string>{batchLine(driverProgram(), 1, workFile(files::kSampleParameters))}));
  // (2 + 1) x 4 runs, one output each.
  const auto outputs = fileLines(workFile(files::kModelOutputs));
  // Twelve runs after four header lines give 16 lines. The fourth line holds the run count,
  // written with a leading space.
  ASSERT_EQ(outputs.size(), 16u);
  EXPECT_EQ(outputs[3], " 12");
  const auto analysis = fileLines(workFile(files::kAnalysisParameters));
  // The analysis parameters repeat the sample, method and settings, then "2 1" with the factor
  // count first, then the outputs file and the indices file to write.
  EXPECT_EQ(analysis, (std::vector<std::string>{workFile(files::kSample).generic_string(), "morris", "12345 4 4", "2 1",
                                                workFile(files::kModelOutputs).generic_string(),
                                                workFile(files::kIndices).generic_string()}));
  // At least, not exactly, 12: events are yielded once per run and may be yielded more often while
  // the driver is waited on.
  EXPECT_GE(doubles.events.yields, 12);  // once a run, and while the driver works

  // The second step calls the driver with mode "2" on the analysis parameter file.
  ASSERT_TRUE(commands.Analyse()) << lastMessage();
  EXPECT_EQ(lastMessage(), "Sensitivity Analysis carried out regularly");
  EXPECT_EQ(doubles.dialogs.messages.back().title, "QELM - SA");
  EXPECT_EQ(processes.calls.back().arguments,
            (std::vector<std::string>{"2", workFile(files::kAnalysisParameters).generic_string()}));
  const frmSAchart& r = commands.results();
  EXPECT_TRUE(r.visible());
  // Rows named after the parameters that varied, in their order.
  EXPECT_EQ(r.sprSAindices.text(1, 2), "Base T for biomass accumulation (°C)");
  EXPECT_EQ(r.sprSAindices.text(1, 3), "Leaf life (°C-days)");
  EXPECT_EQ(r.sprSAindices.text(1, 4), "");
  EXPECT_EQ(r.sprSAindices.text(2, 1), "mu");
  // One bar column per varied factor.
  EXPECT_EQ(r.ChartBar.columnCount(), 2);
}

// A distribution of the user's own that reaches leaf areas below 0: the
// sample keeps it as typed, the runs stop at its first such row with the run,
// the parameter and the value, and no index can be computed afterwards.
TEST_F(SampleStep, AUserDistributionReachingAnUnusableValueStopsAndComputesNoIndex) {
  // Random sampling of rows 1 and 6. Row 6 (leaf area at emergence) gets mean 0.002 against a
  // spread of 0.005, so some of the 60 draws fall at or below 0.
  choose({1, 6}, "Random");
  w.txtRndSeedRandom.setText("12345");
  w.txtExecutionsRandom.setText("60");
  w.txtSensitivityMean(5).setText("0.002");
  EXPECT_FALSE(commands.CreateSamplesAndRun());
  // The mean reaches the parameter file as typed; the set-up does not refuse a distribution that
  // crosses 0.
  EXPECT_EQ(fileLines(workFile(files::kSampleParameters)).at(2), "par6 normal 0.002 0.005 0.01 0.99");
  std::string error;
  // The sample itself was generated. The test finds its first row whose second column is not above
  // 0, and expects the message to name that run counted from 1 and its value in single-precision
  // format.
  const auto sample = readSampleFile(workFile(files::kSample), error);
  ASSERT_TRUE(sample) << error;
  std::size_t run = 0;
  while (run < sample->values.size() && sample->values[run][1] > 0) ++run;
  ASSERT_LT(run, sample->values.size()) << "the sample reaches no leaf area below 0";
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(lastMessage(), "The simulations stopped in run " + std::to_string(run + 1) +
                               ":\rLAI at emergence (m2/m2) is " +
                               doubles.numbers.formatSingle(sample->values[run][1]) +
                               "; it must be greater than 0.\rNo sensitivity index is computed from this sample: "
                               "change the distribution of the parameter and create the samples again.");
  // A stopped run writes neither the outputs nor the analysis parameters, so nothing stale can be
  // analysed.
  EXPECT_FALSE(fs::exists(workFile(files::kModelOutputs)));
  EXPECT_FALSE(fs::exists(workFile(files::kAnalysisParameters)));

  // Analyse refuses for lack of runs. The single driver call is still the sample generation.
  EXPECT_FALSE(commands.Analyse());
  EXPECT_NE(lastMessage().find("Create samples and run the simulations first."), std::string::npos);
  EXPECT_EQ(processes.calls.size(), 1u);  // the sample's generation only
  EXPECT_FALSE(fs::exists(workFile(files::kIndices)));
  EXPECT_FALSE(commands.results().loaded());
}

// The driver exits with status 1 on 99 trajectories. An earlier sample file must survive byte for
// byte, and no set-aside copy of it may remain.
TEST_F(SampleStep, AFailingDriverIsReportedInItsOwnWordsAndTheEarlierSampleStays) {
  morris({1, 2});
  pickText(w.cmbSensitivityLevelsMorris, "4");
  w.cmbTrajectoriesMorris.setText("99");  // the toolbox refuses so many trajectories
  const std::string earlier = "0\n1\n2\n0\n3\t0.5\t\n";
  std::ofstream(workFile(files::kSample)) << earlier;
  EXPECT_FALSE(commands.CreateSamplesAndRun());
  ASSERT_EQ(messages().size(), 1u);
  // The message joins the step that failed, the driver's status and the telling line of the
  // driver's own output.
  EXPECT_TRUE(lastMessage().starts_with("The sample could not be generated.\rThe console driver ended with status 1."))
      << lastMessage();
  EXPECT_NE(lastMessage().find("PELMUX-"), std::string::npos) << lastMessage();
  EXPECT_EQ(readText(workFile(files::kSample)), earlier);
  // Replacement leaves no ".previous" file behind, even when the driver fails.
  EXPECT_FALSE(fs::exists(workFile(files::kSample) += ".previous"));
  EXPECT_FALSE(fs::exists(workFile(files::kModelOutputs)));
  EXPECT_FALSE(commands.progress().loaded());
}

// After a good analysis, the outputs are removed so the next one fails in the driver. The marker
// put in the grid shows that a failure neither rewrites the indices file nor clears what is shown.
TEST_F(SampleStep, AFailedAnalysisLeavesTheEarlierIndicesAsTheyWere) {
  morris({1, 2});
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  ASSERT_TRUE(commands.Analyse()) << lastMessage();
  const std::string before = readText(workFile(files::kIndices));
  ASSERT_FALSE(before.empty());
  // The next analysis cannot read its model outputs.
  fs::remove(workFile(files::kModelOutputs));
  doubles.dialogs.messages.clear();
  commands.results().sprSAindices.setText(1, 2, "shown before");
  EXPECT_FALSE(commands.Analyse());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_TRUE(lastMessage().starts_with("The sensitivity analysis could not be carried out.")) << lastMessage();
  EXPECT_NE(lastMessage().find("PELMUX-"), std::string::npos) << lastMessage();
  EXPECT_EQ(readText(workFile(files::kIndices)), before);
  EXPECT_EQ(commands.results().sprSAindices.text(1, 2), "shown before");
}

// The four working files of an analysis, whoever writes them (the driver
// the sample and the indices, the sample runs the outputs and the analysis
// parameters), are replaced the one way every file is: a file's permissions
// stay, a link stays and the file it names is replaced, a FIFO is refused by
// name and never waited on, a file its user may not write is not replaced,
// and a user's own file beside them is not touched.
class WorkingFiles : public SampleStep {
 public:
  // The four files both steps replace. The fixture tests each of them under every condition.
  const std::vector<const char*> names{files::kSample, files::kIndices, files::kModelOutputs,
                                       files::kAnalysisParameters};
  // Short-circuits: Analyse runs only when the samples and runs succeeded.
  bool bothSteps() { return commands.CreateSamplesAndRun() && commands.Analyse(); }
};

// First pass with plain files at mode 0600. Second pass with the working names as symlinks to
// files in "elsewhere". Each time, both steps must leave the link, the target's 0600 bits and new
// content.
TEST_F(WorkingFiles, APermissionsFileKeepsItsBitsAndALinkStaysALink) {
  morris({1, 2});
  fs::create_directory(folder / "elsewhere");
  for (const bool linked : {false, true}) {
    for (const char* name : names) {
      const fs::path file = linked ? folder / "elsewhere" / name : workFile(name);
      std::ofstream(file) << "old";
      fs::permissions(file, fs::perms(0600));
      // create_symlink(target, link) makes the working-folder name the link and the file in
      // "elsewhere" its target.
      if (linked) fs::create_symlink(file, workFile(name));
    }
    ASSERT_TRUE(bothSteps()) << lastMessage();
    for (const char* name : names) {
      const fs::path reached = linked ? folder / "elsewhere" / name : workFile(name);
      EXPECT_EQ(fs::is_symlink(workFile(name)), linked) << name;
      EXPECT_EQ(fs::status(reached).permissions() & fs::perms::all, fs::perms(0600)) << name;
      EXPECT_NE(readText(reached), "old") << name;
    }
    // In the second pass this removes only the links. The targets stay in "elsewhere".
    for (const char* name : names) fs::remove(workFile(name));
  }
  // No temporary ".part" file may be left in the folder after either pass.
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
}

TEST_F(WorkingFiles, AUsersOwnFilesBesideThemAreKept) {
  morris({1, 2});
  // Files the user named like set-aside copies must survive two full rounds unchanged.
  for (const char* name : {files::kSample, files::kIndices}) std::ofstream(workFile(name) += ".previous") << "mine";
  ASSERT_TRUE(bothSteps()) << lastMessage();
  ASSERT_TRUE(bothSteps()) << lastMessage();
  for (const char* name : {files::kSample, files::kIndices})
    EXPECT_EQ(readText(workFile(name) += ".previous"), "mine") << name;
}

// One name at a time is a FIFO and the others are absent. Opening a FIFO for writing with no
// reader blocks, so a step that opened it would hang the test instead of failing with the name.
TEST_F(WorkingFiles, AFifoIsRefusedByNameAndStaysAFifo) {
  morris({1, 2});
  for (const char* name : names) {
    for (const char* earlier : names) fs::remove(workFile(earlier));
    ASSERT_EQ(::mkfifo(workFile(name).c_str(), 0600), 0) << name;
    doubles.dialogs.messages.clear();
    EXPECT_FALSE(bothSteps()) << name;
    EXPECT_NE(lastMessage().find(name), std::string::npos) << name << ": " << lastMessage();
    EXPECT_EQ(fs::status(workFile(name)).type(), fs::file_type::fifo) << name;
    fs::remove(workFile(name));
  }
}

// A 0444 file holding other content must stay as it is. The steps run without privileges because a
// privileged user could write the file despite its bits.
TEST_F(WorkingFiles, AFileItsUserMayNotWriteIsNotReplaced) {
  morris({1, 2});
  for (const char* name : names) {
    ASSERT_TRUE(bothSteps()) << lastMessage();
    std::ofstream(workFile(name), std::ios::trunc) << "read only";
    fs::permissions(workFile(name), fs::perms(0444));
    qelm::platform::testing::HandOver(folder);
    EXPECT_TRUE(qelm::platform::testing::RunWithoutPrivileges([&] {
      return !bothSteps() && lastMessage().find(name) != std::string::npos;
    })) << name;
    EXPECT_EQ(readText(workFile(name)), "read only") << name;
    EXPECT_EQ(fs::status(workFile(name)).permissions() & fs::perms::all, fs::perms(0444)) << name;
    fs::remove(workFile(name));
  }
}

// With nothing created, Analyse fails before any driver call.
TEST_F(SampleStep, AnalysisBeforeAnyRunsSaysWhatIsMissing) {
  EXPECT_FALSE(commands.Analyse());
  EXPECT_NE(lastMessage().find("Create samples and run the simulations first."), std::string::npos);
  EXPECT_TRUE(processes.calls.empty());
}

// A ready sample file chosen through the toolbar. Its header gives 3 rows of 11 columns, and its
// first column rises 3, 3.1, 3.2. It is simulated without the driver and written into the analysis
// parameters as chosen.
TEST_F(SampleStep, AChosenSampleFileIsSimulatedWithoutTheDriver) {
  // No rows are chosen first; select-all then checks every row, matching the file's 11 columns.
  morris({});
  w.cmdSAselectAll.click();
  const fs::path sam = folder / "ready sample.sam";
  {
    std::ofstream out(sam);
    out << "1\n3\n11\n0\n";
    for (int r = 0; r < 3; ++r) out << 3 + r * 0.1 << "\t0.5\t12\t28\t42\t0.01\t27\t18\t0.7\t700\t100\t\n";
  }
  doubles.dialogs.chooseFile(sam.string());
  w.Toolbar1.clickButton("cmdSAopen");
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  EXPECT_TRUE(processes.calls.empty());
  EXPECT_FALSE(fs::exists(workFile(files::kSampleParameters)));
  EXPECT_EQ(fileLines(workFile(files::kAnalysisParameters)).front(), sam.generic_string());
  const auto outputs = fileLines(workFile(files::kModelOutputs));
  // Four header lines plus three runs. The fifth and seventh lines are the first and last runs.
  ASSERT_EQ(outputs.size(), 7u);
  // A larger efficiency, a larger biomass.
  EXPECT_LT(*parseClassic(outputs[4]), *parseClassic(outputs[6]));
}

// The sixth line of the analysis parameters is changed to name a user's file as the result.
// Analyse must refuse before calling the driver and leave that file untouched.
TEST_F(SampleStep, AnAnalysisParameterFileNamingAnotherFileLosesNothing) {
  morris({1, 2});
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  // A damaged or foreign parameter file naming another file as the result.
  const fs::path precious = folder / "precious.txt";
  std::ofstream(precious) << "the user's own";
  auto lines = fileLines(workFile(files::kAnalysisParameters));
  ASSERT_EQ(lines.size(), 6u);
  lines[5] = precious.generic_string();
  std::string error;
  ASSERT_TRUE(writeLines(workFile(files::kAnalysisParameters), lines, error)) << error;
  // Call count kept so the refusal is shown to start no new driver.
  const std::size_t driverCalls = processes.calls.size();
  EXPECT_FALSE(commands.Analyse());
  EXPECT_TRUE(lastMessage().starts_with("qelmSA_2.txt, line 6: the indices would go to \"" + precious.generic_string() +
                                        "\"; only " + workFile(files::kIndices).generic_string() + " may be replaced."))
      << lastMessage();
  EXPECT_EQ(processes.calls.size(), driverCalls);
  EXPECT_EQ(readText(precious), "the user's own");
  EXPECT_FALSE(commands.results().visible());
}

// A driver that never ends: the progress window says what goes on and its
// Cancel ends the driver; what the user had stays as it was.
TEST_F(SampleStep, CancelEndsADriverThatNeverEndsAndLeavesThePreviousResults) {
  morris({1, 2});
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  ASSERT_TRUE(commands.Analyse()) << lastMessage();
  const std::string indices = readText(workFile(files::kIndices));
  const std::string sample = readText(workFile(files::kSample));
  const std::string shown = commands.results().sprSAindices.text(2, 2);

  processes.substitute = folder / "hanging driver";
  // A shell loop that never ends, made executable for its owner so the process service can start
  // it.
  std::ofstream(processes.substitute) << "#!/bin/sh\nwhile :; do sleep 0.05; done\n";
  fs::permissions(processes.substitute, fs::perms::owner_all);
  frmRitardo& progress = commands.progress();
  int asked = 0;
  std::string said;
  processes.whileWaiting = [&] {
    // Cancels on the third wait rather than the first, once the progress window is showing and has
    // its caption set.
    if (++asked == 3) {
      said = progress.Label4.caption();
      EXPECT_TRUE(progress.visible());
      progress.cmdCancel.click();
    }
  };
  doubles.dialogs.messages.clear();
  EXPECT_FALSE(commands.Analyse());
  EXPECT_EQ(said, "The console driver is computing the sensitivity indices.");
  EXPECT_EQ(lastMessage(), "The sensitivity analysis was cancelled; the previous results are as they were.");
  EXPECT_EQ(readText(workFile(files::kIndices)), indices);
  EXPECT_EQ(commands.results().sprSAindices.text(2, 2), shown);
  EXPECT_FALSE(progress.loaded());

  // Reset so the same hook cancels the sample generation too, whose caption is checked next.
  asked = 0;
  EXPECT_FALSE(commands.CreateSamplesAndRun());
  EXPECT_EQ(said, "The console driver is generating the sample.");
  EXPECT_EQ(lastMessage(), "The sample generation was cancelled; no simulation was run.");
  EXPECT_EQ(readText(workFile(files::kSample)), sample);
}

// The substitute prints a line, then kills itself with SIGSEGV. The failure must be reported as a
// crash with signal 11, include the printed line, and not read as a failed start.
TEST_F(SampleStep, ACrashedDriverIsReportedAsACrashWithItsSignal) {
  morris({1, 2});
  processes.substitute = folder / "crashing driver";
  std::ofstream(processes.substitute) << "#!/bin/sh\necho reading the parameters\nkill -SEGV $$\n";
  fs::permissions(processes.substitute, fs::perms::owner_all);
  EXPECT_FALSE(commands.CreateSamplesAndRun());
  EXPECT_TRUE(lastMessage().starts_with("The sample could not be generated.\rThe console driver crashed (signal 11"))
      << lastMessage();
  EXPECT_NE(lastMessage().find("reading the parameters"), std::string::npos) << lastMessage();
  EXPECT_EQ(lastMessage().find("could not be started"), std::string::npos) << lastMessage();
}

// Two factors give 12 runs. The hook cancels when the progress count shows 4, and no outputs or
// analysis parameters may be written.
TEST_F(SampleStep, CancelStopsTheSampleRunsAndWritesNoOutputs) {
  morris({1, 2});
  // The runs let the window answer before each run: the user cancels when
  // four are done.
  doubles.events.onYield = [&] {
    if (commands.progress().Label3.caption() == "4") commands.progress().cmdCancel.click();
  };
  EXPECT_FALSE(commands.CreateSamplesAndRun());
  EXPECT_EQ(lastMessage(), "The simulations were cancelled after 4 of 12 runs; no outputs were written.");
  EXPECT_FALSE(fs::exists(workFile(files::kModelOutputs)));
  EXPECT_FALSE(fs::exists(workFile(files::kAnalysisParameters)));
}

// The working folder is given relative to the current directory. Every path handed to the driver,
// and every line with a slash in the analysis parameters, must be absolute.
TEST_F(SampleStep, ARelativeWorkingFolderReachesTheDriverAsWholePaths) {
  // The driver starts in the working folder: a path relative to this
  // program's folder would mean another file there.
  const fs::path relative = fs::relative(folder, fs::current_path());
  ASSERT_TRUE(relative.is_relative());
  const ScopedWorkdir workdir(relative);
  morris({1, 2});
  ASSERT_TRUE(commands.CreateSamplesAndRun()) << lastMessage();
  ASSERT_EQ(processes.calls.size(), 1u);
  EXPECT_TRUE(fs::path(processes.calls[0].arguments[1]).is_absolute()) << processes.calls[0].arguments[1];
  for (const std::string& line : fileLines(folder / files::kAnalysisParameters)) {
    if (line.find('/') == std::string::npos) continue;
    EXPECT_TRUE(fs::path(line).is_absolute()) << line;
  }
  ASSERT_TRUE(commands.Analyse()) << lastMessage();
  EXPECT_EQ(commands.results().sprSAindices.text(1, 2), "Radiation use efficiency (g/MJ)");
}

// ScopedWorkdir must put the variable back as it found it, unset when it was unset. The test
// restores the caller's own value at the end.
TEST(SaWorkdir, AVariableThatWasUnsetIsPutBackUnset) {
  const char* before = std::getenv("QELM_WORKDIR");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  unsetenv("QELM_WORKDIR");
  { const ScopedWorkdir workdir("somewhere"); }
  EXPECT_EQ(std::getenv("QELM_WORKDIR"), nullptr);
  setenv("QELM_WORKDIR", "earlier", 1);
  { const ScopedWorkdir workdir("somewhere"); }
  EXPECT_STREQ(std::getenv("QELM_WORKDIR"), "earlier");
  if (saved)
    setenv("QELM_WORKDIR", saved->c_str(), 1);
  else
    unsetenv("QELM_WORKDIR");
}

// With status 0 but no expected file written, the run fails, naming the file, and keeps the stale
// one. A user's ".previous" file is neither taken for the result nor removed. Status 1 and -1 give
// their own failures. A missing program is reported before any process call, hence four calls.
TEST(DriverCall, StatusAndTheExpectedFileDecide) {
  qelm::platform::scripted::ScriptedServices doubles;
  auto services = doubles.services();
  const fs::path work = qelm::platform::workingFolder();
  const fs::path expected = work / "expected.txt";
  std::ofstream(expected) << "stale";
  doubles.processes.status = 0;
  DriverOutcome o = RunDriver(services, driverProgram(), 2, work / "p.txt", expected, work / "log.txt");
  EXPECT_FALSE(o.succeeded);
  EXPECT_NE(o.failure.find("did not write " + expected.string()), std::string::npos) << o.failure;
  EXPECT_EQ(readText(expected), "stale");  // the earlier file stays
  // A user's own file beside it, named as a file set aside would be, is
  // the user's: neither taken for the result nor removed.
  fs::rename(expected, fs::path(expected).concat(".previous"));
  o = RunDriver(services, driverProgram(), 2, work / "p.txt", expected, work / "log.txt");
  EXPECT_FALSE(o.succeeded);
  EXPECT_FALSE(fs::exists(expected));
  EXPECT_EQ(readText(fs::path(expected).concat(".previous")), "stale");
  doubles.processes.status = 1;
  o = RunDriver(services, driverProgram(), 2, work / "p.txt", expected, work / "log.txt");
  EXPECT_EQ(o.failure, "The console driver ended with status 1.");
  doubles.processes.status = -1;
  o = RunDriver(services, driverProgram(), 2, work / "p.txt", expected, work / "log.txt");
  EXPECT_NE(o.failure.find("could not be started"), std::string::npos);
  o = RunDriver(services, work / "no driver", 2, work / "p.txt", expected, work / "log.txt");
  EXPECT_NE(o.failure.find("was not found"), std::string::npos);
  EXPECT_EQ(doubles.processes.calls.size(), 4u);
  // The busy cursor must be cleared after every outcome, including failures.
  EXPECT_FALSE(doubles.cursor.busy());
}

// When the output has a line bearing the driver's coded prefix, only that line is kept. Without
// one, both lines are kept joined by "\r" and the trailing newline is dropped.
TEST(DriverCall, ComplaintKeepsTheTellingLines) {
  EXPECT_EQ(DriverComplaint("prima di creare control 1 f\nrow read: x\ncontrol creato\ncreazione fattori\n11\n"
                            "PELMUX-3011: The sample generated is too big\nerror creating sample\nfine\n"),
            "PELMUX-3011: The sample generated is too big");
  EXPECT_EQ(DriverComplaint("control creato\nerror creating sample\n"), "control creato\rerror creating sample");
}

}  // namespace
