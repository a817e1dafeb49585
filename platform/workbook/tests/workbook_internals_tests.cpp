// The workbook layer's own readers of what its libraries leave out: package
// part names and the formula results of legacy .xls workbooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/FormulaSyntax.h"
#include "platform/workbook/PackageCells.h"
#include "platform/workbook/PackageParts.h"

namespace detail = qelm::platform::workbook::detail;
namespace wb = qelm::platform::workbook;

namespace {

TEST(PackageParts, TargetsBecomePlainRelativePaths) {
  const struct {
    const char *rels, *target, *relative;
  } cases[] = {
      {"xl/_rels/workbook.xml.rels", "/xl/worksheets/sheet1.xml", "worksheets/sheet1.xml"},
      {"xl/_rels/workbook.xml.rels", "worksheets/sheet1.xml", "worksheets/sheet1.xml"},
      {"xl/_rels/workbook.xml.rels", "./worksheets/../styles.xml", "styles.xml"},
      {"_rels/.rels", "/xl/workbook.xml", "xl/workbook.xml"},
      {"xl/worksheets/_rels/sheet1.xml.rels", "/xl/drawings/drawing1.xml", "../drawings/drawing1.xml"},
      {"xl/worksheets/_rels/sheet1.xml.rels", "../drawings/drawing1.xml", "../drawings/drawing1.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::relativeTarget(c.rels, c.target), c.relative) << c.target;
}

TEST(PackageParts, InlineTextCellsBecomeSharedStringCells) {
  const struct {
    const char* name;
    const char* sheet;
    std::size_t first;
    const char* rewritten;  // "" when nothing changes
    std::vector<std::string> items;
  } cases[] = {
      {"plain",
       R"(<row r="1"><c r="A1" t="inlineStr"><is><t>DOY</t></is></c><c r="B1"><v>2</v></c></row>)",
       0,
       R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>2</v></c></row>)",
       {"<t>DOY</t>"}},
      {"numbered after a table",
       R"(<c r="A1" s="2" t="inlineStr"><is><t>a &amp; b</t></is></c><c r="A2" t='inlineStr'><is><t>x</t></is></c>)",
       5,
       R"(<c r="A1" s="2" t="s"><v>5</v></c><c r="A2" t="s"><v>6</v></c>)",
       {"<t>a &amp; b</t>", "<t>x</t>"}},
      {"rich text and an empty inline cell",
       R"(<c r="A1" t="inlineStr"><is><r><t>Rain</t></r><r><t>(mm)</t></r></is></c><c r="B1" t="inlineStr"/>)",
       0,
       R"(<c r="A1" t="s"><v>0</v></c><c r="B1" />)",
       {"<r><t>Rain</t></r><r><t>(mm)</t></r>"}},
      {"the word as text of a shared cell", R"(<c r="A1" t="s"><v>0</v></c><f>inlineStr</f>)", 0, "", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> items;
    const auto out = detail::worksheetForTheImporter(c.sheet, c.first, items);
    EXPECT_EQ(out.value_or(""), c.rewritten) << c.name;
    EXPECT_EQ(items, c.items) << c.name;
  }
}

TEST(PackageParts, ResultsTheImporterDropsAreWrittenSoThatItPassesThemOn) {
  const std::string mark(detail::kStoredResultMark);
  const struct {
    const char *name, *sheet;
    std::string rewritten;  // "" when nothing changes
  } xlsx[] = {
      {"logical and error results of formulas",
       R"(<c r="A1" t="b"><f>A2&gt;0</f><v>1</v></c><c r="B1" s="3" t='e'><f>NA()</f><v>#N/A</v></c>)",
       R"(<c r="A1" t="str"><f>A2&gt;0</f><v>)" + mark + R"(B1</v></c><c r="B1" s="3" t='str'><f>NA()</f><v>)" + mark +
           "E#N/A</v></c>"},
      {"a logical cell, no formula", R"(<c r="A1" t="b"><v>1</v></c>)", ""},
      {"a formula without a stored result", R"(<c r="A1" t="b"><f>A2&gt;0</f></c>)", ""},
      {"a number result", R"(<c r="A1"><f>A2</f><v>3</v></c><c r="A2" t="s"><v>0</v></c>)", ""},
  };
  for (const auto& c : xlsx) {
    std::vector<std::string> items;
    EXPECT_EQ(detail::worksheetForTheImporter(c.sheet, 0, items).value_or(""), c.rewritten) << c.name;
  }

  const struct {
    const char *name, *content, *rewritten;
  } ods[] = {
      {"logical cells",
       R"(<table:table-cell office:value-type="boolean" office:boolean-value="true" calcext:value-type="boolean">)"
       R"(<text:p>TRUE</text:p></table:table-cell><table:table-cell office:value-type='boolean' )"
       R"(office:boolean-value='false'/>)",
       R"x(<table:table-cell table:formula="of:=TRUE()"   ><text:p>TRUE</text:p></table:table-cell>)x"
       R"x(<table:table-cell table:formula="of:=FALSE()"  />)x"},
      {"formulas with a logical, a text and an error stored",
       R"x(<table:table-cell table:formula="of:=ISNUMBER([.A1])" office:value-type="boolean" )x"
       R"(office:boolean-value="true"/><table:table-cell table:formula="of:=&quot;x&quot;" )"
       R"(office:value-type="string" calcext:value-type="string"><text:p>x</text:p></table:table-cell>)"
       R"(<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" )"
       R"(calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>)",
       R"x(<table:table-cell table:formula="of:=TRUE()"   />)x"
       R"(<table:table-cell  office:value-type="string" calcext:value-type="string"><text:p>x</text:p></table:table-cell>)"
       R"(<table:table-cell office:value-type="string"    ><text:p>#DIV/0!</text:p></table:table-cell>)"},
      {"a formula with a number stored",
       R"(<table:table-cell table:formula="of:=1+1" office:value-type="float" )"
       R"(office:value="2"/>)",
       ""},
      {"a number", R"(<table:table-cell office:value-type="float" office:value="1"/>)", ""},
  };
  for (const auto& c : ods) EXPECT_EQ(detail::odsContentForTheImporter(c.content).value_or(""), c.rewritten) << c.name;
}

TEST(PackageParts, NumbersAreWrittenInTheirShortestFormForTheImporter) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(<c r="A1"><v>7.5999999999999996</v></c><c r="B1" t="s"><v>12</v></c><c r="C1" t="n"><v>1E3</v></c>)",
       R"(<c r="A1"><v>7.6</v></c><c r="B1" t="s"><v>12</v></c><c r="C1" t="n"><v>1000</v></c>)"},
      {R"(<c r="A1"><f>B1*2</f><v>0.30000000000000004</v></c><c r="A2"><v>21.4</v></c>)", ""},
      {R"(<table:table-cell office:value-type="float" office:value="-0.70098765399999996"/>)",
       R"(<table:table-cell office:value-type="float" office:value="-0.700987654"/>)"},
  };
  for (const auto& [xml, shortest] : cases) {
    std::vector<std::string> items;
    const auto prepared = std::string_view(xml).starts_with("<table:") ? detail::odsContentForTheImporter(xml)
                                                                       : detail::worksheetForTheImporter(xml, 0, items);
    EXPECT_EQ(prepared.value_or(""), shortest) << xml;
  }
}

