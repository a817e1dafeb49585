#include <gtest/gtest.h>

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
