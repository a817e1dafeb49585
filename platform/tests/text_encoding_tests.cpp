#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/textfile/TextEncoding.h"

using namespace qelm::platform;

TEST(TextEncoding, Utf8IsToldFromOtherBytesByUnicodesTableOfSequences) {
  const struct {
    std::string text;
    bool utf8;
  } cases[] = {
      {"", true},
      {"plain ASCII, tabs\tand\r\nline ends", true},
      {"variété °C € 😀 \xEF\xBF\xBF", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last
      {"vari\xE9t\xE9", false},     // the Windows code page
      {"\xC3", false},              // cut short at the end
      {"\xE2\x82", false},          // cut short at the end
      {"\xE2\x82x", false},         // cut short by a character
      {"\x80", false},              // a stray continuation byte
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong "/"
      {"\xF0\x80\x80\xAF", false},  // overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isUtf8(c.text), c.utf8) << c.text;
}

TEST(TextEncoding, CharactersGoToUtf8AndBack) {
  for (const char32_t code : {0x1u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string text;
    appendUtf8(text, code);
    const std::size_t length = utf8CharLength(text, 0);
    ASSERT_EQ(length, text.size()) << static_cast<unsigned>(code);
    EXPECT_EQ(static_cast<unsigned>(utf8CodeAt(text, 0, length)), static_cast<unsigned>(code));
  }
}

TEST(TextEncoding, TheWindowsCodePageBecomesTheCharactersItStandsFor) {
  EXPECT_EQ(windows1252ToUtf8("Carnaroli vari\xE9t\xE9, Tmax (\xB0"
                              "C)"),
            "Carnaroli variété, Tmax (°C)");
  EXPECT_EQ(windows1252ToUtf8("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"), "€‚ƒ„…†‡ˆ‰Š‹ŒŽ");
  EXPECT_EQ(windows1252ToUtf8("\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"), "‘’“”•–—˜™š›œžŸ");
  // Unassigned: the control character of the same number, as Windows has it.
  EXPECT_EQ(windows1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  EXPECT_EQ(windows1252ToUtf8("\xA0\xFF"), "\xC2\xA0ÿ");
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(windows1252ToUtf8(ascii), ascii);
  // Every byte gives UTF-8.
  std::string all;
  for (int c = 0; c < 0x100; ++c) all += static_cast<char>(c);
  EXPECT_TRUE(isUtf8(windows1252ToUtf8(all)));
}

TEST(TextEncoding, Utf8WithBytesOfTheWindowsCodePageKeepsEachUtf8Sequence) {
  const struct {
    std::string text, utf8;
  } cases[] = {
      {"vari\xC3\xA9t\xC3\xA9 caf\xE9", "variété café"},
      {"\xE9t\xE9 \xF0\x9F\x98\x80 \x80", "été 😀 €"},
      {"\xC3 \xE2\x82 \xF0\x9F\x98", "Ã â\u201A ð\u0178\u02DC"},  // sequences cut short: each byte its own
      {"\xC0\xAF \xED\xA0\x80", "À¯ í\xC2\xA0€"},                 // overlong and surrogate forms are no UTF-8
      {"plain ASCII", "plain ASCII"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8WithWindows1252ToUtf8(c.text), c.utf8) << c.text;
  // A text wholly in the Windows code page reads as before.
  std::string all;
  for (int c = 1; c < 0x100; ++c) all += static_cast<char>(c);
  std::string isolated;  // every byte after an ASCII one: no two form a sequence
  for (const char c : all) isolated += std::string(".") + c;
  EXPECT_EQ(utf8WithWindows1252ToUtf8(isolated), windows1252ToUtf8(isolated));
}

TEST(TextEncoding, Utf16BecomesUtf8WithEveryUnpairedSurrogateReplaced) {
  using enum Utf16ByteOrder;
  const struct {
    std::string bytes;
    Utf16ByteOrder order;
    std::string utf8;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "a\0\xE9\0\xAC\x20",
                   8),
       LittleEndian, "aé€"},
      {std::string("\xFE\xFF\0a\0\xE9\x20\xAC", 8), BigEndian, "aé€"},
      {std::string("a\0\x3D\xD8\x00\xDE", 6), LittleEndian, "a😀"},
      {std::string("\x3D\xD8"
                   "a\0",
                   4),
       LittleEndian,
       "\xEF\xBF\xBD"
       "a"},                                                                           // a high surrogate alone
      {std::string("\x00\xDE\x3D\xD8", 4), LittleEndian, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // low before high
      {std::string("a\0b", 3), LittleEndian, "a\xEF\xBF\xBD"},                         // an odd last byte
  };
  for (const auto& c : cases) EXPECT_EQ(utf16ToUtf8(c.bytes, c.order), c.utf8) << c.utf8;
}

TEST(TextEncoding, Utf16TextIsToldByItsMarkOrByAFirstAsciiCharacter) {
  using enum Utf16ByteOrder;
  const struct {
    std::string bytes;
    std::optional<Utf16ByteOrder> order;
  } cases[] = {
      {std::string("\xFF\xFE\xE9\0", 4), LittleEndian},
      {std::string("\xFE\xFF\0\xE9", 4), BigEndian},
      {std::string("a\0\t\0b\0", 6), LittleEndian},
      {std::string("\0a\0\t\0b", 6), BigEndian},
      {std::string("\xE9\0a\0", 4), std::nullopt},  // no mark, and not ASCII first
      {std::string("a\0b", 3), std::nullopt},       // an odd length without a mark
      {std::string("a\0\0\0", 4), std::nullopt},    // a NUL character
      {"a,b\r\n", std::nullopt},                    // UTF-8 and the code page have no NUL beside a character
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16TextByteOrder(c.bytes), c.order) << c.bytes.size();
}

TEST(TextEncoding, TheWholeTextDecidesHowItsBytesRead) {
  using enum ByteEncoding;
  const struct {
    const char* name;
    std::string text;
    bool marked;
    ByteEncoding encoding;
  } cases[] = {
      {"UTF-8 throughout", "Tmax (°C);città ß² 😀\r\n", false, Utf8},
      {"ASCII", "DOY;Tmax\r\n", false, Utf8},
      {"quotes after ß", "\x84Ma\xDF\x93 nach Gru\xDF\x85", false, Windows1252},
      {"a superscript after ß",
       "Tmax (\xB0"
       "C);Ma\xDF\xB2",
       false, Windows1252},
      {"a no-break space after É", "caf\xE9 - CAF\xC9\xA0:", false, Windows1252},
      {"three bytes that form one sequence", "caf\xE9;perch\xE9\x85\xBB", false, Windows1252},
      {"Ã before a sign: a tie",
       "(\xB0"
       ") S\xC3\x83O",
       false, Utf8AmongWindows1252},
      {"UTF-8 with a stray byte", "città;perché;più;così – € …;caf\xE9", false, Utf8AmongWindows1252},
      {"as many sequences as stray bytes", "variété,caf\xE9,na\xEFve 😀", false, Utf8AmongWindows1252},
      {"marked as UTF-8", "caf\xE9", true, Utf8AmongWindows1252},
      {"a capital before a sign, once in a run", "CAF\xC9\xBB (\xB0)", false, Windows1252},
      {"the same pair in a run of letters", "\xD0\xBC\xD0\xB2 (\xB0)", false, Utf8AmongWindows1252},
      {"Latin Extended letters alone in words",
       "S\xC4\xB1"
       "cakl\xC4\xB1k (\xB0)",
       false, Utf8AmongWindows1252},
      {"a pair led by Â against one stray byte",
       "Tmax(°C);Tmin(\xB0"
       "C)",
       false, Utf8AmongWindows1252},
      {"a tie of a Latin Extended letter and a stray byte", "Si\xC4\x9Fir (\xB0)", false, Utf8AmongWindows1252},
      {"more stray bytes than the sequences weigh",
       "Tmax(°C);Tmin(\xB0"
       "C);\xE9t\xE9!",
       false, Windows1252},
      {"a last character cut short", "Москва;Температур\xD0", false, Utf8AmongWindows1252},
      {"page text ending in a letter that could start UTF-8", "Ma\xDF\xB2;caf\xE9", false, Windows1252},
  };
  for (const auto& c : cases) EXPECT_EQ(byteEncoding(c.text, c.marked), c.encoding) << c.name;
}

// What the office suite saves in the code page reads as typed wherever its
// bytes happen to form UTF-8: an accented capital or ß before any sign that
// follows a word, a small accented letter before two.
TEST(TextEncoding, EveryPageTextThatHappensToFormUtf8ReadsInThePage) {
  const std::string header =
      "Note;Tmax (\xB0"
      "C)\r\n";
  const std::string signs =
      "\x85\x86\x87\x89\x8B\x91\x92\x93\x94\x96\x97\xA0\xA9\xAA\xAB\xAD\xAE\xB0\xB2\xB3\xB4\xB5\xB9\xBA\xBB";
  std::size_t formed = 0;
  const auto check = [&](const std::string& typed) {
    if (isUtf8(typed)) ++formed;
    const std::string file = header + typed + ";25,5\r\n";
    ASSERT_EQ(byteEncoding(file), ByteEncoding::Windows1252) << typed;
    EXPECT_EQ(toUtf8(file, ByteEncoding::Windows1252), windows1252ToUtf8(file));
  };
  for (unsigned letter = 0xC4; letter <= 0xDF; ++letter)
    for (const char sign : signs) check({char(letter), sign});
  for (unsigned letter = 0xE0; letter <= 0xEF; ++letter)
    for (const char sign : signs)
      for (const char next : signs) check({char(letter), sign, next});
  // Ä ... ß before each sign; à ... ï before two, but for the overlong and
  // surrogate forms (14 of the 25 signs are past 0x9F).
  EXPECT_EQ(formed, 28u * 25 + 14u * 25 * 25 + (14u + 11u) * 25);
}

// A mark decides, whatever follows (a one-field text of letters past U+00FF
// holds no NUL byte); without one, the NUL bytes of characters below U+0100
// say where and in what order the text is UTF-16.
TEST(TextEncoding, AMarkDecidesUtf16AndNulBytesWithoutOne) {
  using enum Utf16ByteOrder;
  const auto utf16 = [](const std::u16string& units, Utf16ByteOrder order, bool mark) {
    std::string out = mark ? (order == LittleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char16_t unit : units) {
      const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
      out += order == LittleEndian ? std::string{low, high} : std::string{high, low};
    }
    return out;
  };
  const std::u16string weather = u"DOY;Tmax (°C)\r\n121;25,5\r\n", hanzi = u"水稻产量,产量\r\n";
  const struct {
    const char* name;
    std::string bytes;
    std::optional<Utf16ByteOrder> order;
  } cases[] = {
      {"ÿþ opening a page text of odd length", "\xFF\xFETmax;12\r\n", LittleEndian},
      {"ÿþ opening a page text of even length", "\xFF\xFETmax;125\r\n", LittleEndian},
      {"þÿ opening a page text", "\xFE\xFFTmax;12\r\n", BigEndian},
      {"a NUL second, then page text", std::string("a\0bc,d\r\n", 8), std::nullopt},
      {"an ASCII character, then page text", std::string("a\0bc,d", 6), std::nullopt},
      {"the mark alone", "\xFF\xFE", LittleEndian},
      {"little endian, marked", utf16(weather, LittleEndian, true), LittleEndian},
      {"big endian, marked", utf16(weather, BigEndian, true), BigEndian},
      {"little endian, unmarked", utf16(weather, LittleEndian, false), LittleEndian},
      {"big endian, unmarked", utf16(weather, BigEndian, false), BigEndian},
      {"mostly past U+00FF, marked", utf16(hanzi, LittleEndian, true), LittleEndian},
      {"mostly past U+00FF, unmarked", utf16(u"a" + hanzi, LittleEndian, false), LittleEndian},
      {"mostly past U+00FF, unmarked big endian", utf16(u"a" + hanzi, BigEndian, false), BigEndian},
      {"past U+00FF first, unmarked", utf16(hanzi + u"12,13\r\n", LittleEndian, false), LittleEndian},
      {"one field past U+00FF, marked", utf16(u"日付", LittleEndian, true), LittleEndian},
      {"a NUL character after a mark",
       std::string("\xFF\xFE"
                   "a\0\0\0",
                   6),
       std::nullopt},
      {"page text with a NUL byte and line ends", std::string("a\0bc,d\r\n1,2\r\n", 14), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16TextByteOrder(c.bytes), c.order) << c.name;
}
