/*
 * Reads and writes the text files exchanged with the console sensitivity driver: the sampling and
 * analysis parameter files, the sample table it writes, the model-output file handed back to it
 * and its index file of results. Numbers are written with to_chars and read with from_chars after
 * leading spaces are trimmed, so no locale takes part. Line-based files go through readLines,
 * which turns UTF-16, CR line ends and a leading byte-order mark into plain lines before any
 * parsing. The sample file is instead streamed field by field through SampleFields, which counts
 * the bytes it reads and the longest text it holds in a SampleReading.
 */
#include "main/sensitivity/SaFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "main/sensitivity/GrowthParameters.h"
#include "platform/services/Paths.h"
#include "platform/textfile/ByteOrderMark.h"
#include "platform/textfile/LineEnds.h"
#include "platform/textfile/SequentialFile.h"
#include "platform/textfile/SingleRange.h"
#include "platform/textfile/Utf16.h"

namespace qelm::sensitivity {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDriverName = "qelmQuorvi";
constexpr const char* kOutputName = "total AGB";
constexpr const char* kIndexHeading = "indexes = yes";
// Precision printSingle passes to to_chars; values needing more digits are written rounded.
constexpr int kSingleDigits = 7;
// The index file's sample section: its fourth line holds the factor count.
constexpr std::size_t kIndexFactorCountLine = 3;

// The text split at one character; an empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = text.find(at, from);
    // A trailing separator yields a trailing empty part: "a,,b," at ',' gives "a", "", "b", "".
    parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return parts;
    from = to + 1;
  }
}

