// Opening a large simulation configuration: the example season's file
// padded with empty lines after its values (read only as far as its values
// go), the same file saying on line 3 that its values may span lines (read
// to its end), and a file whose weather table holds long texts (every byte
// a value). The cost grows with the bytes read, and memory stays at one
// block of the file and the values the window keeps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "main/window/files/SimConfig.h"
#include "main/window/frmMain.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

namespace fs = std::filesystem;
using namespace qelm::window;

namespace {

enum Shape { kPadded, kSpanning, kLongTexts };

// A file of about `bytes` bytes of the given shape, in the temporary folder.
fs::path MakeFile(Shape shape, std::size_t bytes) {
  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  frmMain form(services);
  form.load();
  FillExampleWindow(form);
  if (shape == kLongTexts)
    for (int r = 1; r <= 366; ++r) form.sprWeather.setText(7, r, std::string(bytes / 366, 'x'));
  if (shape == kSpanning) form.sprWeather.setText(3, 1, "Tmax\n(°C)");
  const fs::path file = fs::temp_directory_path() / ("qelm-sim-bench-" + std::to_string(shape) + ".sim");
  if (WriteSimConfigFile(form, file)) return {};
  if (shape != kLongTexts) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    const std::string block(1 << 16, '\n');
    for (std::size_t written = 0; written < bytes; written += block.size()) out << block;
  }
  return file;
}

void BM_OpenSimConfig(benchmark::State& st) {
  const auto shape = static_cast<Shape>(st.range(0));
  const fs::path file = MakeFile(shape, static_cast<std::size_t>(st.range(1)) << 20);
  if (file.empty()) {
    st.SkipWithError("the file could not be written");
    return;
  }
  qelm::platform::scripted::ScriptedServices doubles;
  qelm::platform::Services services = doubles.services();
  frmMain form(services);
  form.load();
  SimConfigReading work;
  for (auto _ : st)
    if (ReadSimConfigFile(form, file, &work)) st.SkipWithError("the file was refused");
  st.counters["fileBytes"] = static_cast<double>(fs::file_size(file));
  st.counters["bytesRead"] = static_cast<double>(work.bytesRead);
  st.counters["mostTextHeld"] = static_cast<double>(work.mostTextHeld);
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * work.bytesRead));
  fs::remove(file);
}
BENCHMARK(BM_OpenSimConfig)
    ->ArgNames({"shape", "MB"})
    ->ArgsProduct({{kPadded, kSpanning, kLongTexts}, {4, 8, 16}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
