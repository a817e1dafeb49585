#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/services/Paths.h"
#include "platform/textfile/LineEnds.h"
#include "platform/textfile/RegularFile.h"
#include "platform/textfile/SequentialFile.h"
#include "platform/textfile/Utf16.h"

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

// Some editors begin a file with the mark of UTF-8: the reader skips it
// there, whatever the first field is, and a field elsewhere keeps its own.
TEST(SequentialFile, TheMarkOfUtf8AtTheStartIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  EXPECT_EQ(fieldsOf(mark + "True\r\n0.5\r\n"), (std::vector<std::string>{"True", "0.5"}));
  EXPECT_EQ(fieldsOf(mark + "\"a, b\"\r\n"), (std::vector<std::string>{"a, b"}));
  EXPECT_EQ(fieldsOf(mark), (std::vector<std::string>{}));
  EXPECT_EQ(fieldsOf("x\r\n" + mark + "y\r\n"), (std::vector<std::string>{"x", mark + "y"}));
  EXPECT_EQ(fieldsOf(mark + mark + "z"), (std::vector<std::string>{mark + "z"}));
}

// A value goes to a file as the reader gives it back: as it stands, or in
// double quotes where the reader would split it or drop its blanks; a value
// that needs quotes and holds one has no text.
TEST(SequentialFile, EachValueIsWrittenSoThatItReadsBack) {
  const struct {
    const char* value;
    const char* text;  // nullptr: cannot be kept
    const char* problem;
  } cases[] = {
      {"", "", ""},
      {"Temperature based", "Temperature based", ""},
      {"a\"b", "a\"b", ""},
      {"end\"", "end\"", ""},
      {"/data/Trial 2023, Vercelli/w.xlsx", "\"/data/Trial 2023, Vercelli/w.xlsx\"", ""},
      {"two\nlines", "\"two\nlines\"", ""},
      {"a\r\nb", "\"a\r\nb\"", ""},
      {"a\rb", "\"a\rb\"", ""},
      {" lead", "\" lead\"", ""},
      {"trail\t", "\"trail\t\"", ""},
      {"  ", "\"  \"", ""},
      {"\"", nullptr, "begins with a double quote"},
      {"\"quoted\"", nullptr, "begins with a double quote"},
      {"Trial \"A\", 2023", nullptr, "holds a double quote and a comma"},
      {"a\"\nb", nullptr, "holds a double quote and a line break"},
      {" \"x", nullptr, "holds a double quote and blanks at its start or end"},
      {"x\" ", nullptr, "holds a double quote and blanks at its start or end"},
  };
  std::string file;
  std::vector<std::string> kept;
  for (const auto& c : cases) {
    const auto text = fieldText(c.value);
    EXPECT_EQ(text.has_value(), c.text != nullptr) << c.value;
    EXPECT_EQ(fieldTextProblem(c.value), c.problem) << c.value;
    if (!text || !c.text) continue;
    EXPECT_EQ(*text, c.text);
    file += *text + "\r\n";
    kept.push_back(c.value);
  }
  EXPECT_EQ(fieldsOf(file), kept);
}

// A file is written beside its name and renamed over it when complete: a
// file of that name stays as it was when it cannot be replaced, and keeps
// its permissions when it is; a link is written through.
TEST(SequentialFile, LinesReplaceAFileOnlyWhenWrittenWhole) {
  const auto d = dir() / "replacing";
  fs::remove_all(d);
  fs::create_directories(d / "folder.txt");
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  std::ofstream(d / "new.txt.part", std::ios::binary) << "the user's own";
  EXPECT_EQ(writeLinesReplacing(d / "new.txt", {"a", "b"}), std::nullopt);
  EXPECT_EQ(read(d / "new.txt"), "a\r\nb\r\n");
  fs::permissions(d / "new.txt", fs::perms(0640));
  EXPECT_EQ(writeLinesReplacing(d / "new.txt", {"c"}), std::nullopt);
  EXPECT_EQ(read(d / "new.txt"), "c\r\n");
  EXPECT_EQ(fs::status(d / "new.txt").permissions() & fs::perms::all, fs::perms(0640));
  fs::create_symlink(d / "new.txt", d / "link.txt");
  EXPECT_EQ(writeLinesReplacing(d / "link.txt", {"through"}), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(d / "link.txt"));
  EXPECT_EQ(read(d / "new.txt"), "through\r\n");
  const auto cannotCreate = [](const fs::path& p) { return "The file " + p.string() + " cannot be created."; };
  EXPECT_EQ(writeLinesReplacing(d / "folder.txt", {"x"}), cannotCreate(d / "folder.txt"));
  EXPECT_EQ(writeLinesReplacing(d / "no-folder" / "x.txt", {"x"}), cannotCreate(d / "no-folder" / "x.txt"));
  fs::permissions(d / "new.txt", fs::perms(0440));
  if (::access((d / "new.txt").c_str(), W_OK) != 0) {  // not when the tests run as root
    EXPECT_EQ(writeLinesReplacing(d / "new.txt", {"x"}), cannotCreate(d / "new.txt"));
    EXPECT_EQ(read(d / "new.txt"), "through\r\n");
  }
  fs::permissions(d / "new.txt", fs::perms(0640));
  EXPECT_EQ(read(d / "new.txt.part"), "the user's own");
  EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 4);  // nothing left beside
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

