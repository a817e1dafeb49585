#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <sstream>
#include <thread>

#include "toolbox-driver/ParseInFile.h"
#include "toolbox-driver/tests/TestSupport.h"

using namespace qelm::driver;
using namespace qelm::driver::testing;
namespace fs = std::filesystem;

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

// Lines ended by CR alone, as editors of old Macintosh text save them, and
// UTF-16 text with its mark, as editors save "Unicode" text, read as the same
// file with LF line ends.
TEST(ParseInFile, LinesEndedByCarriageReturnsAloneAndUtf16TextReadAsTheirWritersMeantThem) {
  const std::vector<std::string> expected = {"lhs", "", "12345 1000", ""};
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"CR", "lhs\r\r12345 1000\r"},
      {"CR with a byte-order mark", "\xEF\xBB\xBFlhs\r\r12345 1000\r"},
      {"UTF-16 LE, CR LF", utf16("lhs\r\n\r\n12345 1000\r\n", true)},
      {"UTF-16 BE, CR", utf16("lhs\r\r12345 1000\r", false)},
  };
  for (const auto& c : cases) {
    const Reading r = readAll(writeFile(testFolder() / "p.txt", c.text));
    EXPECT_EQ(r.lines, expected) << c.label;
  }
  // Past the mark of UTF-16, a character takes its UTF-8 bytes; a surrogate
  // without its pair reads as U+FFFD.
  const Reading r =
      readAll(writeFile(testFolder() / "p.txt", std::string("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE\x00\xD8x\x00", 12)));
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDx"}));
}

// A line longer than the echo bound is echoed by its start and its length.
TEST(ParseInFile, ALongLineIsEchoedByItsStartAndItsLength) {
  const std::string longLine(5000, 'x');
  const Reading r = readAll(writeFile(testFolder() / "p.txt", longLine + "\nnext\n"));
  EXPECT_EQ(r.lines, (std::vector<std::string>{longLine, "next", ""}));
  EXPECT_EQ(r.echo, "row read in parseInFile " + std::string(longestEcho, 'x') +
                        "... (5000 bytes)\n"
                        "row read in parseInFile next\n"
                        "row read in parseInFile \n");
}

// A line that never ends (a pipe that gives bytes for ever) is read no further
// than the longest line a parameter file holds: the reading stops there and
// says so, and what it echoes stays short.
TEST(ParseInFile, ALineThatNeverEndsIsReadOnlyToTheLongestLine) {
  const fs::path fifo = testFolder() / "endless";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::signal(SIGPIPE, SIG_IGN);
  std::atomic<std::size_t> written{0};
  std::thread generator([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string first = "lhs\n";
    if (::write(fd, first.data(), first.size()) > 0) written += first.size();
    const std::string block(1 << 16, '7');
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) written += static_cast<std::size_t>(n);
    ::close(fd);
  });
  std::ostringstream out;
  {
    parseInFile in(fifo.string(), out);
    EXPECT_EQ(in.readLine(), "lhs");
    EXPECT_FALSE(in.lineTooLong());
    EXPECT_EQ(in.readLine().size(), longestParameterLine);
    EXPECT_TRUE(in.lineTooLong());
    EXPECT_EQ(in.lineNumber(), 2u);
    EXPECT_TRUE(in.atEnd());
  }
  generator.join();
  // What the pipe held beyond what was read: its own buffer and a block.
  EXPECT_LE(written.load(), longestParameterLine + (std::size_t{1} << 21));
  EXPECT_LT(out.str().size(), 2 * longestEcho);
  EXPECT_TRUE(out.str().ends_with("... (more than " + std::to_string(longestParameterLine) + " bytes)\n"))
      << out.str().substr(0, 100);
}

