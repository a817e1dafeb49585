#include "main/window/batch/Batch.h"

#include <cctype>
#include <ostream>

#include "main/window/batch/ConsoleServices.h"
#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/Simulation.h"
#include "platform/chart/ChartPicture.h"
#include "platform/grid/GridWorkbook.h"
#include "platform/textfile/WholeFileReplacement.h"

namespace qelm::window {

using namespace qelm::platform;

namespace {

namespace fs = std::filesystem;

// A name as a writer reaches it: absolute, through its links (one that
// names no file yet too: the writer creates that file), resolved as far as
// it exists.
fs::path Resolved(const fs::path& file) {
  std::error_code ec;
  fs::path whole = fs::absolute(platform::linkedFile(file), ec);
  if (ec) whole = platform::linkedFile(file);
  fs::path real = fs::weakly_canonical(whole, ec);
  return ec ? whole.lexically_normal() : real;
}

// Whether two names reach one file: when both exist, the same file however
// reached (links, hard links); else the same resolved name.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec) && !ec;
  return Resolved(a) == Resolved(b);
}

bool EndsInXlsx(const fs::path& file) {
  std::string name = file.filename().string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.size() > 5 && name.ends_with(".xlsx");
}

}  // namespace

std::optional<std::string> BatchOutputsProblem(const fs::path& config, const fs::path& report, const fs::path& chart) {
  const std::string r = report.string(), c = chart.string();
  if (!EndsInXlsx(report)) return "The report is written as an .xlsx workbook: " + r + " does not end in .xlsx.";
  if (std::string why = chart.empty() ? "" : platform::pictureNameProblem(chart); !why.empty()) return why;
  if (SameFile(report, config))
    return "The report " + r + " would replace the configuration " + config.string() + " being run.";
  if (chart.empty()) return std::nullopt;
  if (SameFile(chart, config))
    return "The chart picture " + c + " would replace the configuration " + config.string() + " being run.";
  if (SameFile(chart, report)) return "The chart picture " + c + " would replace the report " + r + ".";
  return std::nullopt;
}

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

BatchStatus BatchSession::Run(const std::filesystem::path& config, const std::filesystem::path& report,
                              const std::filesystem::path& chart) {
  if (auto problem = BatchOutputsProblem(config, report, chart)) {
    impl_->console.dialogs.show(*problem);
    return kBatchRefused;
  }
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