// The reasons the shared reader gives; each reader words them its own way.
TEST(RegularFile, EachRefusalHasItsReason) {
  const auto d = dir() / "regular";
  fs::remove_all(d);
  fs::create_directories(d / "folder");
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
  std::ofstream(d / "big", std::ios::binary) << std::string(11, 'x');
  const struct {
    fs::path file;
    FileProblem problem;
  } cases[] = {{d / "missing", FileProblem::Missing},
               {d / "folder", FileProblem::Folder},
               {d / "fifo", FileProblem::NotRegularFile},
               {"/dev/zero", FileProblem::NotRegularFile},
               {d / "big", FileProblem::TooLarge}};
  for (const auto& c : cases) {
    const auto read = readRegularFile(c.file, 10);
    EXPECT_EQ(read.problem, c.problem) << c.file;
    EXPECT_FALSE(read.ok()) << c.file;
    EXPECT_TRUE(read.content.empty()) << c.file;
  }
}

TEST(RegularFile, AFileIsReadWholeUpToTheBound) {
  const auto file = dir() / "ten.txt";
  std::ofstream(file, std::ios::binary) << std::string("0123456789");
  const auto read = readRegularFile(file, 10);
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read.content, "0123456789");
  std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
  EXPECT_EQ(readRegularFile(file, 10).content, "");
  EXPECT_TRUE(readRegularFile(file, 10).ok());
}

// A regular file may hold more than its size said when it was measured (it
// grew, or the system reports no size, as for /proc): it is read to its end
// all the same, and refused once past the bound.
TEST(RegularFile, AFileLongerThanItsMeasuredSizeIsReadToItsEnd) {
  const fs::path status = "/proc/self/status";  // a few hundred bytes, measured as none
  ASSERT_EQ(fs::file_size(status), 0u);
  const auto read = readRegularFile(status, std::uintmax_t{1} << 20);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.content.starts_with("Name:")) << read.content;
  EXPECT_GT(read.content.size(), 100u);
  EXPECT_NE(read.content.find("\nPid:"), std::string::npos) << read.content;
  EXPECT_EQ(readRegularFile(status, 50).problem, FileProblem::TooLarge);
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

// The same values, saved with each kind of line end an editor leaves and as
// UTF-16 text with its mark, read alike: CR CR LF (a second conversion to CR
// LF) is one line end, CR alone is one too.
TEST(SequentialFile, EveryKindOfLineEndAndUtf16TextReadAlike) {
  const std::vector<std::string> values = {"True", "", "0.5", "a, b", "\xC3\xA9t\xC3\xA9"};
  const auto saved = [](const std::string& end) {
    return "True" + end + end + "0.5" + end + "\"a, b\"" + end + "\xC3\xA9t\xC3\xA9" + end;
  };
  // UTF-16 of ASCII and the two é.
  const auto utf16 = [](const std::string& text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t i = 0; i < text.size(); ++i) {
      char16_t unit = static_cast<unsigned char>(text[i]);
      if (unit == 0xC3) unit = 0xC0 | (static_cast<unsigned char>(text[++i]) & 0x3F);
      const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
      out += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
  };
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"CR LF", saved("\r\n")},
      {"LF", saved("\n")},
      {"CR CR LF", saved("\r\r\n")},
      {"CR", saved("\r")},
      {"CR with the mark of UTF-8", "\xEF\xBB\xBF" + saved("\r")},
      {"UTF-16 LE, CR LF", utf16(saved("\r\n"), true)},
      {"UTF-16 BE, CR", utf16(saved("\r"), false)},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldsOf(c.text), values) << c.label;
}