TEST(FormulaSyntax, OdsFormulasAreReadInA1NotationAndSharedFormulasMoveTheirReferences) {
  const std::pair<const char*, const char*> ods[] = {
      {"of:=[.A1]*2+1E3", "A1*2+1E3"},
      {"=SUM([.A1:.A3];10)", "SUM(A1:A3,10)"},
      {"[$Other.$A$1]+[Other.B2:Other.C3]", "'Other'!$A$1+'Other'!B2:C3"},
      {"['It''s'.B2:.C3]", "'It''s'!B2:C3"},
      {"\"a;[b]\"\"\"&[.A1]", "\"a;[b]\"\"\"&A1"},
      {"SUM([.A:.A])", "SUM(A:A)"},
  };
  for (const auto& [from, to] : ods) EXPECT_EQ(detail::a1FromOpenFormula(from), to) << from;

  const struct {
    const char* text;
    long rows, columns;
    const char* moved;
  } shared[] = {
      {"A1*$B$2+Other!C3:D$4", 2, 1, "B3*$B$2+Other!D5:E$4"},
      {"SUM(A:A)+\"A1\"&'My sheet'!A1", 1, 1, "SUM(B:B)+\"A1\"&'My sheet'!B2"},
      {"A2-1E3", -1, 0, "A1-1E3"},
      {"A1+1", -1, 0, "#REF!+1"},
      {"NOT A FORMULA(", 3, 3, "NOT A FORMULA("},
  };
  for (const auto& c : shared) EXPECT_EQ(detail::movedFormula(c.text, c.rows, c.columns), c.moved) << c.text;
}

TEST(PackageParts, ContentThatIsNoZipIsLeftToTheImporter) {
  EXPECT_FALSE(detail::preparedPackage("not a zip archive").content);
  EXPECT_FALSE(detail::preparedPackage(std::string("PK\x03\x04", 4) + std::string(100, 'x')).content);
}

// A BIFF8 workbook stream written record by record.
class BiffStream {
 public:
  BiffStream& record(std::uint16_t id, const std::string& data) {
    put16(out_, id);
    put16(out_, static_cast<std::uint16_t>(data.size()));
    out_ += data;
    return *this;
  }
  std::size_t size() const { return out_.size(); }
  std::string& bytes() { return out_; }

