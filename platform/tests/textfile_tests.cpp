#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/services/Paths.h"
#include "platform/textfile/SequentialFile.h"

using namespace qelm::platform;
namespace fs = std::filesystem;

namespace {

fs::path dir() {
  const fs::path d = workingFolder() / "textfile";
  fs::create_directories(d);
  return d;
}

// Each test reads its own file: the tests may run in parallel.
std::vector<std::string> fieldsOf(const std::string& content) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  static int n = 0;
  const auto path = dir() / (std::string(test->name()) + "-" + std::to_string(++n) + ".txt");
  std::ofstream(path, std::ios::binary) << content;
  SequentialReader r(path);
  EXPECT_TRUE(r.ok());
  std::vector<std::string> out;
  while (auto f = r.readField()) out.push_back(*f);
  return out;
}

}  // namespace

TEST(SequentialFile, ValuesAreWrittenOnePerLineWithCrLf) {
  const auto path = dir() / "out.sim";
  SequentialWriter w(path);
  ASSERT_TRUE(w.ok());
  w.writeLine("121");
  w.writeLine("Temperature based");
  w.writeLine("");
  ASSERT_TRUE(w.close());
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "121\r\nTemperature based\r\n\r\n");
  EXPECT_EQ(fieldsOf(content), (std::vector<std::string>{"121", "Temperature based", ""}));
}

TEST(SequentialFile, FieldsEndAtCommasAndLineEndsAndQuotesHoldCommas) {
  EXPECT_EQ(fieldsOf("  a b  , c\n\"x, y\" ,z\r\n1\r2"), (std::vector<std::string>{"a b", "c", "x, y", "z", "1", "2"}));
  EXPECT_EQ(fieldsOf("12\n\n13\n"), (std::vector<std::string>{"12", "", "13"}));
  EXPECT_EQ(fieldsOf("\"unclosed, field"), (std::vector<std::string>{"unclosed, field"}));
  EXPECT_FALSE(SequentialReader(dir() / "missing.txt").ok());
}

// A FIFO would block the reader for good and a link to a device would be
// read until memory runs out: only regular files within the bound are read.
TEST(SequentialFile, OnlyRegularFilesWithinTheBoundAreRead) {
  const auto d = dir() / "bound";
  fs::remove_all(d);
  fs::create_directories(d);
  ASSERT_EQ(::mkfifo((d / "fifo.acc").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", d / "zero.acc");
  {
    std::ofstream big(d / "big.acc", std::ios::binary);
    big << std::string(1001, 'x');
  }
  std::ofstream(d / "small.acc", std::ios::binary) << std::string(1000, 'x');
  const struct {
    const char* name;
    const char* said;
  } cases[] = {
      {"fifo.acc", "is not a regular file"},
      {"zero.acc", "is not a regular file"},
      {"big.acc", "is larger than 1000 bytes"},
      {"missing.acc", "does not exist"},
  };
  for (const auto& c : cases) {
    SequentialReader r(d / c.name, 1000);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.problem().find(c.said), std::string::npos) << r.problem();
    EXPECT_NE(r.problem().find(c.name), std::string::npos) << r.problem();
    EXPECT_FALSE(r.readField().has_value()) << c.name;
  }
  SequentialReader small(d / "small.acc", 1000);
  EXPECT_TRUE(small.ok());
  EXPECT_TRUE(small.problem().empty());
  EXPECT_EQ(small.readField(), std::string(1000, 'x'));
}

TEST(SequentialFile, DirectorySearchesMatchNamesAndPatterns) {
  const auto d = dir() / "search";
  fs::remove_all(d);
  fs::create_directories(d);
  EXPECT_FALSE(anyFileMatches((d / "*.sim").string()));
  std::ofstream(d / "season.sim") << "1";
  EXPECT_TRUE(anyFileMatches((d / "*.sim").string()));
  EXPECT_TRUE(anyFileMatches((d / "season.sim").string()));
  EXPECT_FALSE(anyFileMatches((d / "season.xlsx").string()));
  EXPECT_FALSE(anyFileMatches(d.string()));  // a folder is no file
}
