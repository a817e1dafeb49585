// Reading a sample file as the sample runs do: a sound sample of a few MB as
// the toolbox writes it (eleven columns, and one), and a file that goes wrong
// at its first row followed by 8 MB the header does not ask for.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "main/sensitivity/SaFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSoundBytes = std::size_t{4} << 20;
constexpr std::size_t kRefusedBytes = std::size_t{8} << 20;

fs::path scratch(const char* name) {
  return fs::temp_directory_path() / (std::string("qelm-sample-bench-") + std::to_string(::getpid()) + "-" + name);
}

// Rows of `columns` values as the toolbox writes them (each value followed
// by a tab) until the file holds about `bytes`.
std::string soundSample(int columns, std::size_t bytes) {
  std::string rows;
  int count = 0;
  while (rows.size() < bytes) {
    for (int c = 0; c < columns; ++c) rows += std::to_string(2.718281828 + 0.001 * (count % 997) + c) + "9\t";
    rows += "\n";
    ++count;
  }
  return "1\n" + std::to_string(count) + "\n" + std::to_string(columns) + "\n0\n" + rows + "0\n";
}

void readRepeatedly(benchmark::State& state, const fs::path& file, const std::string& text, bool sound) {
  std::ofstream(file, std::ios::binary) << text;
  for (auto _ : state) {
    std::string error;
    const auto table = qelm::sensitivity::readSampleFile(file, error);
    if (table.has_value() != sound) state.SkipWithError(("unexpected reading: " + error).c_str());
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  fs::remove(file);
}

void BM_ReadSoundSample(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  readRepeatedly(state, scratch("sound.txt"), soundSample(columns, kSoundBytes), true);
}
BENCHMARK(BM_ReadSoundSample)->Arg(11)->Arg(1)->Unit(benchmark::kMillisecond);

// One row of one column announced, then a line of commas.
void BM_RefuseRowOfCommas(benchmark::State& state) {
  readRepeatedly(state, scratch("commas.txt"), "0\n1\n1\n0\n" + std::string(kRefusedBytes, ','), false);
}
BENCHMARK(BM_RefuseRowOfCommas)->Unit(benchmark::kMillisecond);

}  // namespace
