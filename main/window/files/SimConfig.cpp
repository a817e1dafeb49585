#include "main/window/files/SimConfig.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <span>
#include <string_view>
#include <system_error>

#include "main/window/Utilities.h"
#include "main/window/files/SheetLayout.h"
#include "main/window/frmMain.h"
#include "main/window/readers/clsInputSoil.h"
#include "platform/textfile/ByteOrderMark.h"
#include "platform/textfile/LineEnds.h"
#include "platform/textfile/SequentialFile.h"
#include "platform/textfile/Utf16.h"

namespace qelm::window {

using namespace qelm::platform;

namespace {

using platform::kLineBreak;

constexpr int kWeatherRows = 366, kWeatherCols = 7;
static_assert(kMaxSoilLayers == clsInputSoil::kMaxLayers, "the file holds the layers a run reads");

// The user's number rules, as every grid of the window holds them.
const NumberFormat& UserNumbers(const frmMain& f) { return f.sprWeather.numberFormat(); }

// Numbers are written with the decimal point, so that a file opens the same
// in every region; texts that are not numbers are written as they are.
void AddTable(std::vector<std::string>& lines, const Grid& g, int rows, int cols) {
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) lines.push_back(g.numberFormat().classicText(g.text(c, r)));
}

// The text boxes of lines 4 to 8, 10 to 26 and 28 to 29, in order.
using Box = TextBox frmMain::*;
constexpr Box kCropBoxes[] = {&frmMain::txtTbase, &frmMain::txtTcutoff, &frmMain::txtTSUMEM, &frmMain::txtDLC,
                              &frmMain::txtDLO};
constexpr Box kGrowthBoxes[] = {&frmMain::txtTbaseAE,
                                &frmMain::txtTcutoffAE,
                                &frmMain::txtTSUM1,
                                &frmMain::txtTSUM2,
                                &frmMain::txtDVSEND,
                                &frmMain::txtRUE,
                                &frmMain::txtK,
                                &frmMain::txtTb,
                                &frmMain::txtTopt,
                                &frmMain::txtTmax,
                                &frmMain::txtLAIemergence,
                                &frmMain::txtSLA0,
                                &frmMain::txtSLA035,
                                &frmMain::txtRipL0,
                                &frmMain::txtLeafDuration,
                                &frmMain::txtPanicleHeight,
                                &frmMain::txtKcFullCanopy};
constexpr Box kSterilityBoxes[] = {&frmMain::txtStSen, &frmMain::txtStTempThreshold};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// A line as a file of one value a line gives its value: without the blanks
// around it, and without the double quotes around it when it has both.
std::string LineValue(std::string_view line) {
  std::string t = TrimBlanks(line);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  return t;
}

// A value of the file and the lines it stands on (from 1).
struct FileValue {
  std::string text;
  std::size_t line = 0, lastLine = 0;
};

// A parsed configuration, applied only once it is whole.
struct Config {
  std::vector<FileValue> head;  // lines 1..37
  int soilSwitch = 0, sterilitySwitch = 0;
  bool fixedLevel = false, dynamicLevel = false;
  int n1 = 0, n2 = 0, n3 = 0;
  std::vector<std::string> waterIn, waterOut, weather, soil;
  const std::string& field(int number) const { return head[static_cast<std::size_t>(number - 1)].text; }
};

// Where the values of a configuration come from, one after another.
class ValueSource {
 public:
  virtual ~ValueSource() = default;
  // The next value into `value`; false at the end of the values.
  virtual bool next(FileValue& value) = 0;
};

class ValueCursor {
 public:
  explicit ValueCursor(ValueSource& source) : source_(source) {}
  // The next value, or nullptr at the end of the file. Its text may be
  // moved away; its lines stay for the messages.
  FileValue* next() {
    if (!source_.next(read_)) return nullptr;
    std::swap(read_, last_);
    taken_ = true;
    return &last_;
  }
  // The line the value taken last begins on, and the last line it takes.
  std::size_t line() const { return taken_ ? last_.line : 0; }
  std::size_t lastLine() const { return taken_ ? last_.lastLine : 0; }

