#include "toolbox-driver/ParameterParser.h"

#include <ostream>

#include "toolbox-driver/NextToken.h"
#include "toolbox-driver/TextNumbers.h"

namespace qelm::driver {

// Name, type keyword and at least two parameters.
constexpr std::size_t minFactorTokens = 4;

int ParameterParser::fail(std::string reason) {
  failure_ = std::move(reason);
  return 0;
}

int ParameterParser::nextLine(const std::string& what, std::string& line) {
  if (in_.atEnd()) {
    if (!in_.isOpen()) return fail("cannot open the parameter file " + in_.fileName());
    return fail("the parameter file ends before the " + what);
  }
  line = in_.readLine();
  if (in_.cut()) {
    return fail("the parameter file " + in_.fileName() +
                " is cut: it is UTF-16 text whose last character has only one of its two bytes");
  }
  if (in_.lineTooLong()) {
    return fail("line " + std::to_string(in_.lineNumber()) + " of the parameter file " + in_.fileName() +
                " is longer than " + std::to_string(longestParameterLine) +
                " bytes, more than any line the toolbox takes");
  }
  out_ << "row read: " << shownLine(line) << '\n';
  return 1;
}

int ParameterParser::readFactors(std::vector<FactorSpec>& factors, int& count) {
  std::string line;
  if (!nextLine("factor count line", line)) return 0;
  // An unreadable count would leave the number of factor lines undefined.
  const std::optional<int> scanned = scanInteger(line);
  if (!scanned) return fail("the factor count line does not begin with an integer: " + shownLine(line));
  count = *scanned;
  out_ << "num fac read " << count << '\n';

  factors.clear();
  for (int i = 1; i <= count; ++i) {
    if (!nextLine("factor line " + std::to_string(i) + " of " + std::to_string(count), line)) return 0;
    std::vector<std::string> tokens = splitTokens(line);
    if (tokens.size() < minFactorTokens) {
      return fail("factor line " + std::to_string(i) + " holds " + std::to_string(tokens.size()) +
                  " blank-separated fields, at least 4 needed (name, type, parameters): " + shownLine(line));
    }
    std::vector<double> parameters;
    for (std::size_t t = 2; t < tokens.size(); ++t) parameters.push_back(toDouble(tokens[t]));
    factors.emplace_back(std::move(tokens[0]), std::move(tokens[1]), std::move(parameters));
  }
  return 1;
}

int ParameterParser::readMethod(MethodSpec& method) {
  std::string keyword;
  if (!nextLine("method keyword line", keyword)) return 0;
  std::string line;
  if (!nextLine("method settings line", line)) return 0;
  const std::vector<std::string> tokens = splitTokens(line);
  out_ << "read num tokens = " << tokens.size() << '\n';
  if (tokens.empty()) return fail("the method settings line holds no value");

  std::vector<int> settings;
  for (const std::string& token : tokens) settings.push_back(toInteger(token));
  method.setKeyword(std::move(keyword));
  method.setSettings(std::move(settings));
  return 1;
}

int ParameterParser::readCounts(int& factorCount, int& outputCount) {
  std::string line;
  if (!nextLine("line of the factor and output counts", line)) return 0;
  const std::vector<std::string> tokens = splitTokens(line);
  if (tokens.size() < 2) {
    return fail("the counts line needs the factor count and the output count: " + shownLine(line));
  }
  factorCount = toInteger(tokens[0]);
  outputCount = toInteger(tokens[1]);
  return 1;
}

int ParameterParser::readFileName(std::string& name, const std::string& what) { return nextLine(what, name); }

int ParameterParser::parseSampleParameters(SampleParameters& p) {
  if (!readFactors(p.factors, p.factorCount)) return 0;
  out_ << "factors read\n";
  if (!readMethod(p.method)) return 0;
  out_ << "method read\n";
  if (!readFileName(p.sampleFile, "sample file name line")) return 0;
  out_ << "sample file read\n";
  return 1;
}

int ParameterParser::parseAnalysisParameters(AnalysisParameters& p) {
  if (!readFileName(p.sampleFile, "sample file name line")) return 0;
  out_ << "sample file read\n";
  if (!readMethod(p.method)) return 0;
  out_ << "method read\n";
  if (!readCounts(p.factorCount, p.outputCount)) return 0;
  out_ << "num facs vars read\n";
  if (!readFileName(p.modelOutputFile, "model-output file name line")) return 0;
  out_ << "sample file read\n";
  if (!readFileName(p.resultFile, "result file name line")) return 0;
  out_ << "sample file read\n";
  return 1;
}

}  // namespace qelm::driver
