#pragma once
// The text files a sensitivity analysis exchanges with the console driver
// and the toolbox, all in the working folder: the two parameter files, the
// two batch files that document the driver's calls, the model outputs, and
// the readers of the sample and of the index table. Numbers in them follow
// the classic rules (decimal point, no grouping) whatever the user's region;
// paths use "/" and are whole lines, so blanks in them survive.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "main/sensitivity/GrowthParameters.h"

namespace qelm::sensitivity {

namespace files {
inline constexpr const char* kSampleParameters = "QUORVIconfig.txt";
inline constexpr const char* kSampleBatch = "QUORVI_QELM.bat";
inline constexpr const char* kSampleLog = "QUORVI_QELM.log";
inline constexpr const char* kSample = "SAsample.txt";
inline constexpr const char* kModelOutputs = "qelmSAout.txt";
inline constexpr const char* kAnalysisParameters = "qelmSA_2.txt";
inline constexpr const char* kAnalysisBatch = "QUORVI_QELM_2.bat";
inline constexpr const char* kAnalysisLog = "QUORVI_QELM_2.log";
inline constexpr const char* kIndices = "qelmSAindex.txt";
}  // namespace files

// The console driver beside the running program.
std::filesystem::path driverProgram();
// A fixed-name file in the working folder.
std::filesystem::path workFile(const char* name);

// ---- numbers
// Shortest text that reads back as the value ("3", "0.005").
std::string classicNumber(double value);
// A single-precision value as the model-output file holds it: a blank before
// a value that is not negative, at most seven significant digits, no zero
// before the point (".5"), exponent form for very large or small magnitudes.
std::string printSingle(float value);
// The whole text as a number, classic rules; none when anything is left over.
std::optional<double> parseClassic(const std::string& text);

// ---- writing and reading lines
// Writes the lines, each ended by CR LF, as every text file is saved
// (platform::writeLinesReplacing: whole or not at all). False with the
// reason in `error` when it cannot be written.
bool writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines, std::string& error);
// The lines of a text file (LF or CR LF), a mark of UTF-8 that an editor put
// at its start skipped; none when it cannot be opened.
std::optional<std::vector<std::string>> readLines(const std::filesystem::path& file);

// ---- parameter and batch files
struct FactorLine {
  int row;  // growth row, 1 to 11
  std::string distribution;
  double mean;
  double deviation;
  Truncation cut{};
};

std::vector<std::string> sampleParameterLines(const std::vector<FactorLine>& factors, const std::string& keyword,
                                              const std::string& settings, const std::filesystem::path& sampleFile);

struct AnalysisParameters {
  std::string sampleFile;
  std::string keyword;
  std::string settings;
  int factorCount = 0;
  int outputCount = 0;
  std::string modelOutputFile;
  std::string resultFile;
};

std::vector<std::string> analysisParameterLines(const AnalysisParameters& p);
// False with the reason in `error` when the file is missing or incomplete.
bool readAnalysisParameters(const std::filesystem::path& file, AnalysisParameters& p, std::string& error);
// Whether the file's sixth line names `indexFile` (the one file the analysis
// may replace), however the path is spelled; false with the file, the line
// and both paths in `error`.
bool namesIndexFile(const std::filesystem::path& file, const AnalysisParameters& p,
                    const std::filesystem::path& indexFile, std::string& error);

// Whether the model outputs the file names are not older than its sample: a
// sample made anew whose runs did not end leaves the outputs of the one
// before. False with both files in `error` when they are older.
bool outputsFollowSample(const AnalysisParameters& p, std::string& error);

// The one line of a batch file that starts the driver; a path with a blank
// is quoted so that the line keeps its arguments.
std::string batchLine(const std::filesystem::path& driver, int mode, const std::filesystem::path& parameterFile);

// The model-output file of one output, "total AGB", one value per run.
std::vector<std::string> modelOutputLines(const std::vector<float>& outputs);

// ---- the sample and the index table
// A sample's numbers, row after row in one block: rows held one by one
// would cost a narrow sample more than the text of its file.
class SampleValues {
 public:
  explicit SampleValues(int columns = 0);
  // The number of whole rows.
  std::size_t size() const;
  std::span<const float> row(std::size_t r) const;
  // A copy of row r.
  std::vector<float> operator[](std::size_t r) const;
  // The next number, the rows filled in order.
  void append(float value) { numbers_.push_back(value); }
  // Bytes held for the numbers, for tests of the reading.
  std::size_t heldBytes() const { return numbers_.capacity() * sizeof(float); }

 private:
  std::size_t columns_;
  std::vector<float> numbers_;
};

struct SampleTable {
  int rows = 0;
  int columns = 0;
  SampleValues values;  // rows x columns
};

// What reading a sample file took, for tests of it.
struct SampleReading {
  std::size_t bytesRead = 0;     // of the file, from its start
  std::size_t mostTextHeld = 0;  // characters of one field or value held at once
};

// The toolbox's sample configuration file or an outside package's sample
// file: fields 2 and 3 the row and column counts, field 4 skipped, then one
// row per line with its values separated by tabs. The file is read as it
// goes, holding its numbers and no more text than one value: a row is
// refused as soon as it goes wrong, and whatever follows the rows the
// header announces is not read. The work done is told to `counted`, if given.
std::optional<SampleTable> readSampleFile(const std::filesystem::path& file, std::string& error,
                                          SampleReading* counted = nullptr);

struct IndexRow {
  std::string name;  // the factor's name in the toolbox's file
  double first = 0;
  double second = 0;
};

// The index table of the toolbox's UA/SA configuration file: the factor
// count from its sample section, which must be the analysis's
// `expectedFactors`, then one block per factor after "indexes = yes". Sobol
// files carry terms (name, member count, members, values); only single-factor
// terms are rows. Indices must be finite numbers. Errors name the line.
std::optional<std::vector<IndexRow>> readIndexFile(const std::filesystem::path& file, bool sobol, int expectedFactors,
                                                   std::string& error);

}  // namespace qelm::sensitivity