 private:
  ValueSource& source_;
  FileValue read_, last_;
  bool taken_ = false;
};

std::string Problem(std::size_t line, const std::string& what) { return "Line " + std::to_string(line) + ": " + what; }

std::optional<std::string> Parse(ValueSource& values, Config& c) {
  ValueCursor in(values);
  const auto truncated = [&](const std::string& what) {
    return "The file ends before " + what + " (after line " + std::to_string(in.lastLine()) + ").";
  };
  for (std::size_t i = 0; i < 37; ++i) {
    FileValue* v = in.next();
    if (!v) return truncated("line 37 of the window's fields");
    c.head.push_back(std::move(*v));
  }
  const auto lineOf = [&](int field) { return c.head[static_cast<std::size_t>(field - 1)].line; };
  const auto checkSwitch = [&](int field, const char* name, int& out) -> std::optional<std::string> {
    const std::string& t = c.field(field);
    if (t == "0" || t == "1" || t == "2") {
      out = t[0] - '0';
      return std::nullopt;
    }
    return Problem(lineOf(field), std::string(name) + " must be 0, 1 or 2, not \"" + t + "\".");
  };
  const auto checkFlag = [&](int field, const char* name, bool& out) -> std::optional<std::string> {
    const std::string& t = c.field(field);
    if (t == "True" || t == "False") {
      out = t == "True";
      return std::nullopt;
    }
    if (auto v = platform::NumberFormat::classic().parse(t)) {
      out = *v != 0;
      return std::nullopt;
    }
    return Problem(lineOf(field), std::string(name) + " must be True or False, not \"" + t + "\".");
  };
  if (auto p = checkSwitch(3, "Simulation of soil dynamics", c.soilSwitch)) return p;
  if (auto p = checkSwitch(27, "Activate spikelet sterility simulation", c.sterilitySwitch)) return p;
  if (auto p = checkFlag(34, "Fixed water level", c.fixedLevel)) return p;
  if (auto p = checkFlag(36, "Dynamic water level", c.dynamicLevel)) return p;

  const auto table = [&](const char* name, int limit, int cols, int& count,
                         std::vector<std::string>& values) -> std::optional<std::string> {
    const FileValue* v = in.next();
    if (!v) return truncated(std::string("the count of ") + name);
    const auto n = platform::NumberFormat::classic().parse(v->text);
    if (!n || *n < 0 || *n > limit || *n != static_cast<int>(*n))
      return Problem(in.line(), std::string("the count of ") + name + " must be a whole number from 0 to " +
                                    std::to_string(limit) + ", not \"" + v->text + "\".");
    count = static_cast<int>(*n);
    for (int i = 0; i < count * cols; ++i) {
      FileValue* cell = in.next();
      if (!cell) return truncated(std::string("the end of ") + name);
      values.push_back(std::move(cell->text));
    }
    return std::nullopt;
  };
  if (auto p = table("water input rows", kMaxWaterRows, 4, c.n1, c.waterIn)) return p;
  if (auto p = table("water output rows", kMaxWaterRows, 3, c.n2, c.waterOut)) return p;
  for (int i = 0; i < kWeatherRows * kWeatherCols; ++i) {
    FileValue* cell = in.next();
    if (!cell) return truncated("the end of the weather table");
    c.weather.push_back(std::move(cell->text));
  }
  if (auto p = table("soil layers", kMaxSoilLayers, 13, c.n3, c.soil)) return p;
  return std::nullopt;
}

// Why a configuration file cannot be read, in the system's words; nothing
// when it is a file that exists.
std::optional<std::string> WhyNotAFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found)
    return std::make_error_code(std::errc::no_such_file_or_directory).message();
  if (ec) return ec.message();
  if (status.type() == std::filesystem::file_type::directory)
    return std::make_error_code(std::errc::is_a_directory).message();
  if (status.type() != std::filesystem::file_type::regular) return "not a regular file";
  return std::nullopt;
}

// A number written with the decimal point shows in the user's format.
void PutTable(Grid& g, const std::vector<std::string>& values, int rows, int cols) {
  Grid::Batch batch(g);
  std::size_t k = 0;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) g.setText(c, r, g.numberFormat().regionalText(values[k++]));
}

}  // namespace

