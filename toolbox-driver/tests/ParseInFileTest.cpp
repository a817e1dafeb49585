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

TEST(ParseInFile, ALongLineComesBackInPiecesOf999) {
  const std::string longLine(1200, 'x');
  const Reading r = readAll(writeFile(testFolder() / "p.txt", longLine + "\nnext\n"));
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[0], std::string(999, 'x'));
  EXPECT_EQ(r.lines[1], std::string(201, 'x'));
  EXPECT_EQ(r.lines[2], "next");
}

TEST(ParseInFile, ALineOfExactly999CharactersKeepsItsLineEnd) {
  const std::string line(999, 'y');
  for (const char* end : {"\n", "\r\n"}) {
    const Reading r = readAll(writeFile(testFolder() / "p.txt", line + end + "next" + end));
    EXPECT_EQ(r.lines, (std::vector<std::string>{line, "next", ""}))
        << "line end " << (end[0] == '\r' ? "CR LF" : "LF");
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
