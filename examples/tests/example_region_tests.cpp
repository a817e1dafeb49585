// The bundled example season runs in every region: the batch program, started
// under a region with a decimal comma, writes the report it writes under the
// classic "C" rules, cell by cell.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace fs = std::filesystem;
namespace wb = qelm::platform::workbook;

namespace {

const fs::path kExample = fs::path(QELM_EXAMPLES) / "example.sim";
constexpr const char* kCommaRegion = "de_DE.UTF-8";

struct Finished {
  int status = -1;
  std::string printed;  // both streams
};

// The batch program under LC_ALL=`region` (tests only: the paths are the
// build's own and hold no quote).
Finished RunBatch(const std::string& region, const fs::path& config, const fs::path& report) {
  const std::string command = "env LC_ALL=" + region + " '" + std::string(QELM_PROGRAM) + "' --batch '" +
                              config.string() + "' --report '" + report.string() + "' 2>&1";
  Finished done;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) done.printed.append(buffer, n);
    const int status = ::pclose(pipe);
    done.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return done;
}

// The decimal separator of an installed region; none when it is missing.
std::optional<char> DecimalSeparatorOf(const char* region) {
  locale_t locale = ::newlocale(LC_NUMERIC_MASK, region, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return std::nullopt;
  const char separator = ::nl_langinfo_l(RADIXCHAR, locale)[0];
  ::freelocale(locale);
  return separator;
}

class ExampleRegions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DecimalSeparatorOf(kCommaRegion) != ',')
      GTEST_FAIL() << "the region " << kCommaRegion << " is not installed (scripts/setup-deps.sh generates it)";
    dir = fs::temp_directory_path() / ("qelm-regions-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(ExampleRegions, BatchReportUnderADecimalCommaEqualsTheOneUnderC) {
  const Finished classic = RunBatch("C", kExample, dir / "c.xlsx");
  ASSERT_EQ(classic.status, 0) << classic.printed;
  const Finished comma = RunBatch(kCommaRegion, kExample, dir / "de.xlsx");
  ASSERT_EQ(comma.status, 0) << comma.printed;
  EXPECT_EQ(comma.printed.substr(0, comma.printed.find(';')), "Simulated days 120 to 300");

  const wb::Workbook expected = wb::readWorkbook(dir / "c.xlsx");
  const wb::Workbook got = wb::readWorkbook(dir / "de.xlsx");
  ASSERT_EQ(got.sheets.size(), 1u);
  ASSERT_EQ(expected.sheets.size(), 1u);
  const wb::Sheet &want = expected.sheets[0], &sheet = got.sheets[0];
  ASSERT_GT(want.rowCount(), 180u);  // a title row and a row a simulated day
  ASSERT_EQ(sheet.rowCount(), want.rowCount());
  ASSERT_EQ(sheet.columnCount(), want.columnCount());
  std::size_t numbers = 0;
  for (std::size_t r = 0; r < want.rowCount(); ++r)
    for (std::size_t c = 0; c < want.columnCount(); ++c) {
      ASSERT_EQ(sheet.cell(r, c).number, want.cell(r, c).number) << "row " << r + 1 << ", column " << c + 1;
      ASSERT_EQ(sheet.cell(r, c).text, want.cell(r, c).text) << "row " << r + 1 << ", column " << c + 1;
      numbers += want.cell(r, c).isNumber();
    }
  EXPECT_GT(numbers, want.rowCount());  // the comparison was of numbers, not of texts alone
}

TEST_F(ExampleRegions, TheBatchStopsWithTheQuestionItCannotAsk) {
  // The weather table with another title where relative humidity is read.
  std::ifstream in(kExample, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::size_t weatherTitles = 37 + 1 + 1;  // the head, then two empty water tables
  ASSERT_EQ(lines.at(weatherTitles), "DOY\r");
  lines.at(weatherTitles + 5) = "Wind (m/s)\r";
  {
    std::ofstream out(dir / "wind.sim", std::ios::binary);
    for (const auto& line : lines) out << line << '\n';
  }
  const Finished done = RunBatch(kCommaRegion, dir / "wind.sim", dir / "wind.xlsx");
  EXPECT_EQ(done.status, 1) << done.printed;
  EXPECT_NE(done.printed.find("column 6 holds \"Wind (m/s)\" where \"RHmax (%)\" is expected"), std::string::npos)
      << done.printed;
  EXPECT_FALSE(fs::exists(dir / "wind.xlsx"));
}

}  // namespace