std::vector<std::string> SimConfigLines(const frmMain& f) {
  const auto text = [&](const TextBox& box) { return UserNumbers(f).classicText(box.text()); };
  std::vector<std::string> lines{text(f.txtInitialDate), text(f.txtFinalDate), std::to_string(f.chkSoil.value())};
  for (Box b : kCropBoxes) lines.push_back(text(f.*b));
  lines.push_back(f.cmbIDSL.text());
  for (Box b : kGrowthBoxes) lines.push_back(text(f.*b));
  lines.push_back(std::to_string(f.chkSterilityActive.value()));
  for (Box b : kSterilityBoxes) lines.push_back(text(f.*b));
  lines.push_back(f.cmbSenDuration.text());
  lines.push_back(text(f.txtSowingDate));
  lines.push_back(text(f.txtLatitude));
  lines.push_back(f.cmbFlooded.text());
  lines.push_back(f.OptionFixWlevel.value() ? "True" : "False");
  lines.push_back(text(f.txtWaterLevel));
  lines.push_back(f.OptionDynamicWlevel.value() ? "True" : "False");
  lines.push_back(text(f.txtInitialWaterLevel));

  const int n1 = CountFilledRows(f.sprDynWaterInput, kMaxWaterRows);
  lines.push_back(std::to_string(n1));
  AddTable(lines, f.sprDynWaterInput, n1, 4);
  const int n2 = CountFilledRows(f.sprDynWaterOutput, kMaxWaterRows);
  lines.push_back(std::to_string(n2));
  AddTable(lines, f.sprDynWaterOutput, n2, 3);
  AddTable(lines, f.sprWeather, kWeatherRows, kWeatherCols);
  const int n3 = CountFilledRows(f.sprSoilPhysics, kMaxSoilLayers);
  lines.push_back(std::to_string(n3));
  AddTable(lines, f.sprSoilPhysics, n3, 13);
  return lines;
}

namespace {

void ApplyConfig(frmMain& f, const Config& c) {
  // Field texts that are numbers with a decimal point show in the user's format.
  const auto h = [&](int line) { return UserNumbers(f).regionalText(c.field(line)); };
  f.txtInitialDate.setText(h(1));
  f.txtFinalDate.setText(h(2));
  f.chkSoil.setValue(c.soilSwitch);
  const auto put = [&](std::span<const Box> boxes, int firstLine) {
    for (std::size_t i = 0; i < boxes.size(); ++i) (f.*boxes[i]).setText(h(firstLine + int(i)));
  };
  put(kCropBoxes, 4);
  f.cmbIDSL.setText(h(9));
  put(kGrowthBoxes, 10);
  f.chkSterilityActive.setValue(c.sterilitySwitch);
  put(kSterilityBoxes, 28);
  f.cmbSenDuration.setText(h(30));
  f.txtSowingDate.setText(h(31));
  f.txtLatitude.setText(h(32));
  f.cmbFlooded.setText(h(33));
  f.OptionFixWlevel.setValue(c.fixedLevel);
  f.txtWaterLevel.setText(h(35));
  f.OptionDynamicWlevel.setValue(c.dynamicLevel);
  f.txtInitialWaterLevel.setText(h(37));
  PutTable(f.sprDynWaterInput, c.waterIn, c.n1, 4);
  PutTable(f.sprDynWaterOutput, c.waterOut, c.n2, 3);
  PutTable(f.sprWeather, c.weather, kWeatherRows, kWeatherCols);
  PutTable(f.sprSoilPhysics, c.soil, c.n3, 13);
}

// A file whose values in double quotes may span lines says so on line 3,
// after the soil switch: a file written before holds the switch's digit
// alone there, and a reader of one value a line refuses the line rather
// than read every later value shifted.
constexpr std::string_view kQuotedMark = " quoted";
constexpr std::size_t kQuotedMarkLine = 3;

bool IsQuotedMark(std::string_view line) {
  const std::string t = TrimBlanks(line);
  return t.size() == 1 + kQuotedMark.size() && t.ends_with(kQuotedMark) && t[0] >= '0' && t[0] <= '2';
}

// One value a line, as every file before values in quotes could span lines.
class LineListValues : public ValueSource {
 public:
  explicit LineListValues(const std::vector<std::string>& lines) : lines_(lines) {}
  bool next(FileValue& value) override {
    if (next_ >= lines_.size()) return false;
    value.text = LineValue(lines_[next_]);
    value.line = value.lastLine = ++next_;
    return true;
  }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

// The values of a configuration file as its bytes are read, in one pass
// from its start: a value is made as its line is read, and no more of the
// file is held than a block of its bytes, its first three lines (which say
// how it is laid out) and the value being read.
class StreamedValues : public ValueSource {
 public:
  StreamedValues(std::istream& in, SimConfigReading& work) : in_(in), work_(work), block_(work.blockBytes) {
    fill();
    const std::string_view start(block_.data(), end_);
    at_ = start.size() - platform::withoutByteOrderMark(start).size();
    for (int ends = 0; ends < int(kQuotedMarkLine);) {
      const int c = fromFile();
      if (c == kEnd) break;
      head_.push_back(static_cast<char>(c));
      if (c == '\n') ++ends;
    }
    held(head_.size());
    spanning_ = IsQuotedMark(HeadLine(kQuotedMarkLine));
  }

