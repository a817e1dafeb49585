// The files exchanged with the driver: numbers in the classic form, the
// parameter files with "/" paths that may hold blanks, and the readers of
// the sample and of the index table.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "main/sensitivity/GrowthParameters.h"
#include "main/sensitivity/SaFiles.h"
#include "platform/services/Paths.h"
#include "platform/testing/Unprivileged.h"

using namespace qelm::sensitivity;
namespace fs = std::filesystem;

namespace {

// Writes in binary mode, so "\r\n" and lone "\r" reach the file as given. A file of the same name
// in the working folder is overwritten, which is why tests can reuse names such as "i.txt" or
// "bad.txt" and still read back only the text just written.
fs::path writeText(const std::string& name, const std::string& text) {
  const fs::path file = qelm::platform::workingFolder() / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// These cases show the form printSingle keeps. A non-negative value gets a leading blank where a
// negative one gets its minus sign, and the zero before the point is dropped (" .5"). About seven
// significant digits are kept, so 123456.78 becomes " 123456.8". At 12345678 the value switches to
// the exponent form " 1.234568E+07".
TEST(SaNumbers, SingleValuesAsTheModelOutputFileHoldsThem) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.5f, " .5"},
               {-0.5f, "-.5"},
               {1234.5f, " 1234.5"},
               {7.f, " 7"},
               {0.f, " 0"},
               {123456.78f, " 123456.8"},
               {12345678.f, " 1.234568E+07"},
               {0.00001f, " 1E-05"},
               {1560.25f, " 1560.25"}};
  // Streaming the value names the failing case in the report.
  for (const auto& c : cases) EXPECT_EQ(printSingle(c.value), c.text) << c.value;
}

TEST(SaNumbers, ClassicWhateverTheRegion) {
  // A decimal-comma region must not reach the driver's files.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // setlocale returns storage that the next call may overwrite, so the name is copied before the
  // region is switched.
  const std::string kept = before ? before : "C";
  // If this region is not installed, setlocale returns null and the numeric locale stays as it
  // was, so the checks below then run under the previous region.
  std::setlocale(LC_NUMERIC, "de_DE.utf8");
  EXPECT_EQ(classicNumber(0.005), "0.005");
  EXPECT_EQ(printSingle(2.25f), " 2.25");
  EXPECT_EQ(parseClassic("2.5"), 2.5);
  // The region is restored before the last two checks. A comma is refused as a separator under any
  // region, and so is a word.
  std::setlocale(LC_NUMERIC, kept.c_str());
  EXPECT_FALSE(parseClassic("2,5"));
  EXPECT_FALSE(parseClassic("x"));
}

// The parameter lines are: the factor count in printSingle form (" 2"), then one line per factor,
// then the method, then its settings, then the sample path written bare, blanks and all. Each
// factor line is "par<row>", its distribution, mean and deviation, then 0.01 0.99.
TEST(SaParameterFiles, SampleParametersWithSlashPathsHoldingBlanks) {
  const fs::path sample = fs::path("/work folder/run 1") / "SAsample.txt";
  const auto lines =
      sampleParameterLines({{1, "normal", 3, 0.5}, {6, "normal", 0.01, 0.005}}, "lhs", "12345 1000", sample);
  const std::vector<std::string> expected{
      " 2",         "par1 normal 3 0.5 0.01 0.99",    "par6 normal 0.01 0.005 0.01 0.99", "lhs",
      "12345 1000", "/work folder/run 1/SAsample.txt"};
  EXPECT_EQ(lines, expected);
}

TEST(SaParameterFiles, AnalysisParametersWrittenAndReadBack) {
  const AnalysisParameters p{"/a b/SAsample.txt",   "morris", "1 4 4", 3, 1, "/a b/qelmSAout.txt",
                             "/a b/qelmSAindex.txt"};
  std::string error;
  const fs::path file = qelm::platform::workingFolder() / "params.txt";
  // writeLines ends every line with CR LF, and the factor and output counts share one line, "3 1".
  ASSERT_TRUE(writeLines(file, analysisParameterLines(p), error)) << error;
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "/a b/SAsample.txt\r\nmorris\r\n1 4 4\r\n3 1\r\n/a b/qelmSAout.txt\r\n/a b/qelmSAindex.txt\r\n");
  AnalysisParameters back;
  ASSERT_TRUE(readAnalysisParameters(file, back, error)) << error;
  EXPECT_EQ(back.sampleFile, p.sampleFile);
  EXPECT_EQ(back.factorCount, 3);
  EXPECT_EQ(back.outputCount, 1);
  EXPECT_EQ(back.resultFile, p.resultFile);
  // A file of two lines lacks the later lines, so reading it fails and the error mentions
  // "incomplete".
  EXPECT_FALSE(readAnalysisParameters(writeText("short.txt", "a\r\nb\r\n"), back, error));
  EXPECT_NE(error.find("incomplete"), std::string::npos);
}

