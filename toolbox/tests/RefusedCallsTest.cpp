// A refused call leaves the state, every file and the caller's buffers as
// they were: the three files saved before and after it hold the same bytes,
// and the calls after it work on what was there. A call checks each capacity
// it is given before it touches the caller's table, so a table ending just
// before an unreadable page is never read past.
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Heap.h"
#include "toolbox/core/Library.h"
#include "toolbox/estimators/tests/EstimatorTestSupport.h"
#include "toolbox/tests/ExportTestSupport.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace pelmux;
using namespace pelmux::testing;
namespace fs = std::filesystem;

namespace {

const double kUnit[] = {0, 1};
constexpr int kRuns = 20;

// The sample configuration, factors and UA/SA files of the state, as bytes.
struct Saved {
  std::string sample, factors, uasa;
  bool operator==(const Saved &) const = default;
};

void PrintTo(const Saved &s, std::ostream *out) { *out << s.sample << "\n----\n" << s.factors << "\n----\n" << s.uasa; }

// Two pages, the second unreadable: a table placed at the end of the first
// faults on the first element past it.
class PageEnd {
 public:
  PageEnd() : size_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
    void *pages = ::mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    base_ = static_cast<char *>(pages);
    if (::mprotect(base_ + size_, size_, PROT_NONE) != 0) {
      ::munmap(base_, 2 * size_);
      base_ = nullptr;
    }
  }
  PageEnd(const PageEnd &) = delete;
  PageEnd &operator=(const PageEnd &) = delete;
  ~PageEnd() {
    if (base_) ::munmap(base_, 2 * size_);
  }
  bool ready() const { return base_ != nullptr; }
  // Room for n values of T, ending where the unreadable page begins.
  template <class T>
  T *last(std::size_t n) const {
    return reinterpret_cast<T *>(base_ + size_ - n * sizeof(T));
  }

 private:
  std::size_t size_;
  char *base_ = nullptr;
};

class RefusedCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshTestDirectory("pelmux-refused-calls-");
    pelmux_cleanError();
  }
  void TearDown() override {
    setHeapBlockLimit(0);
    pelmux_delAllFactors();
    fs::remove_all(dir_);
  }
  std::string path(const char *name) const { return (dir_ / name).string(); }

  Saved save() {
    Saved s;
    EXPECT_EQ(pelmux_saveSampleCfg(path("sample.txt").c_str()), 1) << error();
    EXPECT_EQ(pelmux_saveFactorCfg(path("factors.txt").c_str()), 1) << error();
    EXPECT_EQ(pelmux_saveUASAConf(path("uasa.txt").c_str()), 1) << error();
    s.sample = fileBytes(path("sample.txt"));
    s.factors = fileBytes(path("factors.txt"));
    s.uasa = fileBytes(path("uasa.txt"));
    return s;
  }

  // Three uniform factors a, b, c sampled by the design, with `outputs`
  // model outputs of its rows and their uncertainty statistics.
  std::vector<double> analysed(const char *method, const std::vector<int> &settings, int outputs = 1) {
    const FactorRecord records[] = {
        {"uniform", "a", nullptr, kUnit}, {"uniform", "b", nullptr, kUnit}, {"uniform", "c", nullptr, kUnit}};
    std::vector<double> sample(3 * 1000);
    EXPECT_EQ(pelmux_prep(3, records, "no-method", 0, nullptr, method, settings.data(), sample.data(),
                          static_cast<int>(sample.size())),
              1)
        << error();
    const int runs = toolboxState().prep().sample().filled();
    sample.resize(3 * static_cast<std::size_t>(runs));
    loadOutputs(sample, runs, outputs);
    return sample;
  }

  void loadOutputs(const std::vector<double> &sample, int runs, int outputs) {
    std::vector<double> y;
    for (int r = 0; r < runs; ++r)
      for (int o = 0; o < outputs; ++o) y.push_back(sample[3 * r] + (o + 2) * sample[3 * r + 1] + 0.5 * o);
    const char *names[] = {"y", "z"};
    ASSERT_EQ(pelmux_loadMdlOut(runs, outputs, names, y.data()), 1) << error();
  }

  fs::path dir_;
};

