#include "toolbox-driver/Control.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>
#include <ostream>
#include <string_view>
#include <vector>

#include "toolbox-driver/ParameterParser.h"
#include "toolbox-driver/ParseInFile.h"
#include "toolbox-driver/SampleSizing.h"
#include "toolbox/api/pelmux.h"

namespace qelm::driver {

Control::Control(int mode, const std::string& fileName, std::ostream& out) : mode_(mode), out_(out) {
  parseInFile in(fileName, out_);
  ParameterParser parser(in, out_);
  if (mode_ == 1) {
    SampleParameters p;
    parsed_ = parser.parseSampleParameters(p) == 1;
    if (parsed_) {
      settings_.setFactors(std::move(p.factors), p.factorCount);
      settings_.setMethod(std::move(p.method));
      settings_.setSampleFile(std::move(p.sampleFile));
    }
  } else {
    AnalysisParameters p;
    parsed_ = parser.parseAnalysisParameters(p) == 1;
    if (parsed_) {
      settings_.setSampleFile(std::move(p.sampleFile));
      settings_.setMethod(std::move(p.method));
      settings_.setFactorCount(p.factorCount);
      settings_.setOutputCount(p.outputCount);
      settings_.setModelOutputFile(std::move(p.modelOutputFile));
      settings_.setResultFile(std::move(p.resultFile));
    }
  }
  if (!parsed_) parseFailure_ = parser.failure();
  in.close();
}

int Control::run() {
  // Without a complete parameter file there is nothing the toolbox could be asked.
  if (!parsed_) {
    out_ << "error reading the parameter file: " << parseFailure_ << '\n';
    return 0;
  }
  return mode_ == 1 ? generateSample() : analyse();
}

namespace {

// The code of the toolbox's last failure ("PELMUX-nnnn: message"), or 0.
int lastErrorCode() {
  const char* text = pelmux_getError();
  int code = 0;
  return text && std::sscanf(text, "PELMUX-%d:", &code) == 1 ? code : 0;
}

}  // namespace

int Control::toolboxFailure() {
  const char* text = pelmux_getError();
  out_ << (text ? text : "") << '\n';
  return 0;
}

int Control::generateSample() {
  std::vector<std::vector<double>> parameters;
  for (const FactorSpec& f : settings_.factors()) {
    std::optional<std::vector<double>> p = toolboxParameters(f.type(), f.parameters());
    if (!p) {
      out_ << "factor " << f.name() << ": more discrete points announced than a factor line can hold\n";
      return 0;
    }
    parameters.push_back(std::move(*p));
  }
  std::vector<FactorRecord> records;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const FactorSpec& f = settings_.factors()[i];
    records.push_back({f.type().c_str(), f.name().c_str(), nullptr, parameters[i].data()});
  }
  out_ << "creazione fattori\n";
  out_ << "creazione correlazione\n";

  out_ << "creazione metodo\n";
  const MethodSpec& method = *settings_.method();
  const std::vector<int> methodParameters = toolboxSettings(method.settings());
  out_ << method.settingsCount() << '\n';

  const std::int64_t wanted = sampleCapacity(method.keyword(), settings_.factorCount(), method.settings());
  // Beyond the ceiling nothing is allocated and the toolbox refuses the sample.
  const int capacity = allocatedSampleCapacity(wanted);
  // Left uninitialised: only the toolbox writes it, and only as far as its sample goes.
  std::unique_ptr<double[]> sample(new (std::nothrow) double[capacity > 0 ? capacity : 1]);
  if (!sample) {
    out_ << "not enough memory for a sample of " << capacity << " values\n";
    return 0;
  }
  out_ << "creazione sample\n";

  if (!pelmux_prep(settings_.factorCount(), records.data(), "no-method", 0, nullptr, method.keyword().c_str(),
                   methodParameters.data(), sample.get(), capacity)) {
    return toolboxFailure();
  }
  out_ << "creazione sam file\n";
  if (!pelmux_saveSampleCfg(settings_.sampleFile().c_str())) return toolboxFailure();
  return 1;
}