// A path is quoted only when it holds a blank, and the run number always stays bare between the
// two.
TEST(SaParameterFiles, BatchLineKeepsPathsWithBlanksTogether) {
  EXPECT_EQ(batchLine("/opt/qelm/qelmQuorvi", 1, "/w/QUORVIconfig.txt"),
            "Call /opt/qelm/qelmQuorvi 1 /w/QUORVIconfig.txt");
  EXPECT_EQ(batchLine("/opt/q elm/qelmQuorvi", 2, "/my work/qelmSA_2.txt"),
            "Call \"/opt/q elm/qelmQuorvi\" 2 \"/my work/qelmSA_2.txt\"");
}

// For 48 runs there are 4 header lines (output count " 1", output name, time label, run count "
// 48") and then one printSingle line per run, which makes 4 + 48 = 52 lines.
TEST(SaParameterFiles, ModelOutputsOfFortyEightRuns) {
  const auto lines = modelOutputLines(std::vector<float>(48, 1560.5f));
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], " 1");
  EXPECT_EQ(lines[1], "total AGB");
  EXPECT_EQ(lines[2], "Time = 0");
  EXPECT_EQ(lines[3], " 48");
  EXPECT_EQ(lines[4], " 1560.5");
}

// The header is four lines: the second gives the row count and the third the column count. Each
// row is tab-separated with a tab after its last value. The "Statistics" line after the two
// announced rows is never read as data.
TEST(SaSampleFile, RowsEndingWithATabAndTheirCounts) {
  std::string error;
  const auto s =
      readSampleFile(writeText("s.txt", "0\r\n2\r\n3\r\n0\r\n1.5\t2\t3\t\r\n4\t5\t6.25\t\r\nStatistics\r\n"), error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->rows, 2);
  EXPECT_EQ(s->columns, 3);
  EXPECT_EQ(s->values[1], (std::vector<float>{4, 5, 6.25f}));
}