  bool next(FileValue& value) override {
    if (problem_ || peek() == kEnd) return false;
    value.line = value.lastLine = line_;
    if (!spanning_) {
      lineValue(value);
      return true;
    }
    if (!quotedValue(value)) return false;
    // The switch, unless the lines before it are damaged: then what stands
    // in its place is refused as a switch.
    if (++taken_ == kQuotedMarkLine && IsQuotedMark(value.text)) value.text.resize(1);
    return true;
  }

  // Why the file cannot be read as a configuration, beside what its values
  // make: it could not be read, or a file whose values may span lines is
  // damaged anywhere up to its end (which is read for it).
  std::optional<std::string> finish(const std::filesystem::path& path) {
    if (spanning_)
      for (FileValue rest; next(rest);) {
      }
    if (failed_) return "The file " + path.string() + " cannot be read.";
    return problem_;
  }

 private:
  static constexpr int kEnd = -1;

  void held(std::size_t bytes) { work_.mostTextHeld = std::max(work_.mostTextHeld, bytes); }

  bool fill() {
    at_ = end_ = 0;
    for (bool more = true; end_ == 0 && more;) {
      // A line end not yet whole comes first again, whole with what follows.
      const std::size_t again = lineEnds_.held();
      std::memmove(block_.data(), block_.data() + givenEnd_, again);
      std::size_t read = 0;
      if (!failed_ && again < block_.size()) {
        in_.read(block_.data() + again, std::streamsize(block_.size() - again));
        read = static_cast<std::size_t>(in_.gcount());
        failed_ = in_.bad();
      }
      work_.bytesRead += read;
      more = read > 0;
      end_ = givenEnd_ = lineEnds_.translate(block_.data(), again + read, !more);
    }
    return end_ > 0;
  }
  int fromFile() {
    if (at_ == end_ && !fill()) return kEnd;
    return static_cast<unsigned char>(block_[at_++]);
  }
  // The first lines are read again as values, the rest straight from the file.
  int peek() {
    if (headAt_ < head_.size()) return static_cast<unsigned char>(head_[headAt_]);
    if (at_ == end_ && !fill()) return kEnd;
    return static_cast<unsigned char>(block_[at_]);
  }
  int take() {
    const int c = peek();
    if (c == kEnd) return c;
    if (headAt_ < head_.size())
      ++headAt_;
    else
      ++at_;
    return c;
  }

