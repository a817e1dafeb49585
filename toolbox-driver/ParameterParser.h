#pragma once
// Reader of the two parameter files of the console driver: the sample
// parameters (mode 1) and the analysis parameters (every other mode). Every
// line a block reads is echoed on the output, after the line reader's own echo.
#include <iosfwd>
#include <string>
#include <vector>

#include "toolbox-driver/ParameterRecords.h"
#include "toolbox-driver/ParseInFile.h"

namespace qelm::driver {

struct SampleParameters {
  std::vector<FactorSpec> factors;
  int factorCount = 0;  // as read: 0 or less means no factor lines
  MethodSpec method;
  std::string sampleFile;
};

struct AnalysisParameters {
  std::string sampleFile;
  MethodSpec method;
  int factorCount = 0;
  int outputCount = 0;
  std::string modelOutputFile;
  std::string resultFile;
};

class ParameterParser {
 public:
  ParameterParser(parseInFile& in, std::ostream& out) : in_(in), out_(out) {}

  // Each answers 1 on success and 0 on failure; failure() then says why.
  int readFactors(std::vector<FactorSpec>& factors, int& count);
  int readMethod(MethodSpec& method);
  int readCounts(int& factorCount, int& outputCount);
  // what names the line in a failure ("sample file name line").
  int readFileName(std::string& name, const std::string& what = "file name line");

  // The whole file; 1 only when every block was read. The first failing block
  // ends the parse and nothing after it is read.
  int parseSampleParameters(SampleParameters& parameters);
  int parseAnalysisParameters(AnalysisParameters& parameters);

  const std::string& failure() const { return failure_; }

 private:
  // Reads and echoes the next line; 0 with a failure naming `what` when none can come.
  int nextLine(const std::string& what, std::string& line);
  int fail(std::string reason);

  parseInFile& in_;
  std::ostream& out_;
  std::string failure_;
};

}  // namespace qelm::driver