// Text whose first bytes are those of a UTF-16 mark ("ÿþ" in the Windows
// code page) is taken for UTF-16 only where what follows reads as such.
TEST(SequentialFile, TheBytesOfAUtf16MarkBeforeOtherTextAreNoMark) {
  EXPECT_EQ(fieldsOf("\xFF\xFEx\r\n0.5\r\n"), (std::vector<std::string>{"\xFF\xFEx", "0.5"}));
  EXPECT_EQ(fieldsOf("\xFE\xFFxy\r\n0.5\r\n"), (std::vector<std::string>{"\xFE\xFFxy", "0.5"}));
  EXPECT_EQ(fieldsOf(std::string("\xFF\xFEx\0\r\0\n\0", 8)), (std::vector<std::string>{"x"}));
}

// A file's bytes given block after block, as its readers give them: what a
// block leaves untranslated comes again before the next one.
std::string translatedInBlocks(const std::string& file, std::size_t firstBlock) {
  CrLineEnds ends;
  std::string given, block = file.substr(0, firstBlock);
  for (std::size_t next = firstBlock;; next = file.size()) {
    const bool last = next == file.size();
    const std::size_t kept = ends.translate(block.data(), block.size(), last);
    given += block.substr(0, kept);
    block = block.substr(kept, ends.held()) + file.substr(next);
    if (last) return given;
  }
}

// A file of CR line ends is told by its first line end, wherever a block of
// its bytes ends (a run of CRs at a block's end waits for the byte after
// it); a CR inside a value of a file of LF line ends stays.
TEST(LineEnds, TheFirstLineEndDecidesWhereverTheBlocksEnd) {
  const struct {
    std::string file, expected;
  } cases[] = {
      {"a\r\rbc\rd\r", "a\n\nbc\nd\n"},
      {"a\r\r\nb\r\n", "a\r\r\nb\r\n"},
      {"\r\rb\r", "\n\nb\n"},
      {"ab\r\r", "ab\r\r"},
      // A CR inside the first value of a file of CR LF line ends.
      {"x\ry\r\n", "x\ry\r\n"},
  };
  for (const auto& c : cases)
    for (std::size_t split = 0; split <= c.file.size(); ++split)
      EXPECT_EQ(translatedInBlocks(c.file, split), c.expected) << c.file.size() << " bytes split at " << split;
  // An LF within the text's first 64 KiB tells LF line ends, one past them
  // does not, wherever the blocks end.
  const std::size_t window = CrLineEnds::kWindow;
  for (const std::size_t lfAt : {window - 1, window}) {
    std::string file = "a\rb" + std::string(lfAt - 3, 'c') + "\nd";
    std::string crEnds = file;
    crEnds[1] = '\n';
    const std::string& expected = lfAt < window ? file : crEnds;
    for (const std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{2}, window / 2, lfAt, lfAt + 1})
      EXPECT_EQ(translatedInBlocks(file, split) == expected, true) << "LF at " << lfAt << ", split at " << split;
  }
  EXPECT_EQ(withLineFeedEnds("1\r2\r\n3\r\n"), "1\r2\r\n3\r\n");
  EXPECT_EQ(withLineFeedEnds("x\r\r\ny\n"), "x\r\r\ny\n");
  EXPECT_EQ(withLineFeedEnds("no line end"), "no line end");
}

TEST(Utf16, CharactersAndLoneSurrogatesAsUtf8) {
  EXPECT_EQ(utf16ToUtf8(std::string("\xFF\xFE"
                                    "A\x00\xE9\x00\x3D\xD8\x00\xDE\x00\xD8"
                                    "B\x00\x00\xDC\x01",
                                    17)),
            "A\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD"
            "B\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf16ToUtf8(std::string("\xFE\xFF\x20\xAC", 4)), "\xE2\x82\xAC");
  EXPECT_TRUE(startsAsUtf16("\xFF\xFEx"));
  EXPECT_FALSE(startsAsUtf16("\xEF\xBB\xBFx"));
}
