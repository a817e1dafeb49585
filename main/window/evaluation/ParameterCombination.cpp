#include "main/window/evaluation/ParameterCombination.h"

#include <fstream>
#include <system_error>

#include "main/window/Utilities.h"
#include "main/window/frmMain.h"
#include "main/window/readers/FieldNumbers.h"
#include "platform/services/Paths.h"
#include "platform/textfile/SequentialFile.h"

namespace qelm::calibration {

namespace {

constexpr int kSterilityLine = 23;  // the check box's line, from 1

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The file's lines without their line ends (LF or CR LF).
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (in.bad()) return std::nullopt;
  return lines;
}

}  // namespace

std::filesystem::path CombinationFolder() { return platform::workingFolder() / "Combination of crop paramters"; }

std::filesystem::path CombinationFile(int number) { return CombinationFolder() / (std::to_string(number) + ".crp"); }

std::vector<std::string> CombinationLines(const window::frmMain& f) {
  return {f.txtTbase.text(),
          f.txtTcutoff.text(),
          f.txtTSUMEM.text(),
          f.txtDLC.text(),
          f.txtDLO.text(),
          f.cmbIDSL.text(),
          f.txtTbaseAE.text(),
          f.txtTcutoffAE.text(),
          f.txtTSUM1.text(),
          f.txtTSUM2.text(),
          f.txtDVSEND.text(),
          f.txtRUE.text(),
          f.txtK.text(),
          f.txtTb.text(),
          f.txtTopt.text(),
          f.txtTmax.text(),
          f.txtLAIemergence.text(),
          f.txtSLA0.text(),
          f.txtSLA035.text(),
          f.txtRipL0.text(),
          f.txtLeafDuration.text(),
          f.txtPanicleHeight.text(),
          " " + std::to_string(f.chkSterilityActive.value()) + " ",
          f.txtStSen.text(),
          f.txtStTempThreshold.text(),
          f.cmbSenDuration.text()};
}

std::optional<std::string> SaveParameterCombination(const window::frmMain& form, int number) {
  const auto folder = CombinationFolder();
  if (!window::MakeFolderIfMissing(folder)) return "The folder " + folder.string() + " could not be created.";
  const auto target = CombinationFile(number);
  // Written beside the target and renamed over it only when complete.
  const auto partial = std::filesystem::path(target.string() + ".partial");
  platform::SequentialWriter out(partial);
  if (!out.ok()) return "The file " + target.string() + " could not be written.";
  for (const auto& line : CombinationLines(form)) out.writeLine(line);
  std::error_code ec;
  if (!out.close()) {
    std::filesystem::remove(partial, ec);
    return "The file " + target.string() + " could not be written.";
  }
  std::filesystem::rename(partial, target, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    return "The file " + target.string() + " could not be written.";
  }
  return std::nullopt;
}

namespace {

// The lines of the file that a run reads as numbers, with the field's label
// (what a message calls it); the sterility inputs count only with the
// sterility module on, as in the run. The day-length lines are not read by
// the run.
struct NumberLine {
  int line;  // from 1
  platform::Label window::frmMain::*label;
  bool sterility = false;
};
constexpr NumberLine kNumberLines[] = {
    {1, &window::frmMain::lblTbase},
    {2, &window::frmMain::lblTcutoff},
    {3, &window::frmMain::lblTSUMEM},
    {7, &window::frmMain::lblTbaseAE},
    {8, &window::frmMain::lblTcutoffAE},
    {9, &window::frmMain::lblTSUM1},
    {10, &window::frmMain::lblTSUM2},
    {11, &window::frmMain::lblDVSEND},
    {12, &window::frmMain::lblRUE},
    {13, &window::frmMain::lblK},
    {14, &window::frmMain::lblTb},
    {15, &window::frmMain::lblTopt},
    {16, &window::frmMain::lblTmax},
    {17, &window::frmMain::lblLAIemergence},
    {18, &window::frmMain::lblSLA0},
    {19, &window::frmMain::lblSLA035},
    {20, &window::frmMain::lblRipL0},
    {21, &window::frmMain::lblLeafDuration},
    {22, &window::frmMain::lblPanicleHeight},
    {24, &window::frmMain::Label30, true},
    {25, &window::frmMain::Label31, true},
};

// Every problem of the values a run would read, one per line of the message.
std::vector<std::string> NumberProblems(window::frmMain& f, const std::vector<std::string>& lines, bool sterility) {
  std::vector<std::string> problems;
  window::readers::FieldNumbers numbers(f.services().numbers);
  for (const NumberLine& n : kNumberLines) {
    if (n.sterility && !sterility) continue;
    const std::string& text = lines[static_cast<std::size_t>(n.line - 1)];
    if (!numbers.single(text, (f.*n.label).caption()))
      problems.push_back("Line " + std::to_string(n.line) + ": " + numbers.lastProblem());
  }
  return problems;
}

}  // namespace

std::optional<std::string> LoadParameterCombination(window::frmMain& f, int number) {
  const auto file = CombinationFile(number);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "The file " + file.string() + " does not exist.";
  const auto lines = ReadLines(file);
  if (!lines) return "The file " + file.string() + " could not be read.";
  if (static_cast<int>(lines->size()) < kCombinationLines)
    return "The file " + file.string() + " holds " + std::to_string(lines->size()) + " values instead of " +
           std::to_string(kCombinationLines) + ".";
  const std::string state = Trimmed((*lines)[kSterilityLine - 1]);
  const auto value = platform::NumberFormat::classic().parseInteger(state);
  if (!value || *value < 0 || *value > 2 || state.find_first_not_of("0123456789") != std::string::npos)
    return "The file " + file.string() + " holds \"" + state + "\" for the sterility check box (0 or 1 expected).";
  // Every value is checked before the first is written: a combination comes
  // back whole or not at all.
  if (const auto problems = NumberProblems(f, *lines, *value != 0); !problems.empty()) {
    std::string text = "The file " + file.string() + " holds values that are not numbers:";
    for (const auto& p : problems) text += platform::kLineBreak + p;
    return text;
  }
  SetCombinationLines(f, *lines, *value);
  return std::nullopt;
}

void SetCombinationLines(window::frmMain& f, const std::vector<std::string>& l, int sterility) {
  f.txtTbase.setText(l[0]);
  f.txtTcutoff.setText(l[1]);
  f.txtTSUMEM.setText(l[2]);
  f.txtDLC.setText(l[3]);
  f.txtDLO.setText(l[4]);
  f.cmbIDSL.setText(l[5]);
  f.txtTbaseAE.setText(l[6]);
  f.txtTcutoffAE.setText(l[7]);
  f.txtTSUM1.setText(l[8]);
  f.txtTSUM2.setText(l[9]);
  f.txtDVSEND.setText(l[10]);
  f.txtRUE.setText(l[11]);
  f.txtK.setText(l[12]);
  f.txtTb.setText(l[13]);
  f.txtTopt.setText(l[14]);
  f.txtTmax.setText(l[15]);
  f.txtLAIemergence.setText(l[16]);
  f.txtSLA0.setText(l[17]);
  f.txtSLA035.setText(l[18]);
  f.txtRipL0.setText(l[19]);
  f.txtLeafDuration.setText(l[20]);
  f.txtPanicleHeight.setText(l[21]);
  f.chkSterilityActive.setValue(sterility);
  f.txtStSen.setText(l[23]);
  f.txtStTempThreshold.setText(l[24]);
  f.cmbSenDuration.setText(l[25]);
}

}  // namespace qelm::calibration