// A refused call, the code it gives, and the state it starts from.
struct Case {
  const char *what;
  std::function<void()> setUp;
  std::function<int()> call;
  const char *code;            // the refusal's text begins with it
  std::function<void()> next;  // a call after it, which must work
};

void expectRefusedCallsKeepTheFiles(const std::function<Saved()> &save, const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    const Saved before = save();
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(error().substr(0, std::strlen(c.code)), c.code) << error();
    EXPECT_EQ(save(), before);
    c.next();
  }
}

TEST_F(RefusedCalls, ARefusedSampleLeavesTheDesignOfDeletedFactors) {
  double one = -9;
  std::vector<double> room(3 * 1000);
  auto sampleAgain = [&] { EXPECT_EQ(pelmux_createSample(room.data(), static_cast<int>(room.size())), 1) << error(); };
  std::vector<Case> cases;
  for (const std::vector<int> &fast : {std::vector<int>{0, 3, 400}, std::vector<int>{1, 3, 600}})
    cases.push_back({fast[0] == 0 ? "classic FAST, c deleted" : "extended FAST, c deleted",
                     [this, fast] {
                       analysed("fast", fast);
                       ASSERT_EQ(pelmux_delFactor("c"), 1) << error();
                     },
                     [&] { return pelmux_createSample(&one, 1); }, "PELMUX-3011: ", sampleAgain});
  expectRefusedCallsKeepTheFiles([this] { return save(); }, cases);
  EXPECT_EQ(one, -9);
}

TEST_F(RefusedCalls, ARefusedFactorKeepsTheSteinSet) {
  const int rows = 20;
  std::vector<double> stein = {rows, 3};
  for (int r = 0; r < rows; ++r) stein.insert(stein.end(), {r + 0.5, 2.0 * r, (r * 7) % rows + 0.25});
  std::vector<double> room(3 * rows), first(3 * rows);
  auto steinSample = [&] {
    pelmux_delAllFactors();
    for (const char *name : {"a", "b", "c"}) ASSERT_EQ(pelmux_addFactor("uniform", name, nullptr, kUnit), 1);
    ASSERT_EQ(pelmux_setCorrelation("stein", static_cast<int>(stein.size()), stein.data()), 1) << error();
    ASSERT_EQ(pelmux_setMethod("lhs", std::vector<int>{5, rows}.data()), 1) << error();
    ASSERT_EQ(pelmux_createSample(first.data(), 3 * rows), 1) << error();
    ASSERT_EQ(pelmux_loadMdlOut(rows, 1, std::vector<const char *>{"y"}.data(), first.data()), 1) << error();
  };
  // The next sample is drawn as correlated as the first.
  auto sameSample = [&] {
    ASSERT_EQ(pelmux_createSample(room.data(), 3 * rows), 1) << error();
    EXPECT_EQ(room, first);
  };
  const double reversed[] = {2, 1}, noPoints[] = {0}, tooWide[] = {-1e308, 1e308};
  expectRefusedCallsKeepTheFiles(
      [this] { return save(); },
      {{"bounds reversed", steinSample, [&] { return pelmux_addFactor("uniform", "d", nullptr, reversed); },
        "PELMUX-1034: ", sameSample},
       {"no points", steinSample, [&] { return pelmux_addFactor("discrete", "d", nullptr, noPoints); },
        "PELMUX-1006: ", sameSample},
       {"moments not finite", steinSample, [&] { return pelmux_addFactor("uniform", "d", nullptr, tooWide); },
        "PELMUX-1041: ", sameSample},
       {"modified into bounds reversed", steinSample,
        [&] { return pelmux_modFactor("b", "uniform", "b", nullptr, reversed); }, "PELMUX-1034: ", sameSample}});
}

