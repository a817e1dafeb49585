#include "main/window/batch/Batch.h"

#include <ostream>

#include "main/window/batch/ConsoleServices.h"
#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/Simulation.h"
#include "platform/grid/GridWorkbook.h"

namespace qelm::window {

using namespace qelm::platform;

struct BatchSession::Impl {
  Impl(std::ostream& messages, char decimalSeparator)
      : console(messages, decimalSeparator), services(console.services()), form(services) {
    form.load();
  }
  ConsoleServices console;
  platform::Services services;
  frmMain form;
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
};

BatchSession::BatchSession(std::ostream& messages, char decimalSeparator)
    : impl_(std::make_unique<Impl>(messages, decimalSeparator)) {}
BatchSession::~BatchSession() = default;

frmMain& BatchSession::form() { return impl_->form; }
RunState& BatchSession::state() { return *impl_->state; }

BatchStatus BatchSession::Run(const std::filesystem::path& config, const std::filesystem::path& report) {
  frmMain& f = impl_->form;
  if (!OpenSimConfigFile(f, config)) return kBatchStopped;
  // Every report variable, and the report written here rather than asked for.
  f.SelectAllOutputVariables();
  f.optReportNever.setValue(true);
  if (!RunSimulation(f, *impl_->state)) return kBatchStopped;
  std::string error;
  if (!platform::exportGridToWorkbook(f.sprOutputNotVisible, report.string(), "QELM", error)) {
    impl_->console.dialogs.message({"File could not be saved." + std::string(1, platform::kLineBreak) + error,
                                    MsgButtons::OK, MsgIcon::Exclamation});
    return kBatchReportFailed;
  }
  return kBatchDone;
}

int RunBatch(const std::filesystem::path& config, const std::filesystem::path& report, std::ostream& out,
             std::ostream& err, char decimalSeparator) {
  BatchSession session(err, decimalSeparator);
  const BatchStatus status = session.Run(config, report);
  if (status == kBatchDone) {
    PrintBatchSummary(out, session.state(), report);
  }
  return status;
}

void PrintBatchSummary(std::ostream& out, const RunState& state, const std::filesystem::path& report) {
  out << "Simulated days " << state.InitialDate << " to " << state.FinalDate << "; report written to "
      << report.string() << '\n';
}

}  // namespace qelm::window