// A line of the longest length is read whatever ends it: the CRs of its end
// do not count against the bound (before, CR LF from that length and CR CR LF
// from one byte less were refused as too long), one byte more is refused.
TEST(ParseInFile, ALineOfTheLongestLengthIsReadWhateverEndsIt) {
  const std::string longest(longestParameterLine, 'x');
  const auto folder = testFolder();
  for (const char* end : {"\n", "\r\n", "\r\r\n", "\r"}) {
    const Reading r = readAll(writeFile(folder / "p.txt", longest + end + "next" + end));
    ASSERT_EQ(r.lines.size(), 3u) << end[0] << end[1];
    EXPECT_EQ(r.lines[0], longest) << end[0] << end[1];
    EXPECT_EQ(r.lines[1], "next") << end[0] << end[1];
  }
  std::ostringstream out;
  parseInFile in(writeFile(folder / "over.txt", longest + "y\r\nnext\r\n"), out);
  EXPECT_EQ(in.readLine(), longest);
  EXPECT_TRUE(in.lineTooLong());
  EXPECT_TRUE(in.atEnd());
}

// A line of CRs alone whose first CR is the last byte of the reader's first
// block reads as such a file (before, that one file of all lengths read as a
// single line).
TEST(ParseInFile, LinesEndedByCarriageReturnsAloneWhereverTheFirstBlockEnds) {
  constexpr std::size_t block = std::size_t{1} << 16;
  for (const std::size_t first : {block - 2, block - 1, block}) {
    const std::string line(first, 'n');
    const Reading r = readAll(writeFile(testFolder() / "p.txt", line + "\rlhs\r12345 1000\r"));
    EXPECT_EQ(r.lines, (std::vector<std::string>{line, "lhs", "12345 1000", ""})) << first;
  }
}

// UTF-16 text that ends in half a character (an odd last byte) is cut: the
// reading ends at once, with no line and no echo (before, the last line ended
// in a U+FFFD that the file does not hold), and the reader says so.
TEST(ParseInFile, Utf16TextEndingInHalfACharacterIsCut) {
  const struct {
    const char* label;
    std::string text;
    bool cut;
  } cases[] = {
      {"odd last byte", utf16("lhs\nSA") + "x", true},
      {"odd byte after a line end", utf16("lhs\n") + "x", true},
      {"even", utf16("lhs\nSA"), false},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    parseInFile in(writeFile(testFolder() / "p.txt", c.text), out);
    std::vector<std::string> lines;
    while (!in.atEnd()) lines.push_back(in.readLine());
    EXPECT_EQ(in.cut(), c.cut) << c.label;
    if (c.cut) {
      EXPECT_EQ(lines, std::vector<std::string>{""}) << c.label;
      EXPECT_EQ(out.str(), "") << c.label;
    } else {
      EXPECT_EQ(lines, (std::vector<std::string>{"lhs", "SA"})) << c.label;
    }
  }
}

// An echo cut at its bound keeps whole UTF-8 characters: the cut moves back
// to the start of the character it would split.
TEST(ParseInFile, AnEchoIsCutOnACharacter) {
  const std::string euro = "\xE2\x82\xAC";      // three bytes
  const std::string grin = "\xF0\x9F\x98\x80";  // four bytes
  const struct {
    std::string line;
    std::size_t kept;
  } cases[] = {
      {std::string(longestEcho - 1, 'a') + euro + "tail", longestEcho - 1},
      {std::string(longestEcho - 2, 'a') + euro + "tail", longestEcho - 2},
      {std::string(longestEcho - 3, 'a') + grin + "tail", longestEcho - 3},
      {std::string(longestEcho - 3, 'a') + euro + "tail", longestEcho},
      // Bytes that are no character are cut where the bound falls.
      {std::string(longestEcho - 5, 'a') + std::string(8, '\x80'), longestEcho},
  };
  for (const auto& c : cases) {
    const std::string shown = shownLine(c.line);
    const std::string tail = "... (" + std::to_string(c.line.size()) + " bytes)";
    ASSERT_TRUE(shown.ends_with(tail)) << shown.substr(shown.size() - 20);
    EXPECT_EQ(shown.substr(0, shown.size() - tail.size()), c.line.substr(0, c.kept)) << c.kept;
  }
}