  // Line n (from 1) of the first lines, without its line end; empty when
  // the file has fewer lines.
  std::string_view HeadLine(std::size_t n) const {
    std::string_view rest(head_);
    for (; n > 1 && !rest.empty(); --n) {
      const auto end = rest.find('\n');
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    rest = rest.substr(0, rest.find('\n'));
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    return rest;
  }

  // Appends the rest of the line to `text` and takes its line end (LF, or
  // the end of the file); a CR before the LF is not kept.
  void restOfLine(std::string& text) {
    for (int c; (c = take()) != kEnd && c != '\n';) text.push_back(static_cast<char>(c));
    held(text.size());
    if (!text.empty() && text.back() == '\r') text.pop_back();
    ++line_;
  }

  // A line is one value, without the blanks and the double quotes around it.
  void lineValue(FileValue& value) {
    text_.clear();
    restOfLine(text_);
    value.text = LineValue(text_);
  }

  // A value that begins with a double quote runs to its closing quote, over
  // line ends, and a doubled quote in it stands for one; any other value is
  // its line without the blanks around it.
  bool quotedValue(FileValue& value) {
    text_.clear();
    while (peek() == ' ' || peek() == '\t') text_.push_back(static_cast<char>(take()));
    if (peek() != '"') {
      restOfLine(text_);
      value.text = TrimBlanks(text_);
      return true;
    }
    take();
    for (;;) {
      const int c = take();
      if (c == kEnd) {
        problem_ = Problem(value.line, "a value begins with a double quote that is never closed.");
        return false;
      }
      if (c == '"') {
        if (peek() != '"') break;
        take();
      } else if (c == '\n') {
        ++line_;
      }
      text_.push_back(static_cast<char>(c));
      held(text_.size());
    }
    value.text = text_;
    value.lastLine = line_;
    // Only blanks may follow the closing quote on its line.
    while (peek() == ' ' || peek() == '\t') take();
    text_.clear();
    const std::size_t closing = line_;
    restOfLine(text_);
    if (!text_.empty()) {
      problem_ = Problem(closing, "\"" + text_ + "\" follows the closing double quote of a value.");
      return false;
    }
    return true;
  }

  std::istream& in_;
  SimConfigReading& work_;
  platform::CrLineEnds lineEnds_;  // lines ended by CR alone read as by LF
  std::vector<char> block_;
  std::size_t at_ = 0, end_ = 0;
  std::size_t givenEnd_ = 0;  // where the bytes last given end in block_
  std::string head_;          // the first lines, read again as values
  std::size_t headAt_ = 0;
  std::string text_;  // the line or value being read
  std::size_t line_ = 1, taken_ = 0;
  bool spanning_ = false, failed_ = false;
  std::optional<std::string> problem_;
};

std::optional<std::string> ReadConfig(const std::filesystem::path& path, Config& config,
                                      SimConfigReading* counted = nullptr) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int why = errno;
    return "The file " + path.string() + " cannot be read" + (why ? std::string(": ") + std::strerror(why) : "") + ".";
  }
  // Its first bytes say whether the file is UTF-16 text, which no value of a
  // configuration would read as: its head is judged as the whole text would
  // be (the whole file when it is shorter, but for an odd last byte of a
  // file cut short).
  std::array<char, 4096> head{};
  in.read(head.data(), head.size());
  const std::string_view headBytes(head.data(), static_cast<std::size_t>(in.gcount()) & ~std::size_t{1});
  if (platform::utf16LinesByteOrder(headBytes))
    return "The file " + path.string() + " is UTF-16 text: save it as UTF-8 text to open it.";
  in.clear();
  in.seekg(0);
  SimConfigReading work;
  StreamedValues values(in, work);
  const auto problem = Parse(values, config);
  const auto damage = values.finish(path);
  if (counted) *counted = work;
  return damage ? damage : problem;
}

// The value in double quotes, each quote in it doubled.
std::string WithQuotesDoubled(std::string_view value) {
  std::string q = "\"";
  for (char ch : value) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + '"';
}

// Where a line of its own would not give the value back: a line is read
// without blanks around it, and without double quotes around it (a file
// that may span lines reads a value that begins with one to its closing
// one); the first line must not begin as the mark of UTF-8 does.
bool NeedsQuotes(std::string_view v, std::size_t index, bool spanning) {
  if (v.empty()) return false;
  if (IsBlank(v.front()) || IsBlank(v.back()) || (index == 0 && v.starts_with(platform::kUtf8ByteOrderMark)))
    return true;
  if (spanning) return v.front() == '"' || v.find_first_of("\r\n") != std::string_view::npos;
  return v.size() >= 2 && v.front() == '"' && v.back() == '"';
}

// The file's lines for the window's values, or why one cannot be kept. A
// value holding a line feed makes a file whose values in double quotes may
// span lines; every other file reads as one value a line, as files did
// before.
std::optional<std::string> FileLines(const frmMain& f, std::vector<std::string>& lines) {
  lines = SimConfigLines(f);
  const bool spanning =
      std::any_of(lines.begin(), lines.end(), [](const std::string& v) { return v.find('\n') != std::string::npos; });
  if (spanning) {
    // The lines before the mark are read one a line to find it.
    const Label* dates[] = {&f.lblInitialDate, &f.lblFinalDate};
    for (std::size_t i = 0; i < std::size(dates); ++i)
      if (lines[i].find('\n') != std::string::npos)
        return dates[i]->caption() + " cannot be kept in a configuration file: it holds a line break (\"" + lines[i] +
               "\").";
    lines[kQuotedMarkLine - 1] += kQuotedMark;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!NeedsQuotes(lines[i], i, spanning)) continue;
    lines[i] = spanning ? WithQuotesDoubled(lines[i]) : '"' + lines[i] + '"';
  }
  return std::nullopt;
}