// The order of the loaded sample's design when it is a custom Sobol design
// whose runs can hold its groups, else 0: the toolbox refuses a design whose
// runs cannot before it writes an index, so no room is taken for its groups.
int Control::loadedSobolOrder() {
  char design[PELMUX_METHOD_NAME_SIZE] = {};
  int parameters[PELMUX_METHOD_PARAMS_MAX] = {};  // count, computation, executions, order
  if (pelmux_getMethod(design, sizeof design - 1) != 1 || std::string_view(design) != "Sobol") return 0;
  if (pelmux_getMethodParams(parameters, PELMUX_METHOD_PARAMS_MAX) != 1 || parameters[1] != 3) return 0;
  return sobolRunsFitOrder(parameters[3], parameters[2]) ? parameters[3] : 0;
}

// The number of model outputs loaded: the toolbox gives the counts before it
// looks at the (here absent) buffers, and its refusal of those is of no use.
int Control::loadedOutputCount() {
  int runs = 0, outputs = 0;
  pelmux_getMdlOut(&runs, &outputs, nullptr, 0, 0, nullptr, 0);
  return outputs;
}

// Whether the loaded outputs are one per run of the loaded sample. Asked with
// room for no output, the toolbox checks the runs before the room: a refusal
// of the room alone means the runs agree, and so does a sample refused as
// made for other factors, which is checked after the runs too.
bool Control::outputsFitSample() {
  if (pelmux_getSAValues(nullptr, nullptr, 0, 0) == 1) return true;
  const int code = lastErrorCode();
  return code == PELMUX_E_ANALYSIS_CAPACITY || code == PELMUX_E_ANALYSIS_ESTIMATOR;
}

int Control::analyse() {
  if (!pelmux_loadSampleCfg(settings_.sampleFile().c_str())) return toolboxFailure();
  if (!pelmux_loadMdlOutFile(settings_.modelOutputFile().c_str())) return toolboxFailure();
  // The tables are sized by the sample's columns and the outputs, which a
  // file declares: outputs that do not fit the sample are refused first, as
  // the toolbox would refuse them after the tables had taken their room.
  if (!outputsFitSample()) return toolboxFailure();

  // The parameter file's counts are checked against what was loaded before
  // anything is sized by them: a count beyond the loaded one would only
  // reserve memory (gigabytes for a mistyped line), so the loaded one stands
  // in; a count below it is passed on for the toolbox to refuse.
  const int outputCount = std::min(settings_.outputCount(), loadedOutputCount());
  // The factors loaded, not the sample's columns: a sample made for other
  // factors is the toolbox's to refuse, which it does only given room for them.
  const int factorCount = std::min(settings_.factorCount(), pelmux_getFactorCount());

  // Every output gets both tables. They have room for whatever the loaded
  // design fills, which the parameter file's keyword need not match: the most
  // kinds of any design (2 for the FAST, Sobol and Morris designs, 7 for the
  // regression estimator of the others), and a custom Sobol design's groups.
  const std::size_t outputs = std::max(outputCount, 0);
  const std::optional<std::size_t> values = indexValuesPerKind(factorCount, loadedSobolOrder());
  std::vector<std::vector<double>> storage;
  std::vector<std::vector<double*>> kindRows;
  std::vector<double**> tableA, tableB;
  constexpr std::size_t kinds = PELMUX_MAX_INDEX_KINDS;
  try {
    if (!values) throw std::bad_alloc();
    storage.assign(2 * outputs * kinds, std::vector<double>(*values));
    kindRows.assign(2 * outputs, std::vector<double*>(kinds));
  } catch (const std::bad_alloc&) {
    out_ << "not enough memory for the index tables of " << outputs << " outputs and " << factorCount << " factors\n";
    return 0;
  }
  indexValuesTaken_ = storage.size() * *values;
  for (std::size_t t = 0; t < 2 * outputs; ++t) {
    for (std::size_t k = 0; k < kinds; ++k) kindRows[t][k] = storage[t * kinds + k].data();
    (t < outputs ? tableA : tableB).push_back(kindRows[t].data());
  }

  // The room per kind is the capacity in factors: the factor count, or more for
  // a custom Sobol design, whose groups the toolbox checks against it.
  const int perKind = static_cast<int>(std::min<std::size_t>(*values, INT_MAX));
  if (!pelmux_getSAValues(tableA.data(), tableB.data(), outputCount, perKind)) {
    return toolboxFailure();
  }
  if (!pelmux_saveUASAConf(settings_.resultFile().c_str())) return toolboxFailure();
  return 1;
}

}  // namespace qelm::driver
