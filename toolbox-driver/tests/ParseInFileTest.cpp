#include <gtest/gtest.h>

#include <sstream>

#include "toolbox-driver/ParseInFile.h"
#include "toolbox-driver/tests/TestSupport.h"

using namespace qelm::driver;
using namespace qelm::driver::testing;

namespace {

struct Reading {
  std::vector<std::string> lines;
  std::string echo;
};

// Every line until the reader reports its end.
Reading readAll(const std::string& path) {
  std::ostringstream out;
  parseInFile in(path, out);
  Reading r;
  while (!in.atEnd()) r.lines.push_back(in.readLine());
  r.echo = out.str();
  return r;
}

}  // namespace

TEST(ParseInFile, LineFeedAndCarriageReturnLineFeedEndLinesAlike) {
  const auto folder = testFolder();
  const Reading lf = readAll(writeFile(folder / "lf.txt", "lhs\n12345 1000\n"));
  const Reading crlf = readAll(writeFile(folder / "crlf.txt", "lhs\r\n12345 1000\r\n"));
  // The end is noticed only by the read that meets it: one empty line after the last line end.
  const std::vector<std::string> expected = {"lhs", "12345 1000", ""};
  EXPECT_EQ(lf.lines, expected);
  EXPECT_EQ(crlf.lines, expected);
  EXPECT_EQ(lf.echo,
            "row read in parseInFile lhs\n"
            "row read in parseInFile 12345 1000\n"
            "row read in parseInFile \n");
  EXPECT_EQ(crlf.echo, lf.echo);
}

TEST(ParseInFile, ALastLineWithoutLineEndMeetsTheEnd) {
  const Reading r = readAll(writeFile(testFolder() / "p.txt", "a b\nlast"));
  EXPECT_EQ(r.lines, (std::vector<std::string>{"a b", "last"}));
}

TEST(ParseInFile, EmptyLinesAndLoneCarriageReturnsAreKept) {
  const Reading r = readAll(writeFile(testFolder() / "p.txt", "\n  \na\rb\n"));
  EXPECT_EQ(r.lines, (std::vector<std::string>{"", "  ", "a\rb", ""}));
}

// The parameter files are read as the toolbox reads its own: every CR before
// a line's LF belongs to its end (CR CR LF, as a second conversion to CR LF
// leaves it, read the keyword "lhs\r" before), and a byte-order mark before
// the first line is skipped.
TEST(ParseInFile, LinesEndAndFilesBeginAsInTheToolboxsFiles) {
  const std::vector<std::string> expected = {"lhs", "12345 1000", ""};
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"CR CR LF", "lhs\r\r\n12345 1000\r\r\n"},
      {"mixed", "lhs\r\r\r\n12345 1000\n"},
      {"a byte-order mark", "\xEF\xBB\xBFlhs\n12345 1000\n"},
      {"both", "\xEF\xBB\xBFlhs\r\r\n12345 1000\r\r\n"},
  };
  for (const auto& c : cases) {
    const Reading r = readAll(writeFile(testFolder() / "p.txt", c.text));
    EXPECT_EQ(r.lines, expected) << c.label;
    EXPECT_EQ(r.echo,
              "row read in parseInFile lhs\n"
              "row read in parseInFile 12345 1000\n"
              "row read in parseInFile \n")
        << c.label;
  }
  // A mark only counts at the start, and a line of CRs alone is empty.
  const Reading r = readAll(writeFile(testFolder() / "p.txt",
                                      "a\n\xEF\xBB\xBF"
                                      "b\n\r\r\n"));
  EXPECT_EQ(r.lines, (std::vector<std::string>{"a",
                                               "\xEF\xBB\xBF"
                                               "b",
                                               "", ""}));
}

// A line comes back whole, however long: a factor line holds a name of any
// length the toolbox accepts (65,535 bytes), and a line cut into pieces would
// shift every line after it.
TEST(ParseInFile, ALongLineComesBackWhole) {
  for (const std::size_t length : {999, 1000, 1200, 70000}) {
    const std::string longLine(length, 'x');
    const Reading r = readAll(writeFile(testFolder() / "p.txt", longLine + "\r\nnext\n"));
    EXPECT_EQ(r.lines, (std::vector<std::string>{longLine, "next", ""})) << length;
  }
}

TEST(ParseInFile, AMissingFileOrAFolderIsClosedAndReadsNothing) {
  const auto folder = testFolder();
  for (const auto& path : {folder / "absent.txt", folder}) {
    std::ostringstream out;
    parseInFile in(path.string(), out);
    EXPECT_FALSE(in.isOpen()) << path;
    EXPECT_TRUE(in.atEnd()) << path;
    EXPECT_EQ(in.readLine(), "") << path;
    EXPECT_EQ(out.str(), "") << path;
  }
}

TEST(ParseInFile, CloseEndsTheReading) {
  std::ostringstream out;
  parseInFile in(writeFile(testFolder() / "p.txt", "one\ntwo\n"), out);
  EXPECT_EQ(in.readLine(), "one");
  in.close();
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(in.readLine(), "");
  EXPECT_EQ(out.str(), "row read in parseInFile one\n");
}
