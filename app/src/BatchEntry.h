#pragma once
// The entry point of the batch library libqelm_batch_mode.so. The program
// qelm links neither the season's engine nor the workbook readers and writer:
// it loads this library for a batch run, so other start-ups load none of them.

extern "C" {

// Runs the season of `config` and writes the report (and the main chart's
// picture when `chart` is not empty); the batch mode's exit status.
using QelmBatchRunFn = int (*)(const char* config, const char* report, const char* chart);

inline constexpr const char* kQelmBatchLibrary = "libqelm_batch_mode.so";
inline constexpr const char* kQelmBatchRun = "qelm_batch_run";
}