  static void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  }
  static std::string u16(std::uint16_t v) {
    std::string s;
    put16(s, v);
    return s;
  }
  static std::string u32(std::uint32_t v) {
    return u16(static_cast<std::uint16_t>(v)) + u16(static_cast<std::uint16_t>(v >> 16));
  }
  // A FORMULA record at (row, col) with an 8-byte result and its tokens.
  static std::string formula(std::uint16_t row, std::uint16_t col, const std::string& result,
                             const std::string& tokens) {
    return u16(row) + u16(col) + u16(15) + result + u16(0) + u32(0) + u16(static_cast<std::uint16_t>(tokens.size())) +
           tokens;
  }
  static std::string number(double v) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
  }
  static std::string special(unsigned char kind, unsigned char value = 0) {
    return std::string{static_cast<char>(kind), 0, static_cast<char>(value), 0, 0, 0, '\xFF', '\xFF'};
  }

 private:
  std::string out_;
};

constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kFormula = 0x0006, kString = 0x0207,
                        kContinue = 0x003C, kBoolErr = 0x0205;

// Globals with one sheet "Data" whose records come after them.
std::string Workbook(const std::function<void(BiffStream&)>& sheet) {
  const std::string bof = BiffStream::u16(0x0600) + BiffStream::u16(0x0005) + std::string(12, '\0');
  const std::string name = std::string{4, 0} + "Data";
  BiffStream globals;
  globals.record(kBof, bof);
  const std::size_t boundAt = globals.size();
  globals.record(kBoundSheet, BiffStream::u32(0) + std::string{0, 0} + name).record(kEof, "");
  const auto sheetOffset = static_cast<std::uint32_t>(globals.size());
  globals.bytes().replace(boundAt + 4, 4, BiffStream::u32(sheetOffset));
  globals.record(kBof, BiffStream::u16(0x0600) + BiffStream::u16(0x0010) + std::string(12, '\0'));
  sheet(globals);
  globals.record(kEof, "");
  return globals.bytes();
}

const std::string kMultiply("\x1E\x15\x00\x1E\x02\x00\x05", 7);  // 21*2
const std::string kConcat = std::string(
    "\x17\x01\x00"
    "a"
    "\x17\x01\x00"
    "b"
    "\x08",
    9);  // "a"&"b"

const std::string kPlusA16("\x24\x0F\x00\x00\xC0\x12", 6);   // +A16
const std::string kMinusA16("\x24\x0F\x00\x00\xC0\x13", 6);  // -A16

// A STRING record of 8-bit characters.
std::string StringRecord(const std::string& text) {
  return BiffStream::u16(static_cast<std::uint16_t>(text.size())) + std::string{0} + text;
}

TEST(BiffFormulas, StoredResultsOfEveryKindAreRead) {
  const std::string stream = Workbook([](BiffStream& s) {
    s.record(kFormula, BiffStream::formula(0, 0, BiffStream::number(42), kMultiply));
    // A text result in a STRING record, running on in a CONTINUE record as UTF-16.
    s.record(kFormula, BiffStream::formula(0, 1, BiffStream::special(0), kConcat));
    s.record(kString, BiffStream::u16(4) + std::string{0} + "ab");
    s.record(kContinue, std::string("\x01\xE9\x00\xAC\x20", 5));  // "é€"
    s.record(kFormula, BiffStream::formula(1, 0, BiffStream::special(1, 1), "\x1D\x01"));
    s.record(kFormula, BiffStream::formula(1, 2, BiffStream::special(2, 0x07), std::string("\x1E\x01\x00", 3)));
    s.record(kFormula, BiffStream::formula(2, 27, BiffStream::special(3), std::string("\x17\x00\x00", 3)));
  });
  const auto sheets = detail::biffFormulaResults(stream);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].sheet, "Data");
  const auto& cells = sheets[0].cells;
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[0].value.number, 42.0);
  EXPECT_EQ(cells[1].value.text, "ab\xC3\xA9\xE2\x82\xAC");
  EXPECT_FALSE(cells[1].value.number);
  EXPECT_EQ(cells[2].value.text, "TRUE");
  EXPECT_EQ(cells[3].value, wb::Cell::fromError("#DIV/0!"));
  EXPECT_TRUE(cells[4].value.isEmpty());
  EXPECT_EQ(detail::cellAddress(cells[4].row, cells[4].column), "AB3");
}

