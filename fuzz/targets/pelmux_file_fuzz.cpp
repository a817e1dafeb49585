// One file reader of the toolbox's C interface (QELM_FUZZ_FILE selects it),
// followed by what a client does with a file it has loaded: writing it back,
// which must read again and save to the same bytes, or for model outputs
// reading the values out. A file the reader refuses must leave a PELMUX error
// text behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/InputFile.h"
#include "toolbox/api/pelmux.h"

#define QELM_FUZZ_FACTORS 1
#define QELM_FUZZ_SAMPLE 2
#define QELM_FUZZ_MODEL_OUTPUT 3
#define QELM_FUZZ_UASA 4

#ifndef QELM_FUZZ_FILE
#error "QELM_FUZZ_FILE selects the reader: QELM_FUZZ_FACTORS, _SAMPLE, _MODEL_OUTPUT or _UASA"
#endif

namespace {

// A refusal without its reason would leave the client guessing.
void requireErrorText(const char* reader) {
  const char* text = pelmux_getError();
  if (!text || std::string(text).rfind("PELMUX-", 0) != 0) {
    std::fprintf(stderr, "%s refused the file without a PELMUX error text\n", reader);
    std::abort();
  }
}

#if QELM_FUZZ_FILE != QELM_FUZZ_MODEL_OUTPUT
std::string fileText(const std::string& name) {
  std::string text;
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
    std::fclose(f);
  }
  return text;
}

// What the toolbox saves it opens again as saved: the file written from what
// was loaded reads back, and saving that gives the same bytes.
void readsBackAsSaved(const std::string& file, int (*save)(const char*), int (*load)(const char*)) {
  if (!save(file.c_str())) return;
  const std::string saved = fileText(file);
  if (!load(file.c_str())) {
    std::fprintf(stderr, "a file the toolbox saved was refused: %s\n", pelmux_getError());
    std::abort();
  }
  if (!save(file.c_str()) || fileText(file) != saved) {
    std::fprintf(stderr, "a file the toolbox saved and read back was saved otherwise\n");
    std::abort();
  }
}

// A sample refused for want of room (a matrix of one double) leaves what was
// loaded as it was: saved before and after, the file holds the same bytes.
// A generation that fails drops its sample, as documented, and is not
// judged here.
void refusedSampleLeavesTheState(const std::string& file, int (*save)(const char*)) {
  if (!save(file.c_str())) return;
  const std::string before = fileText(file);
  double one = 0;
  if (pelmux_createSample(&one, 1)) return;
  const std::string why = pelmux_getError() ? pelmux_getError() : "";
  if (why.rfind("PELMUX-3012:", 0) == 0 || why.rfind("PELMUX-3013:", 0) == 0) return;
  if (!save(file.c_str()) || fileText(file) != before) {
    std::fprintf(stderr, "a refused sample (%s) changed what the toolbox saves\n", why.c_str());
    std::abort();
  }
}
#endif

#if QELM_FUZZ_FILE == QELM_FUZZ_MODEL_OUTPUT
// More model-output values than this are not read out (the client would not
// have room for them either).
constexpr long long kMaxValuesReadOut = 1 << 20;
// Names are read into buffers sized as the header says for this many
// outputs; beyond, into short ones (the buffers alone would take gigabytes).
constexpr int kMostFullNames = 1024;
constexpr int kShortNameLength = 64;

// Asks for the counts first (a call without room, which fails), then reads
// names and values into room for them. A buffer of PELMUX_OUTPUT_NAME_SIZE
// bytes must hold each name with its NUL.
void readModelOutputs() {
  int runs = 0, outputs = 0;
  pelmux_getMdlOut(&runs, &outputs, nullptr, 0, 0, nullptr, 0);
  if (runs < 1 || outputs < 1 || static_cast<long long>(runs) * outputs > kMaxValuesReadOut) return;
  const int length = outputs <= kMostFullNames ? PELMUX_OUTPUT_NAME_SIZE : kShortNameLength;
  std::vector<std::vector<char>> nameBuffers(static_cast<std::size_t>(outputs), std::vector<char>(length, 'x'));
  std::vector<char*> names;
  for (auto& b : nameBuffers) names.push_back(b.data());
  std::vector<double> values(static_cast<std::size_t>(runs) * static_cast<std::size_t>(outputs));
  if (!pelmux_getMdlOut(&runs, &outputs, names.data(), 0, length, values.data(), outputs)) return;
  if (length != PELMUX_OUTPUT_NAME_SIZE) return;
  for (const auto& b : nameBuffers)
    if (std::find(b.begin(), b.end(), '\0') == b.end()) {
      std::fprintf(stderr, "an output name did not fit PELMUX_OUTPUT_NAME_SIZE bytes with its NUL\n");
      std::abort();
    }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qelm::fuzz::InputFile file;
  const std::string input = file.write("input.txt", data, size).string();
  const std::string output = file.beside("written.txt").string();
  pelmux_cleanError();
#if QELM_FUZZ_FILE == QELM_FUZZ_FACTORS
  const char* reader = "pelmux_loadFactorCfg";
  const bool loaded = pelmux_loadFactorCfg(input.c_str());
  if (loaded) readsBackAsSaved(output, pelmux_saveFactorCfg, pelmux_loadFactorCfg);
#elif QELM_FUZZ_FILE == QELM_FUZZ_SAMPLE
  const char* reader = "pelmux_loadSampleCfg";
  const bool loaded = pelmux_loadSampleCfg(input.c_str());
  if (loaded) readsBackAsSaved(output, pelmux_saveSampleCfg, pelmux_loadSampleCfg);
  if (loaded) refusedSampleLeavesTheState(output, pelmux_saveSampleCfg);
#elif QELM_FUZZ_FILE == QELM_FUZZ_MODEL_OUTPUT
  const char* reader = "pelmux_loadMdlOutFile";
  const bool loaded = pelmux_loadMdlOutFile(input.c_str());
  if (loaded) readModelOutputs();
#elif QELM_FUZZ_FILE == QELM_FUZZ_UASA
  const char* reader = "pelmux_loadUASAConf";
  const bool loaded = pelmux_loadUASAConf(input.c_str());
  if (loaded) readsBackAsSaved(output, pelmux_saveUASAConf, pelmux_loadUASAConf);
  if (loaded) refusedSampleLeavesTheState(output, pelmux_saveUASAConf);
#endif
  if (!loaded) requireErrorText(reader);
  return 0;
}