// Row 1 of the weather table: the titles of its columns.
std::vector<std::string> WeatherTitles(const Config& c) {
  return {c.weather.begin(), c.weather.begin() + kWeatherCols};
}

}  // namespace

std::optional<std::string> ApplySimConfigLines(frmMain& f, const std::vector<std::string>& lines) {
  Config c;
  LineListValues values(lines);
  if (auto problem = Parse(values, c)) return problem;
  ApplyConfig(f, c);
  return std::nullopt;
}

std::optional<std::string> WriteSimConfigFile(const frmMain& form, const std::filesystem::path& path) {
  // The soil table ends at its first empty thickness whether or not soil is
  // simulated: a layer below it would be lost from the file.
  if (auto gap = SoilLayerGapProblem(form.sprSoilPhysics)) return gap;
  std::vector<std::string> lines;
  if (auto problem = FileLines(form, lines)) return problem;
  return platform::writeLinesReplacing(path, lines);
}

std::optional<std::string> ReadSimConfigFile(frmMain& form, const std::filesystem::path& path,
                                             SimConfigReading* counted) {
  Config c;
  if (auto problem = ReadConfig(path, c, counted)) return problem;
  ApplyConfig(form, c);
  return std::nullopt;
}

void SaveSimConfig(frmMain& form, platform::FileDialog& dialog) {
  Services& services = form.services();
  const std::string remembered = dialog.fileName;
  dialog.dialogTitle = "Save the simulation configuration";
  dialog.fileName = "*.sim";
  dialog.filter = "sim file (*.sim)|*.sim";
  if (!dialog.showSave()) return;  // the dialog keeps "*.sim"
  std::string name = dialog.fileName;
  if (name.empty()) {
    dialog.fileName = remembered;
    return;
  }
  // Ask about the name that will actually be written.
  if (!name.ends_with(".sim")) name += ".sim";
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) {
    const std::string question = "FIle Already exist  " + std::string(2, kLineBreak) + name +
                                 std::string(3, kLineBreak) + "Confirm, please (Y/N)";
    if (services.dialogs.message({question, MsgButtons::YesNo}) != MsgResult::Yes) {
      dialog.fileName = remembered;
      return;
    }
  }
  if (auto problem = WriteSimConfigFile(form, name)) {
    services.dialogs.message(
        {"File could not be saved." + std::string(1, kLineBreak) + *problem, MsgButtons::OK, MsgIcon::Exclamation});
    return;
  }
  form.txtConfigFileName.setText(name);
}

bool OpenSimFile(frmMain& form, platform::FileDialog& dialog) {
  Services& services = form.services();
  dialog.fileName = "*.sim";
  dialog.dialogTitle = "Open a configuration file";
  dialog.filter = "Dictionary (*.sim)|*.sim";
  if (!dialog.showOpen()) {  // a cancel is a cancel
    services.cursor.setBusy(false);
    return false;
  }
  return OpenSimConfigFile(form, dialog.fileName);
}

bool OpenSimConfigFile(frmMain& form, const std::filesystem::path& path) {
  Services& services = form.services();
  if (auto why = WhyNotAFile(path)) {
    services.dialogs.show(joinLines({"File not opened", path.string() + ": " + *why}));
    services.cursor.setBusy(false);
    return false;
  }
  services.cursor.setBusy(true);
  Config config;
  const auto problem = ReadConfig(path, config);
  services.cursor.setBusy(false);
  if (problem) {
    services.dialogs.message(
        {"The configuration file was not opened; nothing has changed." + std::string(1, kLineBreak) + *problem,
         MsgButtons::OK, MsgIcon::Exclamation});
    return false;
  }
  // The weather table is read by position, as a weather sheet is.
  if (!GoOnWithSheet(services, "The weather table of \"" + path.string() + "\"",
                     WeatherTitleProblems(WeatherTitles(config))))
    return false;
  ApplyConfig(form, config);
  form.txtConfigFileName.setText(path.string());
  std::error_code ec;
  const auto full = std::filesystem::absolute(path, ec);
  form.CommonDialog1.rememberFolderOf((ec ? path : full).string());
  return true;
}

}  // namespace qelm::window
