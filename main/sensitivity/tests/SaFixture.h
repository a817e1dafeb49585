#pragma once
// A loaded main window holding the example season (unflooded), the
// sensitivity commands on it, scripted dialogs and windows, and a process
// starter that runs the real console driver and records its calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/sensitivity/SaFiles.h"
#include "main/sensitivity/SensitivityCommands.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/services/SystemServices.h"
#include "platform/testing/ScriptedServices.h"

namespace qelm::sensitivity::testing {

class RecordingRealStarter : public platform::ProcessStarter {
 public:
  struct Call {
    std::filesystem::path program;
    std::vector<std::string> arguments;
  };
  std::vector<Call> calls;
  int run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& workingFolder = {}) override {
    calls.push_back({program, arguments});
    return real_.run(program, arguments, workingFolder);
  }
  int runCapturing(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder, const std::filesystem::path& outputFile) override {
    calls.push_back({program, arguments});
    return real_.runCapturing(program, arguments, workingFolder, outputFile);
  }
  // The program run in place of the one asked for (a driver that never
  // ends, or one that crashes), with the same arguments; none: the real one.
  std::filesystem::path substitute;
  // Called each time the waiting step is asked whether to wait on, before it
  // answers: what the user does meanwhile.
  std::function<void()> whileWaiting;
  platform::ProcessOutcome runWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                      const std::filesystem::path& workingFolder,
                                      const std::filesystem::path& outputFile,
                                      const std::function<bool()>& keepWaiting) override {
    calls.push_back({program, arguments});
    return real_.runWatched(substitute.empty() ? program : substitute, arguments, workingFolder, outputFile, [&] {
      if (whileWaiting) whileWaiting();
      return !keepWaiting || keepWaiting();
    });
  }

 private:
  platform::PosixProcessStarter real_;
};

// Sets QELM_WORKDIR for its lifetime and then puts back what was there: the
// earlier value, or no variable at all when there was none (an empty value
// would stand for a working folder of its own, the current one).
class ScopedWorkdir {
 public:
  explicit ScopedWorkdir(const std::filesystem::path& folder) {
    if (const char* base = std::getenv("QELM_WORKDIR")) previous_ = base;
    setenv("QELM_WORKDIR", folder.c_str(), 1);
  }
  ~ScopedWorkdir() {
    if (previous_)
      setenv("QELM_WORKDIR", previous_->c_str(), 1);
    else
      unsetenv("QELM_WORKDIR");
  }
  ScopedWorkdir(const ScopedWorkdir&) = delete;
  ScopedWorkdir& operator=(const ScopedWorkdir&) = delete;

 private:
  std::optional<std::string> previous_;
};

class SaTest : public ::testing::Test {
 public:  // the table-driven tests reach the fixture from their cases
  SaTest() {
    // A fresh working folder per test, its path holding a blank.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    const char* base = std::getenv("QELM_WORKDIR");
    folder = std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().string()) / "sa runs" /
             name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    workdir_ = std::make_unique<ScopedWorkdir>(folder);
    form.load();
    window::FillExampleWindow(form);
    form.cmbFlooded.setText("Unflooded");
  }

  std::vector<std::string> messages() const { return doubles.dialogs.messageTexts(); }
  std::string lastMessage() const {
    return doubles.dialogs.messages.empty() ? "" : doubles.dialogs.messages.back().text;
  }

  // Checks the rows, chooses the method from the list and opens its frame.
  void choose(const std::vector<int>& rows, const std::string& methodText) {
    commands.SA();
    frmSAparamDistrib& w = commands.setup();
    for (int r : rows) w.chkSAused(r - 1).setValue(1);
    for (int i = 0; i < w.cmbSensitivityMethod.listCount(); ++i)
      if (w.cmbSensitivityMethod.items()[static_cast<std::size_t>(i)] == methodText) w.cmbSensitivityMethod.pick(i);
  }
  static void pickText(platform::ComboBox& combo, const std::string& text) {
    for (int i = 0; i < combo.listCount(); ++i)
      if (combo.items()[static_cast<std::size_t>(i)] == text) return combo.pick(i);
    combo.setText(text);
  }
  static std::vector<int> allRows() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; }

  std::filesystem::path folder;
  platform::scripted::ScriptedServices doubles;
  RecordingRealStarter processes;
  platform::Services services{doubles.dialogs, doubles.cursor,  doubles.help, doubles.events,
                              doubles.random,  doubles.numbers, processes,    doubles.windows};
  window::frmMain form{services};
  std::unique_ptr<window::RunState> owned = std::make_unique<window::RunState>();
  SensitivityCommands commands{form, *owned};

 private:
  std::unique_ptr<ScopedWorkdir> workdir_;
};

}  // namespace qelm::sensitivity::testing
