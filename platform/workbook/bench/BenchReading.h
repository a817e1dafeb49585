// What the workbook benchmarks share: reading a file over and over, with the
// peak memory of the reading. Run one benchmark alone (--benchmark_filter)
// for its own peak: a process's peak, and its children's, only grow.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::bench {

// A file of this process's own in the temporary folder.
inline std::filesystem::path scratch(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string("qelm-bench-") + std::to_string(::getpid()) + "-" + name);
}

inline double megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024; }

// Reads the file over and over, then removes it; the label says how the
// reader answered (after the file's name), the counters the peak memory of
// this process and of the reading child.
inline void readRepeatedly(benchmark::State& state, const std::filesystem::path& file) {
  std::string answer = "read";
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(qelm::platform::workbook::readWorkbook(file));
    } catch (const qelm::platform::workbook::WorkbookError& e) {
      answer = e.what();
    }
  }
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  state.counters["peak_MB"] = megabytes(self.ru_maxrss);
  state.counters["child_peak_MB"] = megabytes(children.ru_maxrss);
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024;
  state.SetLabel(answer.substr(answer.find("\" ") == std::string::npos ? 0 : answer.find("\" ") + 2, 90));
  std::filesystem::remove(file);
}

// Appends a BIFF record: its id, the length of its data, and the data.
inline void biffRecord(std::string& out, std::uint16_t id, const std::string& data) {
  detail::put16(out, id);
  detail::put16(out, static_cast<std::uint16_t>(data.size()));
  out += data;
}

// The data of a BIFF8 BOF record of `kind` (5 the workbook's, 0x10 a sheet's).
inline std::string biffBof(std::uint16_t kind) {
  std::string data;
  detail::put16(data, 0x0600);
  detail::put16(data, kind);
  return data + std::string(12, '\0');
}

}  // namespace qelm::platform::workbook::bench