std::string trimmedLeft(const std::string& text) {
  // Only spaces are trimmed; a leading tab remains and makes the number parsers fail.
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

bool isBlankPart(const std::string& part) { return part.find_first_not_of(' ') == std::string::npos; }

std::optional<int> parseWhole(const std::string& text) {
  const std::string t = trimmedLeft(text);
  int value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Leading spaces pass but nothing may follow, so " 12" reads as 12, while "12 " and an empty
  // text give nullopt.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

std::optional<float> parseSingle(const std::string& text) {
  const std::string t = trimmedLeft(text);
  float value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // A value a float cannot hold makes from_chars report an error, giving nullopt.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

std::string lineRef(const fs::path& file, std::size_t index) {
  return file.filename().string() + ", line " + std::to_string(index + 1);
}

// The sample file as a stream of fields: a field ends at a comma or at the
// end of a line, leading blanks skipped, a CR before the line end dropped.
// Nothing but the field or value being read is held.
class SampleFields {
 public:
  SampleFields(std::streambuf& in, SampleReading& work) : in_(in), work_(work) {}
  // Whether a field follows: after a comma, or on a line that begins.
  bool more() { return afterComma_ || in_.sgetc() != kEnd; }
  std::string text() {
    std::string field;
    skipBlanks();
    finish(piece(&field, false));
    return field;
  }
  void skip() { finish(piece(nullptr, false)); }
  // Parts 1 to `count` of the next field, separated by tabs, appended to
  // `values` as numbers; the parts after them are read past. False at the
  // first part that is missing or not a number; `outOfRange` then holds the
  // text of a number a single-precision value cannot hold, and its column.
  bool numbers(int count, SampleValues& values, std::string& outOfRange, int& column) {
    // Starting at Tab lets the first part be read. Once a part ends at a comma or a line end,
    // fewer than count parts remain, and the next pass returns false.
    End end = End::Tab;
    for (int c = 0; c < count; ++c) {
      if (end != End::Tab) return false;
      std::string part;
      skipBlanks();
      end = piece(&part, true);
      const auto value = parseSingle(part);
      // The range check is made only for a part that failed to parse; column counts from 1.
      if (!value && platform::isOutOfSingleRange(part)) {
        outOfRange = part;
        column = c + 1;
      }
      if (!value) return false;
      values.append(*value);
    }
    // When the last wanted part ended at a tab, the rest of the field is read past without being
    // kept, and how it ends sets afterComma_.
    finish(end == End::Tab ? piece(nullptr, false) : end);
    return true;
  }

 private:
  static constexpr int kEnd = std::char_traits<char>::eof();
  enum class End { Tab, Comma, Line };

  int next() {
    const int c = in_.sbumpc();
    // Only characters actually consumed are counted; end of input adds nothing.
    if (c != kEnd) ++work_.bytesRead;
    return c;
  }
  void skipBlanks() {
    while (in_.sgetc() == ' ') next();
  }
  // Reads to the end of the field, or of the part at a tab when `atTab`,
  // keeping the characters in `kept` when given.
  End piece(std::string* kept, bool atTab) {
    for (;;) {
      const int c = next();
      if (c == kEnd || c == '\n') {
        // The CR is dropped only from kept text, so "1.5\r" still parses as 1.5.
        if (kept && !kept->empty() && kept->back() == '\r') kept->pop_back();
        return End::Line;
      }
      if (c == ',') return End::Comma;
      if (c == '\t' && atTab) return End::Tab;
      // Skipped text is never stored, so mostTextHeld grows only with fields and parts that are
      // kept.
      if (!kept) continue;
      kept->push_back(static_cast<char>(c));
      work_.mostTextHeld = std::max(work_.mostTextHeld, kept->size());
    }
  }
  void finish(End end) { afterComma_ = end == End::Comma; }

  std::streambuf& in_;
  SampleReading& work_;
  bool afterComma_ = false;
};

// Status, first and second index of a values line (parts apart from the
// blank separators).
bool indexValues(const std::string& line, IndexRow& row) {
  std::vector<std::string> parts;
  for (const std::string& p : split(line, '\t'))
    if (!isBlankPart(p)) parts.push_back(p);
  if (parts.size() < 3 || !parseWhole(parts[0])) return false;
  const auto first = parseClassic(parts[1]), second = parseClassic(parts[2]);
  // from_chars also accepts inf and nan spellings; isfinite refuses them here.
  if (!first || !second || !std::isfinite(*first) || !std::isfinite(*second)) return false;
  row.first = *first;
  row.second = *second;
  return true;
}

}  // namespace

fs::path driverProgram() { return platform::programFolder() / kDriverName; }

fs::path workFile(const char* name) { return platform::workingFolder() / name; }

std::string classicNumber(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // Shortest text that reads back as the same double, e.g. 0.01 gives "0.01"; "0" on error.
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string printSingle(float value) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, kSingleDigits);
  // With the 'e' then upper-cased, 1e-10f prints as "1E-10".
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
  for (char& c : text)
    if (c == 'e') c = 'E';
  const bool negative = text.starts_with('-');
  const std::size_t digits = negative ? 1 : 0;
  // Drops the leading zero after an optional minus: 0.5 becomes ".5" and is sent as " .5", while
  // −0.25 becomes "-.25". A positive value gets a leading space in place of a sign.
  if (text.compare(digits, 2, "0.") == 0) text.erase(digits, 1);
  return negative ? text : " " + text;
}

std::optional<double> parseClassic(const std::string& text) {
  const std::string t = trimmedLeft(text);
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

bool writeLines(const fs::path& file, const std::vector<std::string>& lines, std::string& error) {
  auto problem = platform::writeLinesReplacing(file, lines);
  // error is touched only on failure.
  if (problem) error = std::move(*problem);
  return !problem;
}

std::optional<std::vector<std::string>> readLines(const fs::path& file) {
  std::ifstream bytes(file, std::ios::binary);
  // nullopt only when the file cannot be opened; an empty file gives no lines.
  if (!bytes) return std::nullopt;
  // UTF-16 text and CR line ends read as the same text in UTF-8 with LF ends.
  std::string text{std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()};
  std::istringstream in(platform::withLineFeedEnds(platform::withUtf16AsUtf8(std::move(text))));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first line can carry a byte-order mark, and it loses exactly the bytes
    // withoutByteOrderMark strips.
    if (lines.empty()) line.erase(0, line.size() - platform::withoutByteOrderMark(line).size());
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> sampleParameterLines(const std::vector<FactorLine>& factors, const std::string& keyword,
                                              const std::string& settings, const fs::path& sampleFile) {
  // The layout is a count line with a leading space, one line per factor (name, distribution text,
  // mean, deviation, left and right cut), then the keyword, the settings and the sample path. For
  // example, row 3 gives "par3", its distribution, then 12 0.6 0.013 0.99.
  std::vector<std::string> lines{" " + std::to_string(factors.size())};
  for (const FactorLine& f : factors)
    lines.push_back(factorName(f.row) + " " + f.distribution + " " + classicNumber(f.mean) + " " +
                    classicNumber(f.deviation) + " " + classicNumber(f.cut.left) + " " + classicNumber(f.cut.right));
  lines.push_back(keyword);
  lines.push_back(settings);
  lines.push_back(sampleFile.generic_string());
  return lines;
}

std::vector<std::string> analysisParameterLines(const AnalysisParameters& p) {
  // Six lines, in the order readAnalysisParameters expects.
  return {p.sampleFile,      p.keyword,
          p.settings,        std::to_string(p.factorCount) + " " + std::to_string(p.outputCount),
          p.modelOutputFile, p.resultFile};
}

bool readAnalysisParameters(const fs::path& file, AnalysisParameters& p, std::string& error) {
  const auto lines = readLines(file);
  constexpr std::size_t kLines = 6;
  if (!lines || lines->size() < kLines) {
    error = "The analysis parameter file " + file.string() + (lines ? " is incomplete." : " does not exist.");
    return false;
  }
  const auto& l = *lines;
  // Split at single spaces: "3  1" gives an empty second part, so the counts are refused.
  const std::vector<std::string> counts = split(trimmedLeft(l[3]), ' ');
  const auto factors = parseWhole(counts[0]);
  const auto outputs = counts.size() > 1 ? parseWhole(counts[1]) : std::nullopt;
  if (!factors || !outputs) {
    error = lineRef(file, 3) + ": the factor and output counts cannot be read.";
    return false;
  }
  // The fields are filled in the same order as the lines are written.
  p = {l[0], l[1], l[2], *factors, *outputs, l[4], l[5]};
  return true;
}

bool namesIndexFile(const fs::path& file, const AnalysisParameters& p, const fs::path& indexFile, std::string& error) {
  constexpr std::size_t kResultLine = 5;
  std::error_code ec;
  const fs::path named = fs::weakly_canonical(fs::absolute(p.resultFile, ec), ec);
  // Both sides are made absolute and weakly canonical, so relative spellings of the same path
  // match. An empty name, or an error on either side, refuses the file.
  if (!ec && !p.resultFile.empty() && named == fs::weakly_canonical(fs::absolute(indexFile), ec) && !ec) return true;
  error = lineRef(file, kResultLine) + ": the indices would go to \"" + p.resultFile + "\"; only " +
          indexFile.generic_string() + " may be replaced.";
  return false;
}

bool outputsFollowSample(const AnalysisParameters& p, std::string& error) {
  std::error_code sampleError, outputsError;
  const auto sampleTime = fs::last_write_time(p.sampleFile, sampleError);
  const auto outputsTime = fs::last_write_time(p.modelOutputFile, outputsError);
  // Refuses only when both times are read and the sample is strictly newer; equal times and
  // unreadable files pass.
  if (sampleError || outputsError || sampleTime <= outputsTime) return true;
  error = "The model outputs " + p.modelOutputFile + " are older than the sample " + p.sampleFile +
          ": they are not the outputs of this sample.";
  return false;
}

std::string batchLine(const fs::path& driver, int mode, const fs::path& parameterFile) {
  const auto quoted = [](const fs::path& path) {
    const std::string text = path.generic_string();
    // Only paths containing spaces are quoted; generic_string writes forward slashes.
    return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
  };
  return "Call " + quoted(driver) + " " + std::to_string(mode) + " " + quoted(parameterFile);
}

std::vector<std::string> modelOutputLines(const std::vector<float>& outputs) {
  // The header is " 1", the output's name, "Time = 0" and the value count, followed by one
  // printSingle line per value.
  std::vector<std::string> lines{" 1", kOutputName, "Time = 0", " " + std::to_string(outputs.size())};
  for (float v : outputs) lines.push_back(printSingle(v));
  return lines;
}

// Values are stored flat, row after row; a column count of zero or less gives zero columns and no
// rows.
SampleValues::SampleValues(int columns) : columns_(columns > 0 ? static_cast<std::size_t>(columns) : 0) {}

// A partial trailing row is not counted: 7 numbers over 3 columns make 2 rows.
std::size_t SampleValues::size() const { return columns_ == 0 ? 0 : numbers_.size() / columns_; }

// r must be below size(); the span points into numbers_ and is valid only until the next append.
std::span<const float> SampleValues::row(std::size_t r) const { return {numbers_.data() + r * columns_, columns_}; }

std::vector<float> SampleValues::operator[](std::size_t r) const {
  const std::span<const float> values = row(r);
  return {values.begin(), values.end()};
}

std::optional<SampleTable> readSampleFile(const fs::path& file, std::string& error, SampleReading* counted) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "The sample file " + file.string() + " does not exist or cannot be opened.";
    return std::nullopt;
  }
  SampleReading work;
  // The counters are copied out on failure too, so the caller sees how far reading went.
  const auto refuse = [&](const std::string& why) {
    error = "The sample file " + file.string() + why;
    if (counted) *counted = work;
    return std::nullopt;
  };
  SampleFields fields(*in.rdbuf(), work);
  // Fields 1 and 4 are skipped.
  std::string counts[2];
  // The header is four comma-separated fields; the second and third hold the row and column
  // counts.
  for (int f = 0; f < 4; ++f) {
    if (!fields.more()) return refuse(" has no header.");
    if (f == 1 || f == 2)
      counts[f - 1] = fields.text();
    else
      fields.skip();
  }
  const auto rows = parseWhole(counts[0]), columns = parseWhole(counts[1]);
  if (!rows || !columns || *rows < 1 || *columns < 1) return refuse(" does not give its numbers of rows and columns.");
  // Sized as the rows come: the header's counts are only a claim.
  SampleTable table{*rows, *columns, SampleValues(*columns)};
  // Each row is one field, its columns separated by tabs, and anything after the last wanted
  // column is read past.
  for (int r = 0; r < *rows; ++r) {
    if (!fields.more())
      return refuse(" holds " + std::to_string(r) + " rows, not the " + std::to_string(*rows) +
                    " its header announces.");
    std::string outOfRange;
    int column = 0;
    // An out-of-range number gets its own message with row and column; any other shortfall is
    // reported as a short row.
    if (!fields.numbers(*columns, table.values, outOfRange, column)) {
      if (!outOfRange.empty())
        return refuse(": row " + std::to_string(r + 1) + ", column " + std::to_string(column) + " holds " +
                      platform::outOfSingleRange(outOfRange));
      return refuse(": row " + std::to_string(r + 1) + " does not hold " + std::to_string(*columns) + " numbers.");
    }
  }
  if (counted) *counted = work;
  return table;
}

std::optional<std::vector<IndexRow>> readIndexFile(const fs::path& file, bool sobol, int expectedFactors,
                                                   std::string& error) {
  const auto lines = readLines(file);
  if (!lines) {
    error = "The index file " + file.string() + " does not exist or cannot be opened.";
    return std::nullopt;
  }
  const auto& l = *lines;
  const auto factors = l.size() > kIndexFactorCountLine ? parseWhole(l[kIndexFactorCountLine]) : std::nullopt;
  if (!factors || *factors < 1) {
    error = "The index file " + file.string() + " does not give its number of factors.";
    return std::nullopt;
  }
  if (*factors != expectedFactors) {
    error = lineRef(file, kIndexFactorCountLine) + ": the file holds the indices of " + std::to_string(*factors) +
            " factors, but the analysis has " + std::to_string(expectedFactors) + ".";
    return std::nullopt;
  }
  std::size_t at = 0;
  while (at < l.size() && l[at] != kIndexHeading) ++at;
  if (at == l.size()) {
    error = "The index file " + file.string() + " holds no indices.";
    return std::nullopt;
  }
  ++at;
  std::vector<IndexRow> table;
  const auto missing = [&] {
    error = "The index file " + file.string() + " holds " + std::to_string(table.size()) + " factors' indices, not " +
            std::to_string(*factors) + ".";
    return std::nullopt;
  };
  while (static_cast<int>(table.size()) < *factors) {
    // Each entry needs at least a name line and one line after it.
    if (at + 1 >= l.size()) return missing();
    IndexRow row{l[at], 0, 0};
    ++at;
    bool singleFactor = true;
    if (sobol) {
      // A term: its member count, then one line per member.
      const auto members = parseWhole(l[at]);
      if (!members || *members < 1) {
        error = lineRef(file, at) + ": a term's member count cannot be read.";
        return std::nullopt;
      }
      singleFactor = *members == 1;
      // For a single-member term the member line gives the name, with the index kept within the
      // lines.
      if (singleFactor) row.name = l[at + 1 < l.size() ? at + 1 : at];
      // Passes the count line and every member line, so `at` lands on the values line.
      at += 1 + static_cast<std::size_t>(*members);
      if (at >= l.size()) return missing();
    }
    if (!indexValues(l[at], row)) {
      error = lineRef(file, at) + ": the indices of " + row.name + " are not finite numbers.";
      return std::nullopt;
    }
    ++at;
    // Terms of more than one member are read past but not stored, so the loop runs until it has
    // stored the expected number of single-factor rows.
    if (singleFactor) table.push_back(std::move(row));
  }
  return table;
}

}  // namespace qelm::sensitivity
