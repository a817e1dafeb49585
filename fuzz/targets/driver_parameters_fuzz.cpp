// A parameter file of the console driver, read as the driver reads it for its
// mode (QELM_FUZZ_DRIVER_MODE: 1 the sample parameters, 2 the analysis
// parameters), then sized as the driver sizes what it would hand the toolbox.
// The toolbox itself is not called: its readers have targets of their own.
#include <cstddef>
#include <cstdint>
#include <ostream>

#include "fuzz/support/InputFile.h"
#include "toolbox-driver/ParameterParser.h"
#include "toolbox-driver/ParseInFile.h"
#include "toolbox-driver/SampleSizing.h"

#ifndef QELM_FUZZ_DRIVER_MODE
#error "QELM_FUZZ_DRIVER_MODE is 1 (sample parameters) or 2 (analysis parameters)"
#endif

namespace {

namespace driver = qelm::driver;

#if QELM_FUZZ_DRIVER_MODE == 1
void sizeForToolbox(const driver::SampleParameters& p) {
  for (const driver::FactorSpec& f : p.factors) (void)driver::toolboxParameters(f.type(), f.parameters());
  (void)driver::toolboxSettings(p.method.settings());
  (void)driver::sampleCapacity(p.method.keyword(), p.factorCount, p.method.settings());
}

#else
void sizeForToolbox(const driver::AnalysisParameters& p) {
  (void)driver::toolboxSettings(p.method.settings());
  for (int sobolOrder : {0, 1, 2, 3}) (void)driver::indexValuesPerKind(p.factorCount, sobolOrder);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qelm::fuzz::InputFile file;
  const auto& path = file.write("parameters.txt", data, size);
  std::ostream discard(nullptr);  // the echo of every line read

  driver::parseInFile in(path.string(), discard);
  driver::ParameterParser parser(in, discard);
#if QELM_FUZZ_DRIVER_MODE == 1
  driver::SampleParameters p;
  if (parser.parseSampleParameters(p) == 1) sizeForToolbox(p);
#else
  driver::AnalysisParameters p;
  if (parser.parseAnalysisParameters(p) == 1) sizeForToolbox(p);
#endif
  in.close();
  return 0;
}
