// The batch library's entry point (see BatchEntry.h).
#include "app/src/BatchEntry.h"

#include "app/src/CommandLine.h"

extern "C" __attribute__((visibility("default"))) int qelm_batch_run(const char* config, const char* report,
                                                                     const char* chart) {
  qelm::app::CommandLine line;
  line.batch = true;
  line.config = config ? config : "";
  line.report = report ? report : "";
  line.chart = chart ? chart : "";
  return qelm::app::RunBatchMode(line);
}