// The cases, in order: 3 rows announced but 1 present; a row of 2 values where 3 columns are
// announced; a row count of "x"; a header of a single line. Then 1e308, which fits a double but
// not a float; -1e-50, which is non-zero but smaller in magnitude than any float; and a
// 47-character number shown by its first 40 characters and its length.
TEST(SaSampleFile, ProblemsAreNamed) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {{"0\n3\n2\n0\n1\t2\t\n", "holds 1 rows, not the 3"},
               {"0\n1\n3\n0\n1\t2\t\n", "row 1 does not hold 3 numbers"},
               {"0\nx\n3\n0\n", "numbers of rows and columns"},
               {"0\n", "no header"},
               // A number beyond a single-precision value, named with why
               // (before, "row 2 does not hold 3 numbers").
               {"0\n2\n3\n0\n1\t2\t3\t\n4\t1e308\t6\t\n",
                ": row 2, column 2 holds 1e308, beyond what a single-precision number holds (0, or 1.401298E-45 to "
                "3.402823E+38 in magnitude)."},
               {"0\n1\n2\n0\n-1e-50\t2\t\n", "row 1, column 1 holds -1e-50, beyond"},
               {"0\n1\n1\n0\n1234567890123456789012345678901234567890123e300\t\n",
                "row 1, column 1 holds 1234567890123456789012345678901234567890... (47 characters), beyond"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(readSampleFile(writeText("bad.txt", c.text), error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  // A file that is not there is named as not existing, rather than as an empty or bad sample.
  EXPECT_FALSE(readSampleFile(qelm::platform::workingFolder() / "none.txt", error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
}

// A row gone wrong is refused where it stands: what follows it is not read,
// however much the file holds, and no more text than one value is kept.
TEST(SaSampleFile, ARowGoneWrongIsRefusedBeforeTheRestIsRead) {
  // 1 << 20 is 1048576 commas, and the next line makes as many tabs. This is enough that reading
  // the whole file would show in bytesRead.
  const std::string megabyte(std::size_t{1} << 20, ',');
  const std::string tabs(std::size_t{1} << 20, '\t');
  const struct {
    const char* what;
    std::string text;
    const char* says;
    std::size_t read;  // bytes of the file at most
  } cases[] = {
      {"a line of commas after a row of one column", "0\n1\n1\n0\n" + megabyte, "row 1 does not hold 1 numbers", 9},
      {"a word and a line of tabs", "0\n1\n1\n0\nx" + tabs, "row 1 does not hold 1 numbers", 10},
      {"a second row cut by a comma", "0\n3\n2\n0\n1\t2\t\n5," + megabyte, "row 2 does not hold 2 numbers", 15},
      {"two thousand million rows announced", "0\n2000000000\n1\n0\n1\t\n" + megabyte, "row 2 does not hold 1 numbers",
       22},
  };
  for (const auto& c : cases) {
    const fs::path file = writeText("long.txt", c.text);
    std::string error;
    SampleReading work;
    // The optional third argument receives the reader's counts: how many bytes it read, and the
    // longest field text it held at once.
    EXPECT_FALSE(readSampleFile(file, error, &work)) << c.what;
    // A refusal reads "The sample file <path>: <problem>.", with the path exactly as passed.
    EXPECT_EQ(error, "The sample file " + file.string() + ": " + c.says + ".") << c.what;
    // The bounds follow from the header. "0\n1\n1\n0\n" is 8 bytes, so the first comma is byte 9,
    // and "x" then a tab end at byte 10. In the third case the header plus "1\t2\t\n" is 13 bytes
    // and "5," ends at 15.
    EXPECT_LE(work.bytesRead, c.read) << c.what;
    // The longest field held is the row count.
    EXPECT_LE(work.mostTextHeld, 10u) << c.what;
  }
}

// Rows of `columns` values as the toolbox writes them, each followed by a
// tab, the row's values being i / 4 + c.
std::string sampleRows(int rows, int columns) {
  // i / 4.0 keeps every value a multiple of a quarter, exact in a float, and std::to_string writes
  // six decimals. Row 5, column 2 gives 1.25 + 2 = 3.25, written "3.250000".
  std::string text;
  for (int i = 0; i < rows; ++i) {
    for (int c = 0; c < columns; ++c) text += std::to_string(i / 4.0 + c) + "\t";
    text += "\r\n";
  }
  return text;
}

TEST(SaSampleFile, SoundSamplesAreKeptAsTheirNumbers) {
  constexpr int kRows = 20000;
  // The sample is read twice: once with 11 columns and once with a single column.
  for (const int columns : {11, 1}) {
    const std::string head = "1\r\n" + std::to_string(kRows) + "\r\n" + std::to_string(columns) + "\r\n0\r\n";
    const std::string rows = sampleRows(kRows, columns);
    // What follows the rows is not read.
    const fs::path file = writeText("sound.txt", head + rows + "Statistics\r\n" + std::string(100000, 'x'));
    std::string error;
    SampleReading work;
    const auto s = readSampleFile(file, error, &work);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->rows, kRows);
    ASSERT_EQ(s->values.size(), std::size_t{kRows});
    // The expected value is computed in double and then narrowed, matching a float parsed from the
    // six-decimal text, since quarters are exact.
    for (std::size_t i = 0; i < kRows; ++i)
      for (std::size_t c = 0; c < static_cast<std::size_t>(columns); ++c)
        ASSERT_EQ(s->values.row(i)[c], static_cast<float>(static_cast<double>(i) / 4 + static_cast<double>(c)))
            << i << " " << c;
    // Reading stops at the end of the last announced row, so the bytes read equal the header plus
    // the rows exactly.
    EXPECT_EQ(work.bytesRead, head.size() + rows.size()) << columns;
    // The longest value, "4999.750000".
    EXPECT_LE(work.mostTextHeld, 11u) << columns;
    // The numbers, with room to grow, and less than the text of the rows.
    const std::size_t numbers = std::size_t{kRows} * static_cast<std::size_t>(columns) * sizeof(float);
    EXPECT_LE(s->values.heldBytes(), 2 * numbers) << columns;
    EXPECT_LT(s->values.heldBytes(), rows.size()) << columns;
  }
}

// The reader as it was, on the whole text: every line (a CR before the LF
// dropped), every field split at commas and trimmed, a row's parts at tabs.
struct WholeTextReading {
  std::optional<std::vector<std::vector<float>>> rows;
  std::string says;
};

// The result always has at least one part. An empty text gives one empty part, and a trailing
// separator gives a trailing empty part, so "1\t2\t" splits into "1", "2" and "".
std::vector<std::string> splitAt(const std::string& text, char at) {
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    const std::size_t to = text.find(at, from);
    parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return parts;
    from = to + 1;
  }
}

template <class Number>
std::optional<Number> wholeNumber(const std::string& text) {
  // Only leading blanks are skipped. std::from_chars must then consume the whole rest, so "2 " or
  // "1e2x" is no number.
  const std::size_t first = text.find_first_not_of(' ');
  const std::string t = first == std::string::npos ? "" : text.substr(first);
  Number value{};
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // For a float, 1e308 makes from_chars report result_out_of_range, while the same text parses as
  // a double. readWholeText uses this difference to tell an out-of-range value from a non-number.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

WholeTextReading readWholeText(const std::string& text) {
  std::vector<std::string> fields;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Every line is cut at commas and each piece left-trimmed into one flat field list. Commas and
    // line ends therefore both separate fields, so the head "0,2,2,0," yields the four header
    // fields and then an empty one.
    for (const std::string& part : splitAt(line, ',')) {
      const std::size_t first = part.find_first_not_of(' ');
      fields.push_back(first == std::string::npos ? "" : part.substr(first));
    }
  }
  // Field 0 is never checked; fields 1 and 2 are the counts, field 3 is skipped, and rows start at
  // field 4.
  if (fields.size() < 4) return {std::nullopt, " has no header."};
  const auto rows = wholeNumber<int>(fields[1]), columns = wholeNumber<int>(fields[2]);
  // A count below 1 is refused like a missing one, so the head "0\n0\n1\n0\n" is refused here. "
  // 2" passes, but "2 " does not.
  if (!rows || !columns || *rows < 1 || *columns < 1)
    return {std::nullopt, " does not give its numbers of rows and columns."};
  std::vector<std::vector<float>> table;
  for (int r = 0; r < *rows; ++r) {
    // Running out of fields before the announced rows gives the short-file message, with r being
    // the number of rows found.
    if (4 + static_cast<std::size_t>(r) >= fields.size())
      return {std::nullopt,
              " holds " + std::to_string(r) + " rows, not the " + std::to_string(*rows) + " its header announces."};
    const auto parts = splitAt(fields[4 + static_cast<std::size_t>(r)], '\t');
    std::vector<float> row;
    // Only the first `columns` parts are read, so extra tab-separated parts at the end of a row
    // are ignored.
    for (std::size_t c = 0; c < static_cast<std::size_t>(*columns) && c < parts.size(); ++c) {
      const auto v = wholeNumber<float>(parts[c]);
      // A part that is a double but no float is named with its value. An all-blank part never
      // reaches the substr, because it fails as a double too.
      if (!v && wholeNumber<double>(parts[c]))
        return {std::nullopt, ": row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + " holds " +
                                  parts[c].substr(parts[c].find_first_not_of(' ')) +
                                  ", beyond what a "
                                  "single-precision number holds (0, or 1.401298E-45 to 3.402823E+38 in magnitude)."};
      // Any other non-number ends the row early, and the size check below then refuses the row as
      // short. For example, "1\tx\t" with 2 columns holds only one number.
      if (!v) break;
      row.push_back(*v);
    }
    if (row.size() != static_cast<std::size_t>(*columns))
      return {std::nullopt,
              ": row " + std::to_string(r + 1) + " does not hold " + std::to_string(*columns) + " numbers."};
    table.push_back(row);
  }
  return {table, ""};
}

// Sample files of a few rows, a piece or two put in anywhere, read as the
// whole-text reader read them.
TEST(SaSampleFile, ReadsAsTheWholeTextDidOnGeneratedFiles) {
  const char* const heads[] = {"0\n2\n3\n0\n", "1\r\n3\r\n1\r\n0\r\n", "0,2,2,0,",       " x , 1 ,\t2,0\n",
                               "0\n2\n3\n",    "0\n0\n1\n0\n",         "0\n 2\n2 \n0\n", "0\r\n1\r\n2\r\n0"};
  const char* const numbers[] = {"1", "2.5", "-3", "1e2", " 4", "0.125"};
  const char* const pieces[] = {" ", "\t", ",", "\r", "\n", "\r\n", "x", ".", "e", "1"};
  // A fixed seed makes every run generate the same 2000 files, so a failure can be reproduced.
  std::mt19937 random(20240611);
  // This draws uniformly from 0 to count - 1, so count must be at least 1. Every call passes a
  // list size or body.size() + 1.
  const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  int read = 0;
  constexpr int kFiles = 2000;
  for (int n = 0; n < kFiles; ++n) {
    std::string body;
    // Each body has 0 to 4 rows of 1 to 4 numbers. The next loop then inserts 0 to 2 stray pieces
    // anywhere, at the very end included.
    for (std::size_t r = pick(5); r > 0; --r) {
      for (std::size_t c = 1 + pick(4); c > 0; --c) body += std::string(numbers[pick(std::size(numbers))]) + "\t";
      body += pick(2) ? "\r\n" : "\n";
    }
    for (std::size_t k = pick(3); k > 0; --k) body.insert(pick(body.size() + 1), pieces[pick(std::size(pieces))]);
    const std::string text = heads[pick(std::size(heads))] + body;
    // A file of its own each: rewriting one in place waits for the disk.
    const fs::path file = writeText("generated-" + std::to_string(n) + ".txt", text);
    const WholeTextReading expected = readWholeText(text);
    std::string error;
    const auto s = readSampleFile(file, error);
    // Each file is removed once read, so 2000 of them do not pile up in the working folder.
    fs::remove(file);
    // Both readers must agree on accepting or refusing; on refusal, the whole message must match
    // as well.
    ASSERT_EQ(s.has_value(), expected.rows.has_value()) << text << "\n" << error;
    if (!s) {
      EXPECT_EQ(error, "The sample file " + file.string() + expected.says) << text;
      continue;
    }
    ++read;
    ASSERT_EQ(s->values.size(), expected.rows->size()) << text;
    for (std::size_t r = 0; r < s->values.size(); ++r) EXPECT_EQ(s->values[r], (*expected.rows)[r]) << text;
  }
  // Both outcomes are well represented.
  EXPECT_GT(read, kFiles / 10);
  EXPECT_LT(read, kFiles * 9 / 10);
}

const char* const kMorrisIndex =
    "Prep Configuration\n0\n16\n2\n0\n1\t2\t\nModel Configuration\nSpop Configuration\n3\n2\n1\nindexes = yes\n"
    "par1\n3\t \t2.853415\t \t9.99e-06\t \t\npar10\n3\t \t0.0123456\t \t2\t \t\n0\n";

// Files the front end reads that an editor began with the mark of UTF-8
// read as the files without it: the analysis parameters, the sample and the
// index table.
TEST(SaParameterFiles, FilesBeginningWithTheMarkOfUtf8ReadTheSame) {
  // These are the UTF-8 byte-order mark's three bytes, put before each file's own text.
  const std::string mark = "\xEF\xBB\xBF";
  const std::string parameters = "/a b/SAsample.txt\r\nlhs\r\n12345 48\r\n11 1\r\n/a/qelmSAout.txt\r\n/a/i.txt\r\n";
  std::string error;
  AnalysisParameters plain, marked;
  ASSERT_TRUE(readAnalysisParameters(writeText("p.txt", parameters), plain, error)) << error;
  ASSERT_TRUE(readAnalysisParameters(writeText("pm.txt", mark + parameters), marked, error)) << error;
  EXPECT_EQ(marked.sampleFile, "/a b/SAsample.txt");
  // Comparing the written-out lines checks every field, not just the sample path checked above.
  EXPECT_EQ(analysisParameterLines(marked), analysisParameterLines(plain));

  const auto sample = readSampleFile(writeText("sm.txt", mark + "0\r\n2\r\n1\r\n0\r\n1.5\t\r\n4\t\r\n"), error);
  ASSERT_TRUE(sample) << error;
  EXPECT_EQ(sample->values[1], std::vector<float>{4});

  // The arguments after the path are a flag, false for every file but the Sobol one below, and the
  // number of factors the analysis expects.
  const auto indices = readIndexFile(writeText("im.txt", mark + kMorrisIndex), false, 2, error);
  ASSERT_TRUE(indices) << error;
  EXPECT_EQ((*indices)[1].name, "par10");
}

TEST(SaIndexFile, MorrisFactorsAfterTheHeading) {
  std::string error;
  const auto t = readIndexFile(writeText("i.txt", kMorrisIndex), false, 2, error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->size(), 2u);
  EXPECT_EQ((*t)[0].name, "par1");
  EXPECT_DOUBLE_EQ((*t)[0].first, 2.853415);
  EXPECT_DOUBLE_EQ((*t)[0].second, 9.99e-06);
  EXPECT_EQ((*t)[1].name, "par10");
  EXPECT_DOUBLE_EQ((*t)[1].second, 2);
}

// An index file an editor saved with CR line ends, or as UTF-16 text with its
// mark, reads as the file the toolbox wrote.
TEST(SaIndexFile, CarriageReturnLineEndsAndUtf16TextReadAsWritten) {
  std::string cr, utf16 = "\xFF\xFE";
  for (char c : std::string(kMorrisIndex)) {
    // One copy swaps every LF for a CR. The other is UTF-16 little-endian, a byte FF FE mark
    // followed by each ASCII character with a zero byte after it.
    cr += c == '\n' ? '\r' : c;
    utf16 += std::string{c, '\0'};
  }
  for (const std::string& text : {cr, utf16}) {
    std::string error;
    const auto t = readIndexFile(writeText("i.txt", text), false, 2, error);
    ASSERT_TRUE(t) << error;
    ASSERT_EQ(t->size(), 2u);
    EXPECT_EQ((*t)[1].name, "par10");
    EXPECT_DOUBLE_EQ((*t)[1].second, 2);
  }
}

TEST(SaIndexFile, RegressionSeparatorAndSobolTerms) {
  std::string error;
  // This index line has an empty field ("\t\t") where the others have a blank, plus a third value.
  // The pair read is still 0.98 and 0.97, and 0.99 is not taken.
  const auto regression = readIndexFile(
      writeText("r.txt", "Prep Configuration\n0\n50\n1\nindexes = yes\npar3\n3\t\t0.98\t \t0.97\t \t0.99\t \t\n"),
      false, 1, error);
  ASSERT_TRUE(regression) << error;
  EXPECT_DOUBLE_EQ((*regression)[0].second, 0.97);
  // A second-order term between the single-factor ones is not a row.
  const auto sobol = readIndexFile(writeText("so.txt",
                                             "Prep Configuration\n0\n96\n2\nindexes = yes\n"
                                             "par1\n1\npar1\n3\t \t0.7\t \t0.8\t \t\n"
                                             "par1_par2\n2\npar1\npar2\n3\t \t0.05\t \t0.06\t \t\n"
                                             "par2\n1\npar2\n3\t \t0.2\t \t0.25\t \t\n"),
                                   true, 2, error);
  ASSERT_TRUE(sobol) << error;
  ASSERT_EQ(sobol->size(), 2u);
  EXPECT_EQ((*sobol)[1].name, "par2");
  EXPECT_DOUBLE_EQ((*sobol)[1].second, 0.25);
}

TEST(SaIndexFile, IncompleteOrDamagedFilesAreRefusedNamingTheLine) {
  const struct {
    const char* text;
    int factors;  // of the analysis
    const char* says;
  } cases[] = {
      {"Prep Configuration\n0\n16\n2\nindexes = no\n", 2, "holds no indices"},
      {"Prep Configuration\n0\n16\n3\nindexes = yes\npar1\n3\t \t1\t \t2\t \t\n", 3, "holds 1 factors' indices, not 3"},
      {"Prep Configuration\n0\n16\n1\nindexes = yes\npar1\n3\t \tx\t \t2\t \t\n", 1,
       "i.txt, line 7: the indices of par1 are not finite numbers"},
      {"Prep Configuration\n0\n16\n1\nindexes = yes\npar1\n3\t \tnan\t \t2\t \t\n", 1,
       "i.txt, line 7: the indices of par1 are not finite numbers"},
      {"Prep Configuration\n0\n16\n2\nindexes = yes\npar1\n3\t \t1\t \t2\t \t\npar2\n3\t \t0.5\t \tinf\t \t\n", 2,
       "i.txt, line 9: the indices of par2 are not finite numbers"},
      {"Prep Configuration\n0\n16\n1\nindexes = yes\npar1\n3\t \t-inf\t \t2\t \t\n", 1,
       "i.txt, line 7: the indices of par1 are not finite numbers"},
      {"Prep Configuration\n0\n16\n1\nindexes = yes\npar1\n3\t \t1e999\t \t2\t \t\n", 1,
       "i.txt, line 7: the indices of par1 are not finite numbers"},
      // A file of fewer (or more) factors than the analysis is not shown cut.
      {"Prep Configuration\n0\n16\n3\nindexes = yes\npar1\n3\t \t1\t \t2\t \t\n", 11,
       "i.txt, line 4: the file holds the indices of 3 factors, but the analysis has 11."},
      {"Prep Configuration\n0\n16\n12\nindexes = yes\n", 11,
       "i.txt, line 4: the file holds the indices of 12 factors, but the analysis has 11."},
      {"Prep Configuration\n0\n", 1, "number of factors"}};
  for (const auto& c : cases) {
    std::string error;
    // The Sobol flag is false throughout, and each case gives its own factor count.
    EXPECT_FALSE(readIndexFile(writeText("i.txt", c.text), false, c.factors, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(SaGrowthParameters, FactorNamesStandForRows) {
  EXPECT_EQ(factorName(11), "par11");
  EXPECT_EQ(rowOfFactor("par11"), 11);
  EXPECT_EQ(rowOfFactor("par1"), 1);
  // Only the exact text "par" plus a row from 1 to 11 is taken, so "par0", "par12" and a trailing
  // blank are all refused.
  for (const char* name : {"par0", "par12", "par", "parx", "x1", "par1 "}) EXPECT_FALSE(rowOfFactor(name)) << name;
}

// The working files are saved as every file is: a user's file of the name
// with ".part" after it stays, a link stays a link to the file it names,
// and a read-only file is not replaced behind its owner's back.
TEST(SaParameterFiles, WorkingFilesKeepWhatTheyReplace) {
  qelm::platform::testing::ReachableFolder folder("qelm-sa-working-files");
  const fs::path dir = folder.path();
  for (const char* name : {files::kSampleParameters, files::kModelOutputs}) {
    // The ".part" file is filled with the user's text first, and writing the working file must
    // leave it as it is.
    const fs::path file = dir / name, part = fs::path(file).concat(".part");
    std::ofstream(part, std::ios::binary) << "the user's own";
    std::ofstream(dir / "real.txt", std::ios::binary) << "old";
    // The relative target is resolved in dir, so the working file is a link to real.txt beside it.
    fs::create_symlink("real.txt", file);
    std::string error;
    ASSERT_TRUE(writeLines(file, {"1", "2"}, error)) << error;
    EXPECT_TRUE(fs::is_symlink(file)) << name;
    // Writing through the link replaces real.txt with "1\r\n2\r\n", 6 bytes, while the link itself
    // stays a link.
    EXPECT_EQ(fs::file_size(dir / "real.txt"), 6u) << name;
    std::ifstream in(part, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own") << name;
    fs::remove(file);
    // The link is replaced by a regular 9-byte file ("read-only") with mode 0444.
    std::ofstream(file, std::ios::binary) << "read-only";
    fs::permissions(file, fs::perms(0444));
    qelm::platform::testing::HandOver(dir);
    // The write is tried without privileges, since on POSIX a privileged process may write a file
    // whatever its permission bits. The refusal must fail and name the file.
    EXPECT_TRUE(qelm::platform::testing::RunWithoutPrivileges([&] {
      std::string refused;
      return !writeLines(file, {"x"}, refused) && refused.find(file.string()) != std::string::npos;
    })) << name;
    EXPECT_EQ(fs::file_size(file), 9u) << name;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0444)) << name;
    // Exactly three entries remain (the working file, its ".part" file and real.txt), so the
    // refused write left no other file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << name;
    // All three are removed so the next name starts in an empty folder.
    for (const fs::path& p : {file, part, dir / "real.txt"}) fs::remove(p);
  }
}

}  // namespace