TEST_F(RefusedCalls, ADependenceTreeOfValuesNotFiniteIsRefusedAtTheCall) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::vector<double> room(3 * kRuns);
  auto lhs = [this] { analysed("lhs", {1, kRuns}); };
  auto sampleAgain = [&] { EXPECT_EQ(pelmux_createSample(room.data(), 3 * kRuns), 1) << error(); };
  std::vector<Case> cases;
  const struct {
    const char *what, *code;
    std::vector<double> triples;
  } trees[] = {
      {"value NaN",
       "PELMUX-1013: Wrong number of parameters for dependence tree: the value of triple 2 is not a finite",
       {1, 2, 0.5, 3, 2, nan}},
      {"value infinite", "PELMUX-1013: ", {1, 2, inf}},
      {"value minus infinite", "PELMUX-1013: ", {1, 2, -inf}},
      {"factor NaN", "PELMUX-1014: non-existing factor to correlate", {nan, 2, 0.5}},
      {"parent NaN", "PELMUX-1015: non-existing factor to be correlated to", {1, nan, 0.5}},
      {"factor past int", "PELMUX-1014: ", {1e300, 2, 0.5}},
  };
  for (const auto &t : trees)
    cases.push_back({t.what, lhs,
                     [&t] {
                       return pelmux_setCorrelation("dependence-tree", static_cast<int>(t.triples.size()),
                                                    t.triples.data());
                     },
                     t.code, sampleAgain});
  const double steinCounts[][2] = {{nan, 3}, {1, nan}, {1e300, 3}};
  const char *steinCodes[] = {"PELMUX-1020: ", "PELMUX-1036: ", "PELMUX-1037: "};
  for (int i = 0; i < 3; ++i)
    cases.push_back({steinCodes[i], lhs,
                     [&steinCounts, i] { return pelmux_setCorrelation("stein", 5, steinCounts[i]); }, steinCodes[i],
                     sampleAgain});
  expectRefusedCallsKeepTheFiles([this] { return save(); }, cases);
}

