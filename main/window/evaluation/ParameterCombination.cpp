#include "main/window/evaluation/ParameterCombination.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "main/window/Utilities.h"
#include "main/window/frmMain.h"
#include "main/window/readers/FieldNumbers.h"
#include "platform/services/Paths.h"
#include "platform/textfile/ByteOrderMark.h"
#include "platform/textfile/LineEnds.h"
#include "platform/textfile/SequentialFile.h"
#include "platform/textfile/Utf16.h"

namespace qelm::calibration {

namespace {

constexpr int kSterilityLine = 23;  // the check box's line, from 1

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The file's values: one a line, without its line end (LF or CR LF), but
// a line that begins with a double quote whose next double quote ends a
// line (its own or a later one) holds the text between the two, as the
// writer puts a value that a line of its own would not give back. A mark of
// UTF-8 that an editor put at the start of the file is skipped, and what
// follows the values of a combination is not taken.
std::vector<std::string> FileValues(std::string_view text) {
  text = platform::withoutByteOrderMark(text);
  std::vector<std::string> values;
  // Where the line end that follows `at` ends, if one begins there.
  const auto lineEndAt = [&](std::size_t at) -> std::optional<std::size_t> {
    if (at < text.size() && text[at] == '\r') ++at;
    if (at == text.size()) return at;
    if (text[at] == '\n') return at + 1;
    return std::nullopt;
  };
  for (std::size_t pos = 0; pos < text.size() && values.size() < std::size_t{kCombinationLines};) {
    if (text[pos] == '"') {
      const auto close = text.find('"', pos + 1);
      if (close != std::string_view::npos) {
        if (const auto next = lineEndAt(close + 1)) {
          values.emplace_back(text.substr(pos + 1, close - pos - 1));
          pos = *next;
          continue;
        }
      }
    }
    const auto end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    values.emplace_back(line);
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return values;
}

// The file's values; none when it cannot be read.
std::optional<std::vector<std::string>> ReadValues(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  // UTF-16 text and CR line ends read as the same text in UTF-8 with LF ends.
  return FileValues(platform::withLineFeedEnds(platform::withUtf16AsUtf8(std::move(text))));
}

using window::frmMain;

// The lines of the file in order (line n at n - 1): the Crop tab's text box,
// list or sterility check box that each holds; for a value a run reads as a
// number, the label a message names it by, and whether it counts only with
// the sterility module on, as in the run. The day-length lines and the two
// lists are not read as numbers: `caption` names them.
struct CombinationLine {
  platform::TextBox frmMain::*box = nullptr;
  platform::ComboBox frmMain::*list = nullptr;
  platform::CheckBox frmMain::*check = nullptr;
  platform::Label frmMain::*label = nullptr;
  bool sterility = false;
  platform::Label frmMain::*caption = nullptr;
};
constexpr CombinationLine kLines[] = {
    {.box = &frmMain::txtTbase, .label = &frmMain::lblTbase},
    {.box = &frmMain::txtTcutoff, .label = &frmMain::lblTcutoff},
    {.box = &frmMain::txtTSUMEM, .label = &frmMain::lblTSUMEM},
    {.box = &frmMain::txtDLC, .caption = &frmMain::lblDLC},
    {.box = &frmMain::txtDLO, .caption = &frmMain::lblDLO},
    {.list = &frmMain::cmbIDSL, .caption = &frmMain::lblIDSL},
    {.box = &frmMain::txtTbaseAE, .label = &frmMain::lblTbaseAE},
    {.box = &frmMain::txtTcutoffAE, .label = &frmMain::lblTcutoffAE},
    {.box = &frmMain::txtTSUM1, .label = &frmMain::lblTSUM1},
    {.box = &frmMain::txtTSUM2, .label = &frmMain::lblTSUM2},
    {.box = &frmMain::txtDVSEND, .label = &frmMain::lblDVSEND},
    {.box = &frmMain::txtRUE, .label = &frmMain::lblRUE},
    {.box = &frmMain::txtK, .label = &frmMain::lblK},
    {.box = &frmMain::txtTb, .label = &frmMain::lblTb},
    {.box = &frmMain::txtTopt, .label = &frmMain::lblTopt},
    {.box = &frmMain::txtTmax, .label = &frmMain::lblTmax},
    {.box = &frmMain::txtLAIemergence, .label = &frmMain::lblLAIemergence},
    {.box = &frmMain::txtSLA0, .label = &frmMain::lblSLA0},
    {.box = &frmMain::txtSLA035, .label = &frmMain::lblSLA035},
    {.box = &frmMain::txtRipL0, .label = &frmMain::lblRipL0},
    {.box = &frmMain::txtLeafDuration, .label = &frmMain::lblLeafDuration},
    {.box = &frmMain::txtPanicleHeight, .label = &frmMain::lblPanicleHeight},
    {.check = &frmMain::chkSterilityActive},
    {.box = &frmMain::txtStSen, .label = &frmMain::Label30, .sterility = true},
    {.box = &frmMain::txtStTempThreshold, .label = &frmMain::Label31, .sterility = true},
    {.list = &frmMain::cmbSenDuration, .caption = &frmMain::Label32},
};
static_assert(std::size(kLines) == kCombinationLines);
static_assert(kLines[kSterilityLine - 1].check == &frmMain::chkSterilityActive);

// A line as the file holds it: the text as it stands; the check box as a
// blank, its digit and a blank.
std::string LineText(const frmMain& f, const CombinationLine& line) {
  if (line.box) return (f.*line.box).text();
  if (line.list) return (f.*line.list).text();
  return " " + std::to_string((f.*line.check).value()) + " ";
}

}  // namespace

std::filesystem::path CombinationFolder() { return platform::workingFolder() / "Combination of crop paramters"; }

std::filesystem::path CombinationFile(int number) { return CombinationFolder() / (std::to_string(number) + ".crp"); }

std::vector<std::string> CombinationLines(const window::frmMain& f) {
  std::vector<std::string> lines;
  for (const CombinationLine& line : kLines) lines.push_back(LineText(f, line));
  return lines;
}

std::optional<std::string> SaveParameterCombination(const window::frmMain& form, int number) {
  // Every text goes to the file as the reader gives it back (in double
  // quotes where it holds a line break, a comma or blanks at its ends), and
  // the file is written only when each of them can be: a text that cannot
  // be kept is named, and nothing is written.
  std::vector<std::string> lines = CombinationLines(form);
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    if (kLines[i].check) continue;  // a blank, the digit and a blank, as always
    auto text = platform::fieldText(lines[i]);
    if (!text)
      return (form.*(kLines[i].label ? kLines[i].label : kLines[i].caption)).caption() +
             " cannot be kept in a combination file: it " + platform::fieldTextProblem(lines[i]) + " (\"" + lines[i] +
             "\").";
    lines[i] = std::move(*text);
  }
  const auto folder = CombinationFolder();
  if (!window::MakeFolderIfMissing(folder)) return "The folder " + folder.string() + " could not be created.";
  return platform::writeLinesReplacing(CombinationFile(number), lines);
}

namespace {

// Every problem of the values a run would read, one per line of the message.
std::vector<std::string> NumberProblems(window::frmMain& f, const std::vector<std::string>& lines, bool sterility) {
  std::vector<std::string> problems;
  window::readers::FieldNumbers numbers(f.services().numbers);
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    if (!kLines[i].label || (kLines[i].sterility && !sterility)) continue;
    if (!numbers.single(lines[i], (f.*kLines[i].label).caption()))
      problems.push_back("Line " + std::to_string(i + 1) + ": " + numbers.lastProblem());
  }
  return problems;
}

}  // namespace

std::optional<std::string> LoadParameterCombination(window::frmMain& f, int number) {
  const auto file = CombinationFile(number);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "The file " + file.string() + " does not exist.";
  const auto lines = ReadValues(file);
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
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    if (kLines[i].box)
      (f.*kLines[i].box).setText(l[i]);
    else if (kLines[i].list)
      (f.*kLines[i].list).setText(l[i]);
    else
      (f.*kLines[i].check).setValue(sterility);
  }
}

}  // namespace qelm::calibration