// A unary plus hands its operand on as it is: "=+A16" over a text cell gives
// the text, over a number the number, over an error the error. A unary minus
// makes a number (or an error) of it.
TEST(BiffFormulas, AUnaryPlusGivesWhatItsOperandHolds) {
  const struct {
    const char* why;
    std::string result, tokens;
    const char* text;  // of the STRING record after the formula, when not null
    wb::Cell expected;
  } cases[] = {
      {"=+A16 over text", BiffStream::special(0), kPlusA16, "Rain (mm)", wb::Cell::fromText("Rain (mm)")},
      {"=+A16 over an empty text", BiffStream::special(3), kPlusA16, nullptr, wb::Cell::fromText("")},
      {"=+A16 over a number", BiffStream::number(2.5), kPlusA16, nullptr, wb::Cell::fromNumber(2.5)},
      {"=+A16 over an error", BiffStream::special(2, 0x2A), kPlusA16, nullptr, wb::Cell::fromError("#N/A")},
      {"=-A16 over a number", BiffStream::number(-2.5), kMinusA16, nullptr, wb::Cell::fromNumber(-2.5)},
  };
  for (const auto& c : cases) {
    const std::string stream = Workbook([&](BiffStream& s) {
      s.record(kFormula, BiffStream::formula(4, 2, c.result, c.tokens));
      if (c.text) s.record(kString, StringRecord(c.text));
    });
    const auto sheets = detail::biffFormulaResults(stream);
    ASSERT_EQ(sheets.size(), 1u) << c.why;
    ASSERT_EQ(sheets[0].cells.size(), 1u) << c.why;
    EXPECT_EQ(sheets[0].cells[0].value, c.expected) << c.why;
  }
}

TEST(BiffFormulas, AResultThatCannotBeTheFormulasIsNamedByItsCell) {
  const struct {
    const char* why;
    std::string result, tokens;
    bool stringRecord;
  } cases[] = {
      {"text formula stored as 0", BiffStream::number(0), kConcat, false},
      {"number formula stored as empty text", BiffStream::special(3), kMultiply, false},
      {"text result without its STRING record", BiffStream::special(0), kConcat, false},
      {"unknown result kind", BiffStream::special(9), kMultiply, false},
      {"negated reference stored as text", BiffStream::special(0), kMinusA16, true},
  };
  for (const auto& c : cases) {
    const std::string stream = Workbook([&](BiffStream& s) {
      s.record(kFormula, BiffStream::formula(4, 2, c.result, c.tokens));
      if (c.stringRecord) s.record(kString, StringRecord("x"));
      s.record(0x0203, std::string(14, '\0'));  // a NUMBER record after it
    });
    try {
      detail::biffFormulaResults(stream);
      ADD_FAILURE() << c.why;
    } catch (const detail::UnreadableFormula& e) {
      EXPECT_EQ(e.sheet, "Data") << c.why;
      EXPECT_EQ(e.cell, "C5") << c.why;
    }
  }
}

// freexl hands an error cell over as the number 1: the stream tells which
// error it is. Truth values are left to freexl.
TEST(BiffFormulas, ErrorCellsAreReadAsErrors) {
  const struct {
    unsigned char value, isError;
    std::optional<wb::Cell> expected;
  } cases[] = {
      {0x2A, 1, wb::Cell::fromError("#N/A")},
      {0x07, 1, wb::Cell::fromError("#DIV/0!")},
      {0x0F, 1, wb::Cell::fromError("#VALUE!")},
      {0x00, 1, wb::Cell::fromError("#NULL!")},
      {1, 0, std::nullopt},
      {0, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string stream = Workbook([&](BiffStream& s) {
      s.record(kBoolErr, BiffStream::u16(6) + BiffStream::u16(3) + BiffStream::u16(15) +
                             std::string{static_cast<char>(c.value), static_cast<char>(c.isError)});
    });
    const auto sheets = detail::biffFormulaResults(stream);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& cells = sheets[0].cells;
    ASSERT_EQ(cells.size(), c.expected ? 1u : 0u) << int(c.value);
    if (!c.expected) continue;
    EXPECT_EQ(detail::cellAddress(cells[0].row, cells[0].column), "D7");
    EXPECT_EQ(cells[0].value, *c.expected) << int(c.value);
  }
  // An error code that no error has marks a damaged record.
  EXPECT_THROW(detail::biffFormulaResults(Workbook([](BiffStream& s) {
                 s.record(kBoolErr, BiffStream::u16(0) + BiffStream::u16(0) + BiffStream::u16(15) + "\x63\x01");
               })),
               std::runtime_error);
}

TEST(BiffFormulas, ADamagedStreamIsRefused) {
  std::string stream =
      Workbook([](BiffStream& s) { s.record(kFormula, BiffStream::formula(0, 0, BiffStream::number(1), kMultiply)); });
  EXPECT_THROW(detail::biffFormulaResults(stream.substr(0, stream.size() - 9)), std::runtime_error);
  EXPECT_THROW(detail::biffFormulaResults("no records"), std::runtime_error);
}

}  // namespace