// A one-call analysis whose sample cannot be held, declared past what any
// capacity counts or too large for the memory at hand, changes nothing: the
// design never claims rows it does not hold.
TEST_F(RefusedCalls, ARefusedOneCallAnalysisLeavesTheStateAsItWas) {
  const FactorRecord records[] = {
      {"uniform", "a", nullptr, kUnit}, {"uniform", "b", nullptr, kUnit}, {"uniform", "c", nullptr, kUnit}};
  constexpr int kLarge = 65536;
  std::vector<double> sample(3 * kLarge), y(kLarge), stats(PELMUX_UA_STAT_COUNT), a(3), b(3);
  for (int r = 0; r < kLarge; ++r) {
    for (int f = 0; f < 3; ++f) sample[3 * r + f] = (static_cast<long>(r) * (f + 3) * 7919 % kLarge + 0.5) / kLarge;
    y[r] = sample[3 * r] + 2 * sample[3 * r + 1];
  }
  std::vector<std::vector<double>> curve(2 * PELMUX_CURVE_ROWS, std::vector<double>(PELMUX_CURVE_POINTS));
  double *statsOut[] = {stats.data()}, *lin[] = {curve[0].data(), curve[1].data()},
         *log[] = {curve[2].data(), curve[3].data()};
  double **linear[] = {lin}, **logarithmic[] = {log};
  std::vector<std::vector<double>> kinds(14, std::vector<double>(3));
  std::vector<double *> rowA, rowB;
  for (int k = 0; k < 7; ++k) rowA.push_back(kinds[k].data()), rowB.push_back(kinds[7 + k].data());
  double **tableA[] = {rowA.data()}, **tableB[] = {rowB.data()};
  const char *names[] = {"y"};
  auto spop = [&](const char *method, std::vector<int> settings, int runs) {
    return pelmux_spop(3, records, "no-method", 0, nullptr, method, settings.data(), sample.data(), runs, 1, names,
                       y.data(), statsOut, linear, logarithmic, tableA, tableB);
  };
  auto before = [this] { analysed("lhs", {1, kRuns}); };
  std::vector<double> room(3 * kRuns);
  auto sampleAgain = [&] { EXPECT_EQ(pelmux_createSample(room.data(), 3 * kRuns), 1) << error(); };
  expectRefusedCallsKeepTheFiles(
      [this] { return save(); },
      {{"Latin hypercube of INT_MAX runs", before,
        [&] {
          return spop("lhs", {1, INT_MAX}, kLarge);
        },
        "PELMUX-1023: Allocation memory error: a sample of 2147483647 runs of 3 factors", sampleAgain},
       {"random design of INT_MAX runs", before,
        [&] {
          return spop("random", {1, INT_MAX}, kLarge);
        },
        "PELMUX-1023: ", sampleAgain},
       {"classic FAST of INT_MAX runs", before,
        [&] {
          return spop("fast", {0, 1, INT_MAX}, kLarge);
        },
        "PELMUX-1023: ", sampleAgain},
       {"a sample the heap cannot copy", before,
        [&] {
          setHeapBlockLimit(std::size_t{1} << 20);
          const int result = spop("lhs", {1, kLarge}, kLarge);
          setHeapBlockLimit(0);
          return result;
        },
        "PELMUX-1023: Allocation memory error", sampleAgain},
       {"outputs of other runs", before,
        [&] {
          return spop("lhs", {1, kLarge}, kLarge - 1);
        },
        "PELMUX-5004: ", sampleAgain}});
  // With memory for it, the same call analyses the sample.
  EXPECT_EQ(spop("lhs", {1, kLarge}, kLarge), 1) << error();
  EXPECT_GT(kinds[0][1], 0.5);  // the correlation of b, on which y grows
}

// Each export that takes a capacity (or a buffer's length) is given one too
// small, its table ending where an unreadable page begins: it refuses with
// its code, or copies no further than the length, and reads nothing past.
TEST_F(RefusedCalls, CallerTablesEndingBeforeAnUnreadablePage) {
  PageEnd pages[3];
  for (const PageEnd &p : pages) ASSERT_TRUE(p.ready());
  analysed("lhs", {1, kRuns}, 2);
  std::vector<std::vector<double>> rows(16, std::vector<double>(PELMUX_CURVE_POINTS, -9));
  std::vector<double *> kinds, curve;
  for (int k = 0; k < 7; ++k) kinds.push_back(rows[k].data());
  curve = {rows[7].data(), rows[8].data()};

  double **stats = pages[0].last<double *>(1);
  stats[0] = rows[9].data();
  double ***linear = pages[1].last<double **>(1), ***logarithmic = pages[2].last<double **>(1);
  linear[0] = logarithmic[0] = curve.data();
  EXPECT_EQ(pelmux_getUAValues(stats, linear, logarithmic, 1), 0);
  EXPECT_EQ(error(), "PELMUX-5005: Error not enough space for saving the UA indices");

  double ***tableA = pages[0].last<double **>(1), ***tableB = pages[1].last<double **>(1);
  tableA[0] = tableB[0] = kinds.data();
  EXPECT_EQ(pelmux_getSAValues(tableA, tableB, 1, 3), 0);
  EXPECT_EQ(error(), "PELMUX-5005: Error not enough space for saving the SA indices");
  // Room for both outputs, but two values per kind for three factors.
  double ***twoA = pages[0].last<double **>(2), ***twoB = pages[1].last<double **>(2);
  std::vector<double *> shortKinds = kinds;
  shortKinds[0] = pages[2].last<double>(2);
  twoA[0] = twoA[1] = twoB[0] = twoB[1] = shortKinds.data();
  EXPECT_EQ(pelmux_getSAValues(twoA, twoB, 2, 2), 0);
  EXPECT_EQ(error(), "PELMUX-5005: Error not enough space for saving the SA indices");
  for (const auto &row : rows) EXPECT_EQ(row[0], -9);

  int runs = 0, outputs = 0;
  char **names = pages[0].last<char *>(1);
  names[0] = pages[1].last<char>(1);
  std::vector<double> values(2 * kRuns, -9);
  EXPECT_EQ(pelmux_getMdlOut(&runs, &outputs, names, 0, 1, values.data(), 1), 0);
  EXPECT_EQ(error(), "PELMUX-4007: Too many model outputs variable for the stored matrix");
  EXPECT_EQ(values[0], -9);

  double *one = pages[0].last<double>(1);
  *one = -9;
  EXPECT_EQ(pelmux_createSample(one, 1), 0);
  EXPECT_EQ(error(), "PELMUX-3011: The sample generated is too big for the space allocated in the matrix");
  EXPECT_EQ(pelmux_getFactorParams("a", one, 1), 0);
  EXPECT_EQ(error(), "PELMUX-1040: the number of parameters to store exceeds the space allocated");
  EXPECT_EQ(*one, -9);
  int *oneInt = pages[1].last<int>(1);
  *oneInt = -9;
  EXPECT_EQ(pelmux_getMethodParams(oneInt, 1), 0);
  EXPECT_EQ(error(), "PELMUX-2004: the number of parameters to store exceeds the space allocated");
  EXPECT_EQ(*oneInt, -9);

  // Texts are cut at the buffer's length, without a NUL.
  char *four = pages[2].last<char>(4);
  EXPECT_EQ(pelmux_getFactorType("a", four, 4), 1);
  EXPECT_EQ(std::string(four, 4), "Unif");
  EXPECT_EQ(pelmux_getMethod(four, 4), 1);
  EXPECT_EQ(std::string(four, 4), "Lati");
  ASSERT_EQ(pelmux_modFactor("a", "uniform", "a", "a long note", kUnit), 1) << error();
  EXPECT_EQ(pelmux_getFactorNote("a", four, 4), 1);
  EXPECT_EQ(std::string(four, 4), "a lo");
}

// A buffer of PELMUX_OUTPUT_NAME_SIZE bytes holds any output name with its
// NUL, the longest a model-output file or pelmux_loadMdlOut gives included.
TEST_F(RefusedCalls, TheOutputNameSizeHoldsTheLongestName) {
  const std::string longest(PELMUX_OUTPUT_NAME_MAX, 'y');
  analysed("lhs", {1, kRuns});
  std::string file = "1\n" + longest + "\nTime = 0\n " + std::to_string(kRuns) + "\n";
  for (int r = 0; r < kRuns; ++r) file += " " + std::to_string(r) + "\n";
  writeBytes(path("outputs.txt"), file);
  std::vector<double> y(kRuns);
  const char *given[] = {longest.c_str()};
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "model-output file" : "pelmux_loadMdlOut");
    ASSERT_EQ(
        fromFile ? pelmux_loadMdlOutFile(path("outputs.txt").c_str()) : pelmux_loadMdlOut(kRuns, 1, given, y.data()), 1)
        << error();
    std::vector<char> name(PELMUX_OUTPUT_NAME_SIZE, 'x');
    char *names[] = {name.data()};
    int runs = 0, outputs = 0;
    ASSERT_EQ(pelmux_getMdlOut(&runs, &outputs, names, 0, PELMUX_OUTPUT_NAME_SIZE, y.data(), 1), 1) << error();
    ASSERT_NE(std::memchr(name.data(), 0, name.size()), nullptr);
    EXPECT_EQ(std::string(name.data()), longest);
  }
}

}  // namespace
