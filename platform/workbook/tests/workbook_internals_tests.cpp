// The workbook layer's own readers of what its libraries leave out: package
// part names and the formula results of legacy .xls workbooks.
#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/textfile/TextEncoding.h"
#include "platform/workbook/BiffFormulas.h"
#include "platform/workbook/ChildProcess.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/FormulaSyntax.h"
#include "platform/workbook/FreexlDocument.h"
#include "platform/workbook/LittleEndian.h"
#include "platform/workbook/PackageCells.h"
#include "platform/workbook/PackageDirectory.h"
#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XmlBalance.h"
#include "platform/workbook/XmlNameCounter.h"
#include "platform/workbook/tests/HashCollisions.h"
#include "platform/workbook/tests/PackageWriting.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace detail = qelm::platform::workbook::detail;
namespace wb = qelm::platform::workbook;

namespace {

TEST(PackageFiles, RelationshipTargetsResolveToPartNames) {
  const struct {
    const char *rels, *target, *part;
  } cases[] = {
      {"xl/_rels/workbook.xml.rels", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/_rels/workbook.xml.rels", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/_rels/workbook.xml.rels", "./worksheets/../styles.xml", "xl/styles.xml"},
      {"_rels/.rels", "/xl/workbook.xml", "xl/workbook.xml"},
      {"_rels/.rels", "xl/workbook.xml", "xl/workbook.xml"},
      {"xl/worksheets/_rels/sheet1.xml.rels", "../drawings/drawing1.xml", "xl/drawings/drawing1.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::targetPart(c.rels, c.target), c.part) << c.target;
  EXPECT_EQ(detail::relationshipsOf("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(detail::relationshipsOf("workbook.xml"), "_rels/workbook.xml.rels");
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
      {"A1", 0, -1, "#REF!"},
      // Past the last column (XFD) and the last row (1,048,576) of a sheet.
      {"B1+1", 0, 16383, "#REF!+1"},
      {"A2*1", 1048575, 0, "#REF!*1"},
      {"SUM(A1:B1)+$B$1", 0, 16383, "SUM(#REF!)+$B$1"},
      {"B1+A1", 0, 16382, "XFD1+XFC1"},
      {"NOT A FORMULA(", 3, 3, "NOT A FORMULA("},
  };
  for (const auto& c : shared) EXPECT_EQ(detail::movedFormula(c.text, c.rows, c.columns), c.moved) << c.text;
}

// The counter's refusal of `bytes` given in pieces of every size, "" when
// it passes; `shown` names them in failures.
void expectScanned(const std::string& bytes, const detail::NameBounds& bounds, const std::string& expected,
                   const std::string& shown) {
  const std::filesystem::path file = "book.xlsx";
  for (std::size_t piece = 1; piece <= bytes.size(); ++piece) {
    detail::XmlNameCounter counter(file, "sheet.xml", bounds);
    std::string refused;
    try {
      for (std::size_t at = 0; at < bytes.size(); at += piece) counter.scan(std::string_view(bytes).substr(at, piece));
    } catch (const wb::WorkbookError& error) {
      refused = error.what();
    }
    EXPECT_EQ(refused, expected) << shown << ", pieces of " << piece;
  }
}

// What the counter makes of `bytes` in UTF-8 and in UTF-16 of either byte
// order, with a byte-order mark and without, given in pieces of every size:
// the refusal after "The file "book.xlsx" holds ", or "" when it passes.
void expectCounted(const std::string& bytes, const detail::NameBounds& bounds, const std::string& refusal) {
  const std::string expected =
      refusal.empty() ? "" : "The file \"book.xlsx\" holds " + refusal + ", more than a workbook of these data.";
  const std::string encodings[] = {bytes, wb::testing::utf16(bytes, true, true), wb::testing::utf16(bytes, true, false),
                                   wb::testing::utf16(bytes, false, true), wb::testing::utf16(bytes, false, false)};
  for (std::size_t e = 0; e < std::size(encodings); ++e)
    expectScanned(encodings[e], bounds, expected, bytes + " in encoding " + std::to_string(e));
}

// The counter follows the markup as it arrives in pieces of any size, in
// UTF-8 and in UTF-16 of either byte order: what stands in comments, CDATA
// sections, instructions, attribute values and literals is not counted (a
// byte of "∀" or "㰼" in UTF-16 is that of a quote or '<'), and the bounds
// hold to the name and attribute.
TEST(XmlNameCounter, CountsTheNamesAndAttributesOfTagsInPiecesOfAnySize) {
  const std::string markup =
      "<?xml version=\"1.0\"?><!-- <a b=\"1\" c=\"2\" d=\"3\"> -- --><!DOCTYPE r SYSTEM \"x>y\">"
      "<r x = 'a>b\"c=d∀㰼' y=\"1/>\">\n<![CDATA[<z e=\"1\" f=\"2\" g=\"3\">]]><?pi <w i=\"1\" j=\"2\"?>"
      "text ∀㰼 &amp; more<r x=\"\"/><!----></r >";
  // Three names (r, x, y) of three bytes, two attributes on a tag.
  const struct {
    std::string bytes;
    detail::NameBounds bounds;
    std::string refusal;  // after "The file "book.xlsx" holds "; "" when it passes
  } cases[] = {
      {markup, {2, 3, 3}, ""},
      {markup, {1, 3, 3}, "an element of more than 1 attributes in its part sheet.xml"},
      {markup, {2, 2, 3}, "more than 2 different names of elements and attributes in its part sheet.xml"},
      {markup, {2, 3, 2}, "more than 2 bytes of names of elements and attributes in its part sheet.xml"},
      {"<long/><long/>", {1, 1, 4}, ""},
      {"<longer/>", {1, 1, 5}, "more than 5 bytes of names of elements and attributes in its part sheet.xml"},
      {"<a b='' c=''/><a b='' c=''/>", {2, 3, 3}, ""},
  };
  for (const auto& c : cases) expectCounted(c.bytes, c.bounds, c.refusal);
}

// A namespace's URI is measured where it is declared (xmlns and xmlns:p,
// whichever quote, blanks around the '='), and the declarations of a tag are
// counted; other attributes' values, and URIs in comments and instructions,
// are not.
TEST(XmlNameCounter, BoundsTheNamespacesATagDeclares) {
  const std::string declared =
      "<!-- <r xmlns:p=\"http://long\"/> --><?pi xmlns=\"http://long\"?>"
      "<r xmlns = 'urn:a' xmlns:p=\"urn:ab\" xmlnsp=\"http://long\" p:a=\"http://long\"><p:c xmlns:q='urn:abc'/></r>";
  detail::NameBounds bounds{4, 7, 40};
  const auto with = [&](std::size_t declarations, std::size_t namespaceBytes) {
    detail::NameBounds b = bounds;
    b.declarations = declarations, b.namespaceBytes = namespaceBytes;
    return b;
  };
  const struct {
    std::string bytes;
    detail::NameBounds bounds;
    std::string refusal;
  } cases[] = {
      {declared, with(2, 7), ""},
      {declared, with(1, 7), "an element declaring more than 1 namespaces in its part sheet.xml"},
      {declared, with(2, 6), "a namespace URI of more than 6 bytes in its part sheet.xml"},
      {"<r xmlns:p=''/>", with(1, 0), ""},
      {"<r xmlns='u'/>", with(1, 0), "a namespace URI of more than 0 bytes in its part sheet.xml"},
      {"<r a='uuuuuuuu'/><r xmlns:p='u' b='uuuuuuuu'/>", with(1, 1), ""},
  };
  for (const auto& c : cases) expectCounted(c.bytes, c.bounds, c.refusal);
}

// Names that would all share one bucket of a hash the file can know are
// looked up among the part's others in a few comparisons each, in every
// shape a part holds names: the comparisons grow with the names, not with
// their square.
TEST(XmlNameCounter, NamesOfOneFixedHashAreComparedAFewTimesEach) {
  constexpr std::size_t kNames = 3'000;
  const auto names = wb::testing::namesOfOneHash(kNames, [](unsigned char c) {
    return c > ' ' && !std::strchr("=/<>\"'&:", c);  // what ends no name in a tag
  });
#if defined(__GLIBCXX__)
  for (const auto& name : names)
    ASSERT_EQ(std::hash<std::string_view>{}(name), std::hash<std::string_view>{}(names[0])) << name;
#endif
  const char* shapes[] = {"<x @=\"\"/>", "<@/>", "<si><@/></si>", "<text:p @=\"\"/>"};
  for (const char* shape : shapes) {
    std::string part;
    for (const auto& name : names) {
      std::string one = shape;
      part += one.replace(one.find('@'), 1, name);
    }
    detail::XmlNameCounter counter("book.xlsx", "sheet.xml");
    for (std::size_t at = 0; at < part.size(); at += 65536) counter.scan(std::string_view(part).substr(at, 65536));
    EXPECT_LE(counter.comparisons(), kNames) << shape;
  }
}

// Two bytes that hold one zero byte begin UTF-16 to expat, whatever the
// first character: a part that begins with a blank, with a byte-order mark
// or without, in either byte order, is counted against each bound as the
// same part in UTF-8, one below the bound, at it and one past it. Its names
// hold "о", whose UTF-16 bytes hold a '>', and its URI a character of a
// pair of surrogates, which expat keeps in four bytes.
TEST(XmlNameCounter, APartInUtf16BeginningWithABlankIsCountedAgainstEveryBound) {
  const auto times = [](std::size_t k, const std::string& text) {
    std::string all;
    for (std::size_t n = 1; n <= k; ++n) {
      std::string one = text;
      all += one.replace(one.find('#'), 1, std::to_string(n));
    }
    return all;
  };
  const struct {
    std::size_t detail::NameBounds::*bound;
    std::size_t at;
    std::function<std::string(std::size_t)> markup;  // of k of what the bound counts
    std::string refusal;
  } rows[] = {
      {&detail::NameBounds::attributes, 3, [&](std::size_t k) { return "<о" + times(k, " a#=''") + "/>"; },
       "an element of more than 3 attributes in its part sheet.xml"},
      {&detail::NameBounds::names, 5, [&](std::size_t k) { return times(k - 1, "<xо a#=''/>"); },
       "more than 5 different names of elements and attributes in its part sheet.xml"},
      {&detail::NameBounds::nameBytes, 6, [](std::size_t k) { return "<оо" + std::string(k - 4, 'a') + "/>"; },
       "more than 6 bytes of names of elements and attributes in its part sheet.xml"},
      {&detail::NameBounds::declarations, 2, [&](std::size_t k) { return "<о" + times(k, " xmlns:p#=''") + "/>"; },
       "an element declaring more than 2 namespaces in its part sheet.xml"},
      {&detail::NameBounds::namespaceBytes, 6,
       [](std::size_t k) { return "<о xmlns:p='\U0001D11E" + std::string(k - 4, 'u') + "'/>"; },
       "a namespace URI of more than 6 bytes in its part sheet.xml"},
  };
  for (const char* blank : {" ", "\t", "\r", "\n"}) {
    for (const auto& row : rows) {
      detail::NameBounds bounds{100, 100, 1000, 100, 1000};
      bounds.*row.bound = row.at;
      for (std::size_t k = row.at - 1; k <= row.at + 1; ++k)
        expectCounted(blank + row.markup(k), bounds, k > row.at ? row.refusal : "");
    }
  }
}

// A part of one byte a character is read in the encoding its declaration
// names, as expat reads it: a character of ISO-8859-1 past ASCII counts the
// two bytes of UTF-8 expat keeps it in, after a byte-order mark of UTF-8
// too; UTF-8, US-ASCII, no declaration, an instruction that is none or a
// declaration not at the start leave the bytes as they are; an encoding
// expat does not read refuses the part as damaged, as expat would.
TEST(XmlNameCounter, APartOfOneByteACharacterIsCountedInTheEncodingItDeclares) {
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
  const auto declaring = [](const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><r/>";
  };
  const auto past = [](const std::string& what) {
    return "The file \"book.xlsx\" holds " + what + " in its part sheet.xml, more than a workbook of these data.";
  };
  const std::string damaged = "The file \"book.xlsx\" is damaged or not a valid workbook.";
  const auto nameBytes = [](std::size_t bytes) { return detail::NameBounds{10, 10, bytes, 10, 10}; };
  const std::string twoBytes = past("more than 2 bytes of names of elements and attributes");
  const struct {
    std::string bytes;
    detail::NameBounds bounds;
    std::string expected;
  } cases[] = {
      {latin1 + "<r\xE9/>", nameBytes(3), ""},
      {latin1 + "<r\xE9/>", nameBytes(2), twoBytes},
      {"\xEF\xBB\xBF<?xml version='1.0' encoding = 'iso-8859-1' standalone='yes' ?>\n<r\xE9/>", nameBytes(2), twoBytes},
      {latin1 + "<r xmlns:p=\"\xE9\xE9\"/>", {10, 10, 100, 10, 4}, ""},
      {latin1 + "<r xmlns:p=\"\xE9\xE9\"/>", {10, 10, 100, 10, 3}, past("a namespace URI of more than 3 bytes")},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r\xC3\xA9/>", nameBytes(3), ""},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r\xC3\xA9/>", nameBytes(2), twoBytes},
      {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r\xE9/>", nameBytes(2), ""},
      {"<?xml version=\"1.0\"?><r\xE9/>", nameBytes(2), ""},
      {"<?xml-stylesheet encoding=\"ISO-8859-1\"?><r\xE9/>", nameBytes(2), ""},
      {" " + latin1 + "<r\xE9/>", nameBytes(2), ""},
      {declaring("latin1"), nameBytes(2), damaged},
      {declaring("windows-1252"), nameBytes(2), damaged},
      {declaring("UTF-16"), nameBytes(2), damaged},
      {declaring("ISO-8859-1" + std::string(200, 'x')), nameBytes(2), damaged},
  };
  for (const auto& c : cases) expectScanned(c.bytes, c.bounds, c.expected, c.bytes);
}

namespace {

// Whether `xml` fed in two pieces split at `split` (or whole) balances.
bool balances(std::string_view xml, std::size_t split = std::string_view::npos) {
  detail::XmlBalance balance;
  if (split == std::string_view::npos) return balance.feed(xml) && balance.whole();
  return balance.feed(xml.substr(0, split)) && balance.feed(xml.substr(split)) && balance.whole();
}

// A sheet part as the workbook library writes it.
std::string writtenSheet() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:C40\"/>"
      "<sheetData>";
  for (int r = 1; r <= 40; ++r) {
    xml += "<row r=\"" + std::to_string(r) + "\" spans=\"1:3\">";
    for (char c : {'A', 'B', 'C'})
      xml += std::string("<c r=\"") + c + std::to_string(r) + "\"><v>" + std::to_string(r * 1.5) + "</v></c>";
    xml += "</row>";
  }
  return xml + "</sheetData><pageMargins left=\"0.7\" right='0.7'/></worksheet>\n";
}

}  // namespace

TEST(XmlBalance, AWrittenPartIsWholeInPiecesOfAnySize) {
  const std::string sheet = writtenSheet();
  for (std::size_t split = 0; split <= sheet.size(); ++split) ASSERT_TRUE(balances(sheet, split)) << split;
  EXPECT_TRUE(balances("<a><!-- x --><![CDATA[<b>]]></a><?end?>"));
  EXPECT_TRUE(balances("<a><!----->--></a>"));
}

// The library loses a failed write's buffer (a few kilobytes): a part cut
// short, or missing such a piece anywhere, no longer closes what it opens,
// or holds fewer cells.
TEST(XmlBalance, APartCutShortOrMissingAPieceIsNotWhole) {
  const std::string sheet = writtenSheet();
  for (std::size_t cut = 0; cut + 1 < sheet.size(); ++cut) ASSERT_FALSE(balances(sheet.substr(0, cut))) << cut;
  const auto wholeWithItsCells = [](const std::string& xml) {
    detail::XmlBalance balance("c");
    return balance.feed(xml) && balance.whole() && balance.counted() == 120;
  };
  ASSERT_TRUE(wholeWithItsCells(sheet));
  int balanced = 0;
  for (std::size_t from = 0; from < sheet.size(); ++from)
    for (std::size_t length : {512, 4096}) {
      if (from + length > sheet.size()) continue;
      const std::string missing = sheet.substr(0, from) + sheet.substr(from + length);
      balanced += balances(missing);
      ASSERT_FALSE(wholeWithItsCells(missing)) << from << " " << length;
    }
  // A piece that starts and ends at the same place of two cells leaves the
  // markup balanced, as it would leave it well-formed: the cells tell it.
  EXPECT_GT(balanced, 0);
  const struct {
    const char* label;
    const char* xml;
  } cases[] = {
      {"nothing", ""},
      {"text outside the root", "x<a/>"},
      {"two roots", "<a/><b/>"},
      {"a crossed end tag", "<a><b></a></b>"},
      {"an end tag longer than its start", "<a><b></bc></a>"},
      {"a tag in a value", "<a x=\"<\"/>"},
      {"a comment unclosed", "<a><!-- </a>"},
      {"a document type", "<!DOCTYPE a><a/>"},
      {"an empty end tag", "<a></>"},
  };
  for (const auto& c : cases) EXPECT_FALSE(balances(c.xml)) << c.label;
}

TEST(PackageFiles, ContentThatIsNoZipOrNoWellFormedXmlIsRefusedAsDamaged) {
  const std::string cell = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#x;</t></is></c></row>)";
  const std::string contents[] = {
      "not a zip archive",
      std::string("PK\x03\x04", 4) + std::string(100, 'x'),
      qelm::platform::workbook::testing::xlsxOf({{"Sheet", {}, cell}}),
      qelm::platform::workbook::testing::xlsxOf({{"Sheet", {}, "<row r=\"1\"><c r=\"A1\" t"}}),
      qelm::platform::workbook::testing::odsOfContent("<table:table-row><table:table-cell><text:p>&#99999999999;"),
  };
  for (const auto& content : contents) {
    try {
      detail::readPackageCells("x.xlsx", content);
      ADD_FAILURE() << "read";
    } catch (const qelm::platform::workbook::WorkbookError& e) {
      EXPECT_EQ(std::string(e.what()), "The file \"x.xlsx\" is damaged or not a valid workbook.");
    }
  }
}

// An entry of a zip package: its name, where its bytes start and how many
// it stores, where its directory entry and its own header stand.
struct ZipEntry {
  std::string name;
  std::size_t data = 0, stored = 0, directory = 0, local = 0;
};

std::vector<ZipEntry> zipEntries(const std::string& zip) {
  std::vector<ZipEntry> out;
  const std::size_t end = zip.rfind("PK\x05\x06");
  for (std::size_t at = detail::le32(zip, end + 16); zip.compare(at, 4, "PK\x01\x02") == 0;
       at += 46 + detail::le16(zip, at + 28) + detail::le16(zip, at + 30) + detail::le16(zip, at + 32)) {
    const std::size_t local = detail::le32(zip, at + 42);
    out.push_back({zip.substr(at + 46, detail::le16(zip, at + 28)),
                   local + 30 + detail::le16(zip, local + 26) + detail::le16(zip, local + 28),
                   detail::le32(zip, at + 20), at, local});
  }
  return out;
}

// The refusal of a package, or "read as written" when it reads as `written`.
std::string damagedMessageOf(const std::string& package, const std::vector<wb::Sheet>& written) {
  bool asWritten = false;
  const std::string refusal =
      wb::testing::refusalFrom([&] { asWritten = detail::readPackageCells("x.xlsx", package).sheets == written; });
  if (refusal != "read") return refusal;
  return asWritten ? "read as written" : "read otherwise";
}

// A part whose bytes differ from those it was written with is refused, in a
// stored package and in a deflated one (as spreadsheet programs write them),
// in a sheet and in the shared strings: no byte altered reads as another
// value. (A deflated bit that changes no byte unpacked, such as a padding
// bit, leaves the part as written.)
const std::string kDamaged = "The file \"x.xlsx\" is damaged or not a valid workbook.";
const std::vector<wb::Sheet> kWritten{{"Weather", {{wb::Cell::fromText("Rain(mm)"), wb::Cell::fromNumber(123.5)}}}};

// The package the layer's writer makes of kWritten (deflated, a shared
// string table), and its parts in its order.
std::string writtenPackage() {
  const auto file = std::filesystem::temp_directory_path() / ("qelm-parts-" + std::to_string(::getpid()) + ".xlsx");
  wb::writeWorkbook(file, {kWritten});
  std::ifstream in(file, std::ios::binary);
  std::string deflated{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(file);
  return deflated;
}

std::vector<std::pair<std::string, std::string>> partsOf(const std::string& zip) {
  std::vector<std::pair<std::string, std::string>> parts;
  const detail::Package package("x.xlsx", zip);
  for (const ZipEntry& e : zipEntries(zip)) {
    std::string bytes;
    package.read(e.name, [&](std::string_view piece) { bytes += piece; });
    parts.emplace_back(e.name, std::move(bytes));
  }
  return parts;
}

TEST(PackageFiles, APartWhoseBytesDoNotMatchItsChecksumIsDamaged) {
  const std::string& damaged = kDamaged;
  const std::vector<wb::Sheet>& written = kWritten;
  const std::string deflated = writtenPackage();
  const std::string stored = wb::testing::storedZip(partsOf(deflated));  // the same parts stored
  ASSERT_EQ(damagedMessageOf(deflated, written), "read as written");
  ASSERT_EQ(damagedMessageOf(stored, written), "read as written");

  // Stored: a digit of the number, a letter of the text.
  for (const auto& [from, to] : {std::pair{"123.5", "193.5"}, std::pair{"Rain(mm)", "Raim(mm)"}}) {
    std::string altered = stored;
    altered.replace(altered.find(from), 5, std::string(to).substr(0, 5));
    EXPECT_EQ(damagedMessageOf(altered, written), damaged) << to;
  }
  // Deflated: every byte of the sheet's and the shared strings' stored
  // bytes, each altered in its lowest bit.
  std::size_t refused = 0, altered = 0;
  for (const ZipEntry& e : zipEntries(deflated)) {
    if (e.name != "xl/worksheets/sheet1.xml" && e.name != "xl/sharedStrings.xml") continue;
    for (std::size_t k = 0; k < e.stored; ++k, ++altered) {
      std::string package = deflated;
      package[e.data + k] = static_cast<char>(package[e.data + k] ^ 1);
      const std::string read = damagedMessageOf(package, written);
      EXPECT_TRUE(read == damaged || read == "read as written") << e.name << ", byte " << k << ": " << read;
      refused += read == damaged;
    }
  }
  EXPECT_GE(altered, 200u);
  EXPECT_GE(refused, altered - 4);  // the end-of-stream bit and padding bits, at most, change nothing
}

// A package's end with a zip64 end record and its locator before the end
// record, as writers that always write zip64 leave it (the end record
// holding the same values, which fit).
std::string zip64Of(const std::string& zip, std::uint64_t entriesDeclared) {
  const std::size_t end = zip.rfind("PK\x05\x06");
  const auto put64 = [](std::string& out, std::uint64_t v) {
    detail::put32(out, static_cast<std::uint32_t>(v));
    detail::put32(out, static_cast<std::uint32_t>(v >> 32));
  };
  std::string tail = "PK\x06\x06";
  put64(tail, 44);  // the record's size after this field
  detail::put16(tail, 45);
  detail::put16(tail, 45);
  detail::put32(tail, 0);
  detail::put32(tail, 0);
  put64(tail, entriesDeclared);
  put64(tail, entriesDeclared);
  put64(tail, detail::le32(zip, end + 12));  // the directory's size
  put64(tail, detail::le32(zip, end + 16));  // and where it starts
  tail += "PK\x06\x07";
  detail::put32(tail, 0);
  put64(tail, end);  // where the zip64 end record starts
  detail::put32(tail, 1);
  return zip.substr(0, end) + tail + zip.substr(end);
}

// The table of contents is read as the package's end declares it: exactly
// the entries it counts, filling exactly the directory's bytes, each entry
// whole. A damaged directory, or a part that the workbook names and the
// package lacks, refuses the package rather than reading it as a smaller
// workbook.
TEST(PackageFiles, ADamagedTableOfContentsOrAMissingPartIsRefused) {
  const std::string deflated = writtenPackage();
  const auto parts = partsOf(deflated);
  const std::string stored = wb::testing::storedZip(parts);
  const std::size_t end = stored.rfind("PK\x05\x06");
  const std::uint16_t count = detail::le16(stored, end + 10);
  const std::uint32_t size = detail::le32(stored, end + 12), offset = detail::le32(stored, end + 16);
  const auto withEnd = [&](std::size_t field, std::uint32_t value, bool wide) {
    std::string out = stored, bytes;
    wide ? detail::put32(bytes, value) : detail::put16(bytes, static_cast<std::uint16_t>(value));
    return out.replace(end + field, bytes.size(), bytes);
  };
  const auto without = [&](const std::string& name) {
    auto kept = parts;
    std::erase_if(kept, [&](const auto& part) { return part.first == name; });
    return wb::testing::storedZip(kept);
  };
  // An entry of the directory: its signature's third byte, its name's length.
  const std::size_t second = offset + 46 + detail::le16(stored, offset + 28) + detail::le16(stored, offset + 30) +
                             detail::le16(stored, offset + 32);
  const auto atEntry = [&](std::size_t at, std::size_t field, char value) {
    std::string out = stored;
    out[at + field] = value;
    return out;
  };
  const struct {
    const char* name;
    std::string package;
    std::string read;
  } cases[] = {
      {"as written, deflated", deflated, "read as written"},
      {"as written, stored", stored, "read as written"},
      {"one entry more declared", withEnd(10, count + 1u, false), kDamaged},
      {"one entry fewer declared", withEnd(10, count - 1u, false), kDamaged},
      {"a directory a byte longer", withEnd(12, size + 1, true), kDamaged},
      {"a directory a byte shorter", withEnd(12, size - 1, true), kDamaged},
      {"a directory starting a byte later", withEnd(16, offset + 1, true), kDamaged},
      {"an entry's signature with a bit flipped", atEntry(second, 2, '\x11'), kDamaged},
      {"the first entry's name running past the directory", atEntry(offset, 29, '\x7F'), kDamaged},
      {"no sheet part", without("xl/worksheets/sheet1.xml"), kDamaged},
      {"no shared strings", without("xl/sharedStrings.xml"), kDamaged},
      {"no relationships of the workbook", without("xl/_rels/workbook.xml.rels"), kDamaged},
      {"a zip64 end", zip64Of(stored, count), "read as written"},
      {"a zip64 end declaring one entry more", zip64Of(stored, count + 1u), kDamaged},
      {"an .ods without its content",
       wb::testing::storedZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}), kDamaged},
  };
  for (const auto& c : cases) EXPECT_EQ(damagedMessageOf(c.package, kWritten), c.read) << c.name;
}

// A part's size as both its directory entry and its own header declare it:
// one past the bound, or past what its stored bytes can unpack to, is
// refused before a byte is unpacked; one that unpacks to more or fewer bytes
// than declared is damaged, the surplus refused as it arrives.
TEST(PackageFiles, APartIsHeldToTheSizeItDeclaresAndToTheBound) {
  const std::string deflated = writtenPackage();
  const auto declaring = [&](const std::function<std::uint32_t(std::uint32_t)>& size) {
    std::string out = deflated;
    for (const ZipEntry& e : zipEntries(deflated)) {
      if (e.name != "xl/worksheets/sheet1.xml") continue;
      std::string field;
      detail::put32(field, size(detail::le32(out, e.directory + 24)));
      out.replace(e.directory + 24, 4, field);
      out.replace(e.local + 22, 4, field);
    }
    return out;
  };
  const struct {
    const char* name;
    std::string package, read;
  } cases[] = {
      {"past the bound", declaring([](std::uint32_t) { return 1'600'000'000u; }),
       "The file \"x.xlsx\" holds a part (xl/worksheets/sheet1.xml) that unpacks to 1525 MB, more than the 1488 MB "
       "this program reads from one part of a workbook."},
      {"past what its stored bytes give", declaring([](std::uint32_t) { return 100'000'000u; }),
       "The file \"x.xlsx\" is damaged: its table of contents declares impossible sizes."},
      {"a byte fewer", declaring([](std::uint32_t size) { return size - 1; }), kDamaged},
      {"a byte more", declaring([](std::uint32_t size) { return size + 1; }), kDamaged},
      {"as written", declaring([](std::uint32_t size) { return size; }), "read as written"},
  };
  for (const auto& c : cases) EXPECT_EQ(damagedMessageOf(c.package, kWritten), c.read) << c.name;
}

// A package whose end record leaves its counts, size and offset to the
// zip64 end record (placeholders of all ones), as some writers leave them for
// every file, reads as written.
TEST(PackageFiles, AnEndRecordOfZip64PlaceholdersIsRead) {
  const std::string stored = wb::testing::storedZip(partsOf(writtenPackage()));
  std::string package = zip64Of(stored, detail::le16(stored, stored.rfind("PK\x05\x06") + 10));
  package.replace(package.rfind("PK\x05\x06") + 8, 12, std::string(12, '\xFF'));
  EXPECT_EQ(damagedMessageOf(package, kWritten), "read as written");
}

// Every bit of a package's directory and end record flipped in turn, in a
// deflated package and a stored one: the package is refused, or reads as
// written (a bit no reader looks at, such as an entry's time); never as other
// cells.
TEST(PackageFiles, NoFlippedBitOfTheDirectoryReadsAsOtherCells) {
  const std::string deflated = writtenPackage();
  for (const std::string& package : {deflated, wb::testing::storedZip(partsOf(deflated))}) {
    const std::size_t start = detail::le32(package, package.rfind("PK\x05\x06") + 16);
    std::size_t flips = 0, refused = 0;
    for (std::size_t at = start; at < package.size(); ++at)
      for (int bit = 0; bit < 8; ++bit, ++flips) {
        std::string flipped = package;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
        const std::string read = damagedMessageOf(flipped, kWritten);
        EXPECT_NE(read, "read otherwise") << "byte " << at - start << " of the directory, bit " << bit;
        refused += read != "read as written";
      }
    EXPECT_GT(refused, flips / 2);
  }
}

// A package whose zip64 end record names its directory and whose classic end
// record names a copy declaring the sheet 2.4 GB: one directory is read, and
// the package is refused or read as that one has it, never by a size set
// aside before a byte is read.
TEST(PackageFiles, APackageWithTwoDirectoriesIsReadByOne) {
  const std::string stored = wb::testing::storedZip(partsOf(writtenPackage()));
  const std::size_t end = stored.rfind("PK\x05\x06");
  const std::uint32_t size = detail::le32(stored, end + 12), offset = detail::le32(stored, end + 16);
  std::string copy = stored.substr(offset, size);
  for (const ZipEntry& e : zipEntries(stored))
    if (e.name == "xl/worksheets/sheet1.xml")
      for (const std::size_t field : {20, 24})
        copy.replace(e.directory - offset + field, 4, std::string("\x00\x10\x0F\x8F", 4));
  // [parts][directory][copy] and the ends: zip64 (the directory), classic (the copy).
  std::string package = stored.substr(0, end) + copy;
  const std::string zip64End = zip64Of(stored, detail::le16(stored, end + 10)).substr(end, 56 + 20);
  package += zip64End.substr(0, 56);
  std::string locator = zip64End.substr(56);  // moved past the copy
  const std::uint64_t recordAt = end + copy.size();
  for (int k = 0; k < 8; ++k) locator[8 + k] = static_cast<char>(recordAt >> (8 * k));
  package += locator;
  std::string classic = stored.substr(end);
  const auto copyAt = static_cast<std::uint32_t>(end);
  for (int k = 0; k < 4; ++k) classic[16 + k] = static_cast<char>(copyAt >> (8 * k));
  package += classic;
  const std::string read = damagedMessageOf(package, kWritten);
  EXPECT_TRUE(read == "read as written" || read.find("\"x.xlsx\"") != std::string::npos) << read;
}

// Part names compare without regard to ASCII case, as the package rules have
// them: a relationship's target finds its part however either is written.
// Where two parts differ in case only, the one written exactly as the target
// is read; with neither so, the package is refused.
TEST(PackageFiles, PartNamesCompareWithoutRegardToAsciiCase) {
  const auto parts =
      wb::testing::xlsxParts({{"Weather", {{wb::testing::PackageCell::of(wb::Cell::fromNumber(1.5))}}, {}}});
  const auto withTarget = [](std::vector<std::pair<std::string, std::string>> p, const std::string& target) {
    for (auto& [name, content] : p)
      if (name == "xl/_rels/workbook.xml.rels") {
        const std::size_t at = content.find("worksheets/sheet1.xml");
        content.replace(at, 21, target);
      }
    return p;
  };
  const auto renamed = [](std::vector<std::pair<std::string, std::string>> p, const std::string& part) {
    for (auto& [name, content] : p)
      if (name == "xl/worksheets/sheet1.xml") name = part;
    return p;
  };
  auto twoParts = parts;
  for (const auto& [name, content] : parts)
    if (name == "xl/worksheets/sheet1.xml") {
      std::string other = content;
      other.replace(other.find("1.5"), 3, "2.5");
      twoParts.emplace_back("xl/worksheets/Sheet1.xml", other);
    }
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> parts;
    std::string read;  // the number read, or the refusal
  } cases[] = {
      {"as written", parts, "1.5"},
      {"a target in other case", withTarget(parts, "worksheets/Sheet1.xml"), "1.5"},
      {"a target's folder in other case", withTarget(parts, "Worksheets/SHEET1.XML"), "1.5"},
      {"a part stored in other case", renamed(parts, "XL/Worksheets/Sheet1.xml"), "1.5"},
      {"two parts, the target one of them", twoParts, "1.5"},
      {"two parts, the target the other", withTarget(twoParts, "worksheets/Sheet1.xml"), "2.5"},
      {"two parts, the target neither", withTarget(twoParts, "worksheets/SHEET1.xml"), kDamaged},
  };
  for (const auto& c : cases) {
    std::string number;
    const std::string refusal = wb::testing::refusalFrom([&] {
      number = detail::readPackageCells("x.xlsx", wb::testing::storedZip(c.parts)).sheets.at(0).cell(0, 0).text;
    });
    EXPECT_EQ(refusal == "read" ? number : refusal, c.read) << c.name;
  }
}

// Entries whose names differ from a part's only in letter case, stored
// around it: each lookup of the part (one for every sheet that names it)
// halves them rather than walking them all, and finds the part as before,
// the one written exactly so.
TEST(PackageFiles, APartIsFoundWithoutWalkingTheEntriesNamedLikeIt) {
  const std::string part = "xl/worksheets/sheet1.xml";
  const auto recased = [&](unsigned bits) {
    std::string name = part;
    for (char& c : name) {
      if (c < 'a' || c > 'z') continue;
      if (bits & 1) c = static_cast<char>(c - 'a' + 'A');
      bits >>= 1;
    }
    return name;
  };
  constexpr unsigned kLike = 1000, kLookups = 200;
  std::vector<std::pair<std::string, std::string>> entries;
  for (unsigned k = 1; k <= kLike; ++k) entries.emplace_back(recased(k), "entry " + std::to_string(k));
  entries.insert(entries.begin() + kLike / 2, {part, "the part"});
  const std::string zip = wb::testing::storedZip(entries);
  const detail::Package package("x.xlsx", zip);
  const auto readOf = [&](const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(package.read(name, [&](std::string_view piece) { bytes += piece; })) << name;
    return bytes;
  };
  for (unsigned n = 0; n < kLookups; ++n) ASSERT_EQ(readOf(part), "the part");
  // Halving 1,001 names takes 10 comparisons, and one more to find it equal.
  EXPECT_LE(package.namesCompared(), kLookups * 11);
  EXPECT_EQ(readOf(recased(kLike)), "entry " + std::to_string(kLike));
  EXPECT_EQ(wb::testing::refusalFrom([&] { readOf(recased(kLike + 1)); }), kDamaged);
}

// A package's directory is counted as libzip reads it, from every end record
// it could try: each entry where the lengths of the one before place it,
// within the directory's bytes, whatever count the end declares. libzip
// reads a directory again for each end record that places it, so its entries
// count again; the walk goes no further than one entry past the count asked
// for, however many end records there are.
TEST(PackageFiles, TheDirectorysEntriesAreCountedAsLibzipFindsThem) {
  std::vector<std::pair<std::string, std::string>> parts;
  for (int k = 0; k < 40; ++k) parts.emplace_back("part" + std::to_string(k), "bytes");
  const std::string stored = wb::testing::storedZip(parts);
  const std::size_t end = stored.rfind("PK\x05\x06");
  const auto withEnd = [&](std::size_t field, std::uint32_t value) {
    std::string out = stored, bytes;
    detail::put32(bytes, value);
    return out.replace(end + field, 4, bytes);
  };
  // The zip64 record placing the first 10 entries only: a second directory.
  std::string firstTen = zip64Of(stored, 10);
  const std::vector<ZipEntry> entries = zipEntries(stored);
  firstTen[end + 40] = static_cast<char>(entries[10].directory - entries[0].directory);
  firstTen[end + 41] = static_cast<char>((entries[10].directory - entries[0].directory) >> 8);
  const auto endsRepeated = [&](int times) {
    std::string out = stored.substr(0, end);
    for (int k = 0; k < times; ++k) out += stored.substr(end);
    return out;
  };
  const struct {
    const char* name;
    std::string package;
    std::uint64_t most, entries, walked;
  } cases[] = {
      {"as written", stored, 100, 40, 40},
      {"an end declaring one entry", withEnd(8, 0x00010001), 100, 40, 40},
      {"a zip64 end placing the same directory", zip64Of(stored, 40), 100, 40, 40},
      {"a zip64 end placing its first 10 entries", firstTen, 100, 40, 50},
      {"2 end records placing it", endsRepeated(2), 100, 80, 80},
      {"2,000 end records placing it", endsRepeated(2000), 1000, 1001, 1001},
      {"a directory declared a byte longer", withEnd(12, detail::le32(stored, end + 12) + 1), 100, 40, 40},
      {"a directory starting a byte later", withEnd(16, detail::le32(stored, end + 16) + 1), 100, 0, 0},
      {"a directory placed past the end", withEnd(16, 0xFFFFFFF0), 100, 0, 0},
      {"counted to one past 10", stored, 10, 11, 11},
      {"no end record", stored.substr(0, end), 100, 0, 0},
  };
  for (const auto& c : cases) {
    const detail::DirectoryCount count = detail::countDirectoryEntries(c.package, c.most);
    EXPECT_EQ(count.entries, c.entries) << c.name;
    EXPECT_EQ(count.walked, c.walked) << c.name;
  }
}

// The package `zip` with the `bytes`-byte field at `at` set to `value`.
std::string withField(std::string zip, std::size_t at, std::uint32_t value, std::size_t bytes = 4) {
  std::string field;
  detail::put32(field, value);
  return zip.replace(at, bytes, field.substr(0, bytes));
}

// The package `zip` with a comment of the most bytes an end record gives
// after its last end record: its directory then lies before the bytes
// libzip searches for the end, which it reads from the file instead.
std::string withLongestComment(const std::string& zip) {
  return withField(zip, zip.rfind("PK\x05\x06") + 20, 0xFFFF, 2) + std::string(0xFFFF, ' ');
}

// The counts `fields` of a package's directory, counted to the entries' bound.
std::vector<std::uint64_t> directoryCounts(const std::string& package,
                                           const std::vector<std::uint64_t detail::DirectoryCount::*>& fields) {
  const detail::DirectoryCount count = detail::countDirectoryEntries(package, detail::kMaxPackageEntries);
  std::vector<std::uint64_t> counts;
  for (const auto field : fields) counts.push_back(count.*field);
  return counts;
}

// libzip does more with a directory than read its entries, and each is
// counted as it does it: the room it sets aside for the entries an end
// record declares, before it checks them, and 65,536 more each time it reads
// past that count; the entries it reads on past a directory's size, where
// the directory lies before the bytes it searched for the end (a zip64
// directory up to its count); and the local headers it checks the entries
// against, for each directory it reads whole, those of the best so far again
// for each further one.
TEST(PackageFiles, WhatLibzipDoesBesideReadingTheEntriesIsCounted) {
  std::vector<std::pair<std::string, std::string>> parts;
  for (int k = 0; k < 40; ++k) parts.emplace_back("part" + std::to_string(k), "bytes");
  const std::string stored = wb::testing::storedZip(parts);
  const std::size_t end = stored.rfind("PK\x05\x06");
  const std::string body = stored.substr(0, end), record = stored.substr(end);
  const std::uint32_t directoryBytes = detail::le32(stored, end + 12);
  const std::uint64_t wholeEntries = directoryBytes / 46;  // as many as the directory's bytes could hold
  // Three end records before it, each declaring 65,535 entries; the length
  // of each one's comment is the signature of the next.
  std::string declaringTheMost = body;
  for (int k = 0; k < 3; ++k) declaringTheMost += wb::testing::endRecord(0xFFFF, 0, 0).substr(0, 20);
  declaringTheMost += record;
  // Three end records after it, each placing its last entry alone.
  const ZipEntry last = zipEntries(stored).back();
  const std::string alone = wb::testing::endRecord(1, static_cast<std::uint32_t>(end - last.directory),
                                                   static_cast<std::uint32_t>(last.directory));
  const std::string lastAlone3 = body + wb::testing::endRecordsNested({record, alone, alone, alone});
  // The directory declared 138 bytes, short of its third entry.
  const std::string cutShort = withField(stored, end + 12, 138);
  using Count = detail::DirectoryCount;
  const std::vector<std::uint64_t Count::*> counted{&Count::entries, &Count::allocated, &Count::headersChecked};
  const struct {
    const char* name;
    std::string package;
    std::vector<std::uint64_t> counts;  // entries, allocated, headersChecked
  } cases[] = {
      {"as written", stored, {40, 40, 40}},
      {"an end declaring one entry", withField(stored, end + 8, 0x00010001), {40, 1 + 65'536, 40}},
      {"an end of another disk", withField(withField(stored, end + 4, 1, 2), end + 8, 0xFFFFFFFF), {40, 0, 0}},
      {"3 end records before it declaring 65,535 entries", declaringTheMost, {40, 3 * 65'535 + 40, 40}},
      {"a zip64 end declaring what its directory's bytes could hold",
       zip64Of(stored, wholeEntries),
       {40, wholeEntries, 40}},
      {"a zip64 end declaring one more", zip64Of(stored, wholeEntries + 1), {40, 0, 0}},
      {"a directory of a byte", withField(stored, end + 12, 1), {0, 40, 0}},
      {"a directory of a byte before the bytes searched",
       withLongestComment(withField(stored, end + 12, 1)),
       {40, 40 + 65'536, 40}},
      {"a zip64 directory cut short before the bytes searched", withLongestComment(zip64Of(cutShort, 3)), {3, 3, 3}},
      {"3 end records after it placing its last entry alone", lastAlone3, {43, 43, 40 + 3 * (1 + 40)}},
  };
  for (const auto& c : cases) EXPECT_EQ(directoryCounts(c.package, counted), c.counts) << c.name;
}

// libzip keys the entries by their names' hash, comparing each name with
// every one of its hash before it: the name it keys by, which is an extra
// field's UTF-8 name where that field's checksum matches the stored name,
// or the UTF-8 it converts a name in code page 437 to, up to a NUL. It
// takes each entry's extra fields apart every time it reads the directory,
// and those of the local header the entry refers to (through its zip64 field
// too), merging these into the entry's, each looked up among those before.
TEST(PackageFiles, NamesOfOneHashAndExtraFieldsAreCountedAsLibzipComparesThem) {
  using wb::testing::directoryEntry;
  using wb::testing::emptyExtraFields;
  using wb::testing::endRecord;
  using wb::testing::localHeader;
  // Empty entries of the given names and extra fields, each with its own header.
  const auto packageOf = [](const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, directory;
    for (const auto& [name, extra] : entries) {
      directory += directoryEntry(name, "", static_cast<std::uint32_t>(out.size()), extra);
      out += localHeader(name, "");
    }
    return out + directory +
           endRecord(static_cast<std::uint16_t>(entries.size()), static_cast<std::uint32_t>(directory.size()),
                     static_cast<std::uint32_t>(out.size()));
  };
  const std::vector<std::string> oneHash = wb::testing::namesOfOneZipHash(100, "xl/media/"),
                                 convertedAlike = wb::testing::namesOfOneZipHash(
                                     100, "xl/media/", wb::testing::kBlocksAlikeFromCodePage437),
                                 convertedApart = wb::testing::namesOfOneZipHash(
                                     100, "xl/media/", wb::testing::kBlocksApartFromCodePage437);
  const auto named = [&](const std::function<std::pair<std::string, std::string>(std::size_t)>& entry) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t k = 0; k < oneHash.size(); ++k) entries.push_back(entry(k));
    return packageOf(entries);
  };
  // The extra field giving `utf8` as the name of `stored`, its checksum
  // that of `checked`.
  const auto unicodeName = [](const std::string& checked, const std::string& utf8) {
    std::string field;
    detail::put16(field, 0x7075);
    detail::put16(field, static_cast<std::uint16_t>(5 + utf8.size()));
    field += '\x01';
    detail::put32(field, static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0),
                                                            reinterpret_cast<const Bytef*>(checked.data()),
                                                            static_cast<uInt>(checked.size()))));
    return field + utf8;
  };
  // 10 entries, each with 2 extra fields of its own, refer to one local
  // header of 100.
  const std::string header = localHeader("x", "", emptyExtraFields(100, 2));
  std::string sharing;
  for (int k = 0; k < 10; ++k) sharing += directoryEntry("x", "", 0, emptyExtraFields(2, 0x1000));
  // An entry whose zip64 field gives its header's place (0).
  std::string wide;
  detail::put16(wide, 0x0001);
  detail::put16(wide, 8);
  wide += std::string(8, '\0');
  wide = directoryEntry("x", "", 0xFFFFFFFF, wide);
  using Count = detail::DirectoryCount;
  const std::vector<std::uint64_t Count::*> counted{&Count::namePairs, &Count::extraFields,
                                                    &Count::extraFieldsCompared};
  const struct {
    const char* name;
    std::string package;
    std::vector<std::uint64_t> counts;  // namePairs, extraFields, extraFieldsCompared
  } cases[] = {
      {"names of their own",
       named([](std::size_t k) {
         return std::pair{"xl/media/p" + std::to_string(k), ""};
       }),
       {0, 0, 0}},
      {"100 names of one hash",
       named([&](std::size_t k) {
         return std::pair{oneHash[k], ""};
       }),
       {4'950, 0, 0}},
      {"names of their own, given UTF-8 names of one hash",
       named([&](std::size_t k) {
         const std::string stored = "u" + std::to_string(k);
         return std::pair{stored, unicodeName(stored, oneHash[k])};
       }),
       {4'950, 100, 0}},
      {"names of one hash, given UTF-8 names of their own",
       named([&](std::size_t k) {
         return std::pair{oneHash[k], unicodeName(oneHash[k], "\u00e9" + std::to_string(k))};
       }),
       {0, 100, 0}},
      {"UTF-8 names of one hash whose checksums do not match",
       named([&](std::size_t k) {
         return std::pair{"u" + std::to_string(k), unicodeName("", oneHash[k])};
       }),
       {0, 100, 0}},
      {"UTF-8 names of their own",
       named([](std::size_t k) {
         return std::pair{"\u00e9t\u00e9 " + std::to_string(k), ""};
       }),
       {0, 0, 0}},
      {"names converted from code page 437",
       named([](std::size_t k) {
         return std::pair{"\x80" + std::to_string(k), ""};
       }),
       {0, 0, 0}},
      {"names of one hash once converted from code page 437",
       named([&](std::size_t k) {
         return std::pair{convertedAlike[k], ""};
       }),
       {4'950, 0, 0}},
      {"names of one hash as stored, apart once converted from code page 437",
       named([&](std::size_t k) {
         return std::pair{convertedApart[k], ""};
       }),
       {0, 0, 0}},
      {"names converted from code page 437, alike up to a NUL",
       named([](std::size_t k) {
         return std::pair{std::string("xl/media/\x80", 10) + '\0' + std::to_string(k), ""};
       }),
       {4'950, 0, 0}},
      {"10 entries of one header of 100 fields",
       header + sharing + endRecord(10, sharing.size(), header.size()),
       {45, 10 * (2 + 100), 10 * (100 * 2 + 100 * 101 / 2)}},
      {"an entry whose zip64 field places the header",
       header + wide + endRecord(1, wide.size(), header.size()),
       {0, 1 + 100, 100 * 1 + 100 * 101 / 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(directoryCounts(c.package, counted), c.counts) << c.name;
}

// A repeat an .ods file gives is added to the row or column it starts from
// without wrapping: blank rows or cells repeated 2^63 times, twice, leave the
// next one past the sheet's end, where its cell is refused.
TEST(PackageFiles, RepeatsPastTheSheetsEndAreRefusedNeverWrapped) {
  const std::string half = "9223372036854775808", most = "18446744073709551615";
  const std::string value = "<table:table-cell office:value-type=\"float\" office:value=\"99\"/>";
  const auto blankRows = [](const std::string& count) {
    return "<table:table-row table:number-rows-repeated=\"" + count + "\"><table:table-cell/></table:table-row>";
  };
  const auto blankCells = [](const std::string& count) {
    return "<table:table-cell table:number-columns-repeated=\"" + count + "\"/>";
  };
  const std::string emptyTexts = "<table:table-row table:number-rows-repeated=\"" + most +
                                 "\"><table:table-cell table:number-columns-repeated=\"" + most +
                                 "\" table:formula=\"of:=&quot;&quot;\" office:value-type=\"string\" "
                                 "office:string-value=\"\"><text:p/></table:table-cell></table:table-row>";
  const std::string tooLarge = "The sheet \"Numbers\" of the file \"x.ods\" is too large to import: ";
  const struct {
    const char* name;
    std::string rows, refusal;
  } cases[] = {
      {"rows twice 2^63", blankRows(half) + blankRows(half) + "<table:table-row>" + value + "</table:table-row>",
       tooLarge + "it has more than 1048576 rows."},
      {"rows 2^64 - 1", blankRows(most) + blankRows("2") + "<table:table-row>" + value + "</table:table-row>",
       tooLarge + "it has more than 1048576 rows."},
      {"cells twice 2^63", "<table:table-row>" + blankCells(half) + blankCells(half) + value + "</table:table-row>",
       tooLarge + "it has more than 16384 columns."},
      {"empty texts to the end, then a row", emptyTexts + "<table:table-row>" + value + "</table:table-row>",
       tooLarge + "it has more than 1048576 rows."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wb::testing::refusalFrom([&] { detail::readPackageCells("x.ods", wb::testing::odsOfContent(c.rows)); }),
              c.refusal)
        << c.name;
}

// A .csv is held to the workbook's bound on cells with content, counted as
// it is read (here a tenth of the bound, on a tenth of the size); fields
// left empty do not count.
TEST(CsvBounds, CellsWithContentAreCountedAgainstTheWorkbooksBound) {
  constexpr std::size_t kBound = detail::kMaxCells / 10;
  std::string csv = "Day,,Tmax,Tmin,Rain(mm)\n";  // 4 cells with content, as each row after it
  for (std::size_t r = 1; r < kBound / 4; ++r) csv += std::to_string(r) + ",,21.5,12,8\n";
  const auto rows = [&](const std::string& text) {
    return detail::readCsv("weather.csv", text, kBound).sheets.at(0).rowCount();
  };
  EXPECT_EQ(rows(csv), kBound / 4);  // the bound itself
  EXPECT_EQ(wb::testing::refusalFrom([&] { rows(csv + ",,\"\"\n1\n"); }),
            "The file \"weather.csv\" holds more than 400000 cells with content, more than a workbook of these data.");
}

// The text of the cells counts against the workbook's bound as it is read
// (here a bound of 1000 bytes): a number by the text of its cell, empty
// fields and separators not at all.
TEST(CsvBounds, TextInCellsIsCountedAgainstTheWorkbooksBound) {
  constexpr std::size_t kBound = 1000;
  std::string csv = "Note,,Rain\n";                            // 8 bytes of text
  for (int k = 0; k < 90; ++k) csv += "abcdefgh,\"\",1.50\n";  // 11 each: "1.50" is held as "1.5"
  csv += "ab\n";
  const auto rows = [&](const std::string& text) {
    return detail::readCsv("notes.csv", text, detail::kMaxCells, kBound).sheets.at(0).rowCount();
  };
  EXPECT_EQ(rows(csv), 92u);  // the bound itself
  EXPECT_EQ(wb::testing::refusalFrom([&] { rows(csv + ",,x\n"); }),
            "The file \"notes.csv\" holds more than 1000 bytes of text in its cells, more than a workbook of these "
            "data.");
}

// A row is held in the room its cells take: a thousand rows whose one cell
// stands in the last column (about 0.9 GB of cells) read within 1.5 GiB of
// address space. The address sanitizer reserves terabytes of address space
// for its shadow and cannot run under such a ceiling: there the 1.5 GiB hold
// the memory the reading adds to the child's peak resident set.
TEST(CsvBounds, AWideSparseCsvIsHeldInTheRoomItsCellsTake) {
  constexpr rlim_t kCeiling = rlim_t{3} << 29;
  constexpr std::size_t kRows = 1000;
  const std::string line = std::string(detail::kMaxColumns - 1, ',') + "1\n";
  std::string csv;
  csv.reserve(kRows * line.size());
  for (std::size_t k = 0; k < kRows; ++k) csv += line;
  const auto peakBytes = [] {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<rlim_t>(usage.ru_maxrss) * 1024;
  };
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit ceiling{kCeiling, kCeiling};
    if (!detail::kAddressSanitizer && ::setrlimit(RLIMIT_AS, &ceiling) != 0) std::_Exit(2);
    const rlim_t before = peakBytes();
    try {
      const wb::Workbook book = detail::readCsv("wide.csv", csv);
      const wb::Sheet& sheet = book.sheets.at(0);
      if (peakBytes() - before > kCeiling) std::_Exit(4);
      std::_Exit(sheet.rowCount() == kRows && sheet.columnCount() == detail::kMaxColumns ? 0 : 3);
    } catch (const std::bad_alloc&) {
      std::_Exit(4);
    } catch (...) {
      std::_Exit(5);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no ceiling, 3: other cells, 4: out of memory, 5: refused";
}

// The limits of a sheet hold for a .csv's content exactly, as for a
// workbook's: the separators ending a row and the blank lines ending the
// file are no content and neither extend the sheet nor pass a limit.
TEST(CsvBounds, TheSheetsLimitsCountContentNotSeparators) {
  const auto lines = [](std::size_t count, const std::string& line) {
    std::string text;
    text.reserve(count * line.size());
    for (std::size_t k = 0; k < count; ++k) text += line;
    return text;
  };
  const std::string columns16384 = std::string(detail::kMaxColumns - 1, ',') + "1\n";
  const std::string tooLarge = "The sheet \"s\" of the file \"s.csv\" is too large to import: ";
  const struct {
    const char* name;
    std::string csv;
    std::size_t rows, columns;
    std::string refusal;
  } cases[] = {
      {"the most rows, then a blank line", lines(detail::kMaxRows, "1\n") + "\n", detail::kMaxRows, 1, ""},
      {"one row more", lines(detail::kMaxRows + 1, "1\n"), 0, 0, tooLarge + "it has more than 1048576 rows."},
      {"rows of numbers, then separators", lines(2000, "1,2" + std::string(10000, ',') + "\n"), 2000, 2, ""},
      {"blank lines and separators after the last content", "1,2\n\n,,,,\n" + lines(detail::kMaxRows, "\n"), 1, 2, ""},
      {"a blank line between rows", "1\n\n2\n", 3, 1, ""},
      {"the last column", columns16384, 1, detail::kMaxColumns, ""},
      {"one column more", "," + columns16384, 0, 0, tooLarge + "it has more than 16384 columns."},
      // Two cells take the room of two however far apart.
      {"two cells spanning more than 20000000", "1\n" + lines(1999, "\n") + std::string(10000, ',') + "x\n", 2001,
       10001, ""},
  };
  for (const auto& c : cases) {
    std::optional<wb::Sheet> sheet;
    EXPECT_EQ(wb::testing::refusalFrom([&] { sheet = detail::readCsv("s.csv", c.csv).sheets.at(0); }),
              c.refusal.empty() ? "read" : c.refusal)
        << c.name;
    if (!sheet) continue;
    EXPECT_EQ(sheet->rowCount(), c.rows) << c.name;
    EXPECT_EQ(sheet->columnCount(), c.columns) << c.name;
  }
}

// A BIFF8 workbook stream written record by record.
class BiffStream {
 public:
  BiffStream& record(std::uint16_t id, const std::string& data) {
    detail::put16(out_, id);
    detail::put16(out_, static_cast<std::uint16_t>(data.size()));
    out_ += data;
    return *this;
  }
  std::size_t size() const { return out_.size(); }
  std::string& bytes() { return out_; }

  static std::string u16(std::uint16_t v) {
    std::string s;
    detail::put16(s, v);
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

constexpr std::uint16_t kBiff8 = 0x0600, kBiff5 = 0x0500;

// A sheet of a workbook stream: its name, its records between its BOF and
// EOF, and its kind (0 a worksheet, 2 a chart); or, with `recordsOf`, a
// sheet whose record points at those of that earlier sheet.
struct StreamSheet {
  std::string name, records;
  char type = 0;
  std::optional<std::size_t> recordsOf = std::nullopt;
  bool wideName = false;  // `name` holds UTF-16 units, low byte first
};

// Globals naming the sheets, `globals` records before the names, then the
// sheets' records, all of `version`.
std::string WorkbookStream(const std::vector<StreamSheet>& sheets, std::uint16_t version = kBiff8,
                           const std::string& globals = "") {
  const auto bof = [&](std::uint16_t kind) {
    return BiffStream::u16(version) + BiffStream::u16(kind) + std::string(12, '\0');
  };
  BiffStream out;
  out.record(kBof, bof(0x0005));
  out.bytes() += globals;
  std::vector<std::size_t> boundAt;
  for (const auto& sheet : sheets) {
    boundAt.push_back(out.size());
    const std::string count{static_cast<char>(sheet.wideName ? sheet.name.size() / 2 : sheet.name.size())};
    const std::string name = version == kBiff8 ? count + char(sheet.wideName) + sheet.name : count + sheet.name;
    out.record(kBoundSheet, BiffStream::u32(0) + std::string{0, sheet.type} + name);
  }
  out.record(kEof, "");
  std::vector<std::string> offsets;
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    if (sheets[k].recordsOf) {
      offsets.push_back(offsets.at(*sheets[k].recordsOf));
    } else {
      offsets.push_back(BiffStream::u32(static_cast<std::uint32_t>(out.size())));
      out.record(kBof, bof(sheets[k].type == 2 ? 0x0020 : 0x0010));
      out.bytes() += sheets[k].records;
      out.record(kEof, "");
    }
    out.bytes().replace(boundAt[k] + 4, 4, offsets.back());
  }
  return out.bytes();
}

// Globals with one sheet "Data" whose records come after them.
std::string Workbook(const std::function<void(BiffStream&)>& sheet) {
  BiffStream records;
  sheet(records);
  return WorkbookStream({{"Data", records.bytes()}});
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

// Number cells come as their records hold them: NUMBER, RK (a double's
// upper bits or an integer, either perhaps in hundredths) and MULRK.
TEST(BiffFormulas, NumberCellsAreReadAsTheirRecordsHoldThem) {
  constexpr std::uint16_t kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD;
  const auto rkOfDouble = [](double v, bool hundredths) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<std::uint32_t>(bits >> 32) | (hundredths ? 1u : 0u);
  };
  const auto rkOfInteger = [](std::int32_t v, bool hundredths) {
    return (static_cast<std::uint32_t>(v) << 2) | 2u | (hundredths ? 1u : 0u);
  };
  const auto cell = [](std::uint16_t row, std::uint16_t column) {
    return BiffStream::u16(row) + BiffStream::u16(column) + BiffStream::u16(15);
  };
  const std::string stream = Workbook([&](BiffStream& s) {
    s.record(kNumber, cell(0, 0) + BiffStream::number(45352.123456789));
    s.record(kRk, cell(0, 1) + BiffStream::u32(rkOfDouble(45352.5, false)));
    s.record(kRk, cell(0, 2) + BiffStream::u32(rkOfInteger(-1270, true)));
    s.record(kMulRk, BiffStream::u16(1) + BiffStream::u16(3) + BiffStream::u16(15) +
                         BiffStream::u32(rkOfInteger(12, false)) + BiffStream::u16(15) +
                         BiffStream::u32(rkOfDouble(1.5, true)) + BiffStream::u16(4));
  });
  const auto sheets = detail::biffFormulaResults(stream);
  ASSERT_EQ(sheets.size(), 1u);
  const struct {
    std::uint32_t row, column;
    double value;
  } expected[] = {{0, 0, 45352.123456789}, {0, 1, 45352.5}, {0, 2, -12.7}, {1, 3, 12}, {1, 4, 0.015}};
  ASSERT_EQ(sheets[0].numbers.size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    EXPECT_EQ(sheets[0].numbers[k].row, expected[k].row);
    EXPECT_EQ(sheets[0].numbers[k].column, expected[k].column);
    EXPECT_EQ(sheets[0].numbers[k].value, expected[k].value) << k;
  }
  // A MULRK record of a size no run of cells has is refused.
  EXPECT_THROW(detail::biffFormulaResults(Workbook([&](BiffStream& s) {
                 s.record(kMulRk, BiffStream::u16(1) + BiffStream::u16(3) + BiffStream::u16(15) + BiffStream::u16(3));
               })),
               std::runtime_error);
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

// The sheets a walk declares, by name and cells.
using Declared = std::vector<std::pair<std::string, std::size_t>>;

// A BIFF8 DIMENSIONS record: 32-bit rows, the last row and column one past
// the end.
std::string Dimensions8(std::uint32_t firstRow, std::uint32_t endRow, std::uint16_t firstColumn,
                        std::uint16_t endColumn) {
  return BiffStream()
      .record(0x0200, BiffStream::u32(firstRow) + BiffStream::u32(endRow) + BiffStream::u16(firstColumn) +
                          BiffStream::u16(endColumn) + BiffStream::u16(0))
      .bytes();
}

// A BIFF2 to BIFF4 file, outside any compound document: its BOF record
// `bof`, `records`, its EOF.
std::string OneSheetFile(std::uint16_t bof, const std::string& records) {
  return BiffStream().record(bof, BiffStream::u16(0) + BiffStream::u16(0x0010)).bytes() + records +
         BiffStream().record(kEof, "").bytes();
}

// A DIMENSIONS record of BIFF2 (`id` 0) to BIFF5 (0x0200), rows and columns
// from 0 (its last row and column one past the end).
std::string OldDimensions(std::uint16_t id, std::uint16_t endRow, std::uint16_t endColumn) {
  return BiffStream()
      .record(id, BiffStream::u16(0) + BiffStream::u16(endRow) + BiffStream::u16(0) + BiffStream::u16(endColumn) +
                      BiffStream::u16(0))
      .bytes();
}

// A NUMBER record of BIFF3 to BIFF8 holding 1.
std::string NumberOne(std::uint16_t row, std::uint16_t column) {
  return BiffStream()
      .record(0x0203, BiffStream::u16(row) + BiffStream::u16(column) + BiffStream::u16(0) + BiffStream::number(1))
      .bytes();
}

// freexl sets out each sheet's DIMENSIONS rectangle from row and column 0 up
// to the record's last row and column, which are one past the end (rwMac,
// colMac: 32-bit rows in BIFF8, 16-bit in BIFF5), anew for each such record;
// a sheet without one gets the rectangle of its cells. Sheets of every kind
// count, as freexl reads them all.
TEST(BiffFormulas, TheCellsFreexlSetsOutForEachSheetAreCounted) {
  const auto text = [](std::uint16_t row, std::uint16_t column) {  // LABELSST
    return BiffStream()
        .record(0x00FD, BiffStream::u16(row) + BiffStream::u16(column) + BiffStream::u16(15) + BiffStream::u32(0))
        .bytes();
  };
  const std::string twoSheets = WorkbookStream({{"A", Dimensions8(0, 10, 0, 10)}, {"B", Dimensions8(0, 20, 0, 20)}});
  const struct {
    const char* name;
    std::string stream;
    Declared expected;
  } cases[] = {
      {"A1 to IV65536",
       WorkbookStream({{"S1", Dimensions8(0, 65536, 0, 256) + NumberOne(0, 0) + NumberOne(65535, 255)}}),
       {{"S1", 16'777'216}}},
      {"from row and column 0 whatever the first used",
       WorkbookStream({{"S1", Dimensions8(100, 200, 2, 4)}}),
       {{"S1", 800}}},
      {"BIFF5", WorkbookStream({{"S1", OldDimensions(0x0200, 16384, 256)}}, kBiff5), {{"S1", 4'194'304}}},
      {"a record's rows past a sheet's",
       WorkbookStream({{"S1", Dimensions8(0, 2'097'157, 0, 6)}}),
       {{"S1", 12'582'942}}},
      {"each record anew",
       WorkbookStream({{"S1", Dimensions8(0, 10, 0, 10) + Dimensions8(0, 20, 0, 5)}}),
       {{"S1", 200}}},
      {"no record: its cells", WorkbookStream({{"S1", NumberOne(0, 0) + text(99, 9)}}), {{"S1", 1000}}},
      {"no record, no cell", WorkbookStream({{"S1", ""}}), {{"S1", 0}}},
      {"sheets in order, a chart among them",
       WorkbookStream({{"Data", Dimensions8(0, 3, 0, 2)}, {"Chart", Dimensions8(0, 5, 0, 5), 2}, {"Notes", ""}}),
       {{"Data", 6}, {"Chart", 25}, {"Notes", 0}}},
      {"damage ends the walk where it is",
       twoSheets.substr(0, twoSheets.size() - 4) + std::string("\x01\x02\x30\x00", 4),
       {{"A", 100}, {"B", 400}}},
      {"a record too short for what it declares ends the walk in it",
       WorkbookStream({{"S1", NumberOne(0, 0) + BiffStream().record(0x0200, "x").bytes()}, {"S2", NumberOne(1, 1)}}),
       {{"S1", 0}, {"S2", 4}}},
      {"encrypted: the dimensions are no rectangle",
       WorkbookStream({{"S1", Dimensions8(0, 65536, 0, 256)}}, kBiff8, BiffStream().record(0x002F, "xx").bytes()),
       {}},
      {"no version freexl reads", WorkbookStream({{"S1", Dimensions8(0, 65536, 0, 256)}}, 0x0400), {}},
      {"no workbook stream", "no records", {}},
  };
  for (const auto& c : cases) {
    Declared declared;
    for (const auto& sheet : detail::biffDeclaredSheets(c.stream)) declared.emplace_back(sheet.name, sheet.cells);
    EXPECT_EQ(declared, c.expected) << c.name;
  }
}

// The sheets' declared cells count against the workbook's area with its
// message; a sheet's own bounds are left to its cells, so a sheet declaring
// more rows than a sheet has is refused as its cells are read, in its turn.
TEST(BiffFormulas, TheDeclaredCellsAreBoundByTheWorkbooksArea) {
  const auto declaring = [](std::uint32_t rows, std::uint16_t columns) {
    return StreamSheet{"S", Dimensions8(0, rows, 0, columns)};
  };
  const std::string tooLarge =
      "The file \"x.xls\" is too large to import: its sheets' rows and columns span more than 20000000 cells "
      "together.";
  const std::string tooMany = "The file \"x.xls\" holds more than 65536 sheets, more than a workbook of these data.";
  const struct {
    const char* name;
    std::vector<StreamSheet> sheets;
    std::string refusal;
  } cases[] = {
      {"12 sheets of A1 to IV65536", std::vector(12, declaring(65536, 256)), tooLarge},
      {"one of A1 to IV65536", {declaring(65536, 256)}, "read"},
      {"20,000,000 cells", {declaring(78125, 256)}, "read"},
      {"over 2 sheets", {declaring(78125, 128), declaring(78125, 128)}, "read"},
      {"one cell more", {declaring(78125, 128), declaring(78125, 128), declaring(1, 1)}, tooLarge},
      {"rows past a sheet's, within the area", {declaring(2'097'157, 6)}, "read"},
      {"65,536 sheets", std::vector(detail::kMaxSheets, declaring(1, 1)), "read"},
      {"one sheet more", std::vector(detail::kMaxSheets + 1, declaring(1, 1)), tooMany},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wb::testing::refusalFrom(
                  [&] { detail::checkDeclaredArea("x.xls", detail::biffDeclaredSheets(WorkbookStream(c.sheets))); }),
              c.refusal)
        << c.name;
}

// Sheet records that all point at one sheet's records, as no writer makes
// them yet freexl reads (each an empty sheet but the first): the records are
// walked once, for the declared area and for the stored results alike, and
// every sheet is given what they hold. Past the sheets' bound, the records
// are refused by their count before any is walked.
TEST(BiffFormulas, SheetsPointingAtOneSheetsRecordsWalkThemOnce) {
  std::string records = Dimensions8(0, 2, 0, 2);
  for (int k = 0; k < 500; ++k) records += BiffStream().record(0x0000, "").bytes();
  records += NumberOne(1, 1);
  constexpr std::size_t kWalk = 503;  // with the EOF record
  const auto pointingAtOne = [&](std::size_t sheets) {
    std::vector<StreamSheet> all{{"S1", records}};
    for (std::size_t k = 2; k <= sheets; ++k) all.push_back({"S" + std::to_string(k), "", 0, 0});
    return WorkbookStream(all);
  };
  const std::string stream = pointingAtOne(3000);
  std::uint64_t before = detail::biffSheetRecordsWalked();
  const auto declared = detail::biffDeclaredSheets(stream);
  EXPECT_EQ(detail::biffSheetRecordsWalked() - before, kWalk);
  ASSERT_EQ(declared.size(), 3000u);
  EXPECT_EQ(declared.back().name, "S3000");
  EXPECT_EQ(declared.back().cells, 4u);

  before = detail::biffSheetRecordsWalked();
  const auto results = detail::biffFormulaResults(stream);
  EXPECT_EQ(detail::biffSheetRecordsWalked() - before, kWalk);
  ASSERT_EQ(results.size(), 3000u);
  EXPECT_EQ(results.back().sheet, "S3000");
  ASSERT_EQ(results.back().numbers.size(), 1u);
  EXPECT_EQ(results.back().numbers[0].value, 1.0);

  before = detail::biffSheetRecordsWalked();
  EXPECT_EQ(wb::testing::refusalFrom([&] {
              detail::checkDeclaredArea("x.xls", detail::biffDeclaredSheets(pointingAtOne(detail::kMaxSheets + 1)));
            }),
            "The file \"x.xls\" holds more than 65536 sheets, more than a workbook of these data.");
  EXPECT_EQ(detail::biffSheetRecordsWalked() - before, 0u);
}

// A BIFF8 stream of `sheets` sheet records that point at BOFs one after the
// other in one run of records, `between(k)` after the k-th BOF, then
// `records` and one EOF: no writer makes it, yet freexl reads it (the first
// sheet holding the run, the others empty).
std::string SheetsInOneRun(std::size_t sheets, const std::function<std::string(std::size_t)>& between,
                           const std::string& records) {
  const std::string bof = BiffStream::u16(kBiff8) + BiffStream::u16(0x0010) + std::string(12, '\0');
  BiffStream out;
  out.record(kBof, BiffStream::u16(kBiff8) + BiffStream::u16(0x0005) + std::string(12, '\0'));
  std::vector<std::size_t> boundAt;
  for (std::size_t k = 1; k <= sheets; ++k) {
    const std::string name = "S" + std::to_string(k);
    boundAt.push_back(out.size());
    out.record(kBoundSheet, BiffStream::u32(0) + std::string{0, 0, static_cast<char>(name.size()), 0} + name);
  }
  out.record(kEof, "");
  for (std::size_t k = 0; k < sheets; ++k) {
    out.bytes().replace(boundAt[k] + 4, 4, BiffStream::u32(static_cast<std::uint32_t>(out.size())));
    out.record(kBof, bof);
    out.bytes() += between(k);
  }
  out.bytes() += records;
  return out.record(kEof, "").bytes();
}

// Sheet records that point at distinct BOFs within one run of records each
// walk on to its one EOF: the walks that reach one record go on as one, so
// each record is walked once for the declared area and once for the stored
// results, and sheets that share records share those that decide their
// cells. A BOF may stand within another's record too, the walks meeting
// where both records end.
TEST(BiffFormulas, SheetsWhoseRecordsRunIntoOneAnotherWalkEachRecordOnce) {
  std::string numbers;
  for (int k = 0; k < 500; ++k) numbers += NumberOne(0, 0);
  const auto nothing = [](std::size_t) { return std::string(); };
  const auto ownRow = [](std::size_t k) { return NumberOne(static_cast<std::uint16_t>(k + 1), 0); };
  // The second sheet's BOF within the first's, both ending where it does.
  std::string nested = SheetsInOneRun(2, nothing, numbers);
  const std::string sheetBof = BiffStream::u16(kBiff8) + BiffStream::u16(0x0010);
  const std::size_t first = nested.find(sheetBof) - 4;
  const std::string innerBof = BiffStream::u16(kBof) + BiffStream::u16(12) + sheetBof + std::string(8, '\0');
  nested.replace(first, 40, BiffStream().record(kBof, innerBof).bytes());
  nested.replace(nested.find(BiffStream::u32(static_cast<std::uint32_t>(first + 20))), 4,
                 BiffStream::u32(static_cast<std::uint32_t>(first + 4)));
  const struct {
    const char* name;
    std::string stream;
    std::size_t sheets, walked, lastCells, lastNumbers, firstNumbers;
  } cases[] = {
      {"2,000 BOFs, then 500 numbers in A1", SheetsInOneRun(2000, nothing, numbers), 2000, 2000 + 500, 1, 1, 1},
      {"a number of its own after each of 2,000 BOFs", SheetsInOneRun(2000, ownRow, numbers), 2000, 4000 + 500, 2001, 2,
       2001},
      {"a BOF within another's record", nested, 2, 500 + 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    std::uint64_t before = detail::biffSheetRecordsWalked();
    const auto declared = detail::biffDeclaredSheets(c.stream);
    EXPECT_EQ(detail::biffSheetRecordsWalked() - before, c.walked) << c.name;
    ASSERT_EQ(declared.size(), c.sheets) << c.name;
    EXPECT_EQ(declared.back().cells, c.lastCells) << c.name;

    before = detail::biffSheetRecordsWalked();
    const auto results = detail::biffSharedFormulaResults(c.stream);
    EXPECT_EQ(detail::biffSheetRecordsWalked() - before, c.walked) << c.name;
    ASSERT_EQ(results.size(), c.sheets) << c.name;
    EXPECT_EQ(results.back().sheet, "S" + std::to_string(c.sheets)) << c.name;
    EXPECT_EQ(results.back().results->numbers.size(), c.lastNumbers) << c.name;
    EXPECT_EQ(results.front().results->numbers.size(), c.firstNumbers) << c.name;
    EXPECT_EQ(results.front().results->numbers.back().value, 1.0) << c.name;
  }
}

// The results that sheets share are counted for each sheet given them, as
// the cells it puts in place, and those kept for the walks that meet, as
// they are kept: past the workbook's cells either way, the file is refused
// before more are kept.
TEST(BiffFormulas, TheResultsSheetsShareAreBoundByTheWorkbooksCells) {
  const auto distinctRows = [](std::size_t count) {
    std::string records;
    for (std::size_t k = 0; k < count; ++k) records += NumberOne(static_cast<std::uint16_t>(k), 0);
    return records;
  };
  const auto pointingAtOne = [&](std::size_t sheets, std::size_t numbers) {
    std::vector<StreamSheet> all{{"S1", distinctRows(numbers)}};
    for (std::size_t k = 2; k <= sheets; ++k) all.push_back({"S" + std::to_string(k), "", 0, 0});
    return WorkbookStream(all);
  };
  const auto ownRow = [](std::size_t k) { return NumberOne(static_cast<std::uint16_t>(k), 0); };
  const std::size_t sheets = 4000, perSheet = detail::kMaxCells / sheets;
  // Sheet k keeps the numbers from its own on: n (n + 1) / 2 in all.
  std::size_t run = 1;
  while ((run + 1) * (run + 2) / 2 <= detail::kMaxCells) ++run;
  const struct {
    const char* name;
    std::string stream;
    bool refused;
  } cases[] = {
      {"sheets pointing at one sheet's records, the cells' bound given", pointingAtOne(sheets, perSheet), false},
      {"one number more", pointingAtOne(sheets, perSheet + 1), true},
      {"a number of its own after each BOF of one run, one sheet past the bound", SheetsInOneRun(run + 1, ownRow, ""),
       true},
  };
  for (const auto& c : cases) {
    if (c.refused)
      EXPECT_THROW(detail::biffSharedFormulaResults(c.stream), detail::TooManySharedResults) << c.name;
    else
      EXPECT_NO_THROW(detail::biffSharedFormulaResults(c.stream)) << c.name;
  }
}

// A formula in A1 whose stored result is `text`, of 8-bit characters: its
// STRING record continued in CONTINUE records where a record is full.
std::string LongTextFormula(const std::string& text) {
  constexpr std::size_t kFirst = 8221, kMore = 8223;  // of a record's 8,224 bytes, after the count and flags
  BiffStream out;
  out.record(kFormula, BiffStream::formula(0, 0, BiffStream::special(0), ""));
  out.record(kString,
             BiffStream::u16(static_cast<std::uint16_t>(text.size())) + std::string(1, '\0') + text.substr(0, kFirst));
  for (std::size_t at = kFirst; at < text.size(); at += kMore)
    out.record(kContinue, std::string(1, '\0') + text.substr(at, kMore));
  return out.bytes();
}

// The text of a formula result that sheets share is counted for each sheet
// given it, and for each walk's segment that keeps it, against the
// workbook's bytes of text: at the bound the sheets share one copy; past it
// the file is refused before a sheet is given any.
TEST(BiffFormulas, TheTextsSheetsShareAreBoundByTheWorkbooksText) {
  const std::string text(50'000, 'x');
  const std::size_t bound = detail::kMaxTextBytes / text.size();
  const std::function<std::string(std::size_t)> nothing = [](std::size_t) { return std::string(); };
  const std::function<std::string(std::size_t)> ownRow = [](std::size_t k) {
    return NumberOne(static_cast<std::uint16_t>(k + 1), 0);
  };
  const struct {
    const char* name;
    std::size_t sheets;
    const std::function<std::string(std::size_t)>& between;
    bool refused;
  } cases[] = {
      {"a text after BOFs in one run, given to each sheet to the text bound", bound, nothing, false},
      {"one sheet more", bound + 1, nothing, true},
      {"a number of its own after each BOF, each walk keeping the text", bound, ownRow, false},
      {"one sheet more", bound + 1, ownRow, true},
  };
  for (const auto& c : cases) {
    const std::string stream = SheetsInOneRun(c.sheets, c.between, LongTextFormula(text));
    if (c.refused) {
      EXPECT_THROW(detail::biffSharedFormulaResults(stream), detail::TooMuchSharedText) << c.name;
      continue;
    }
    const auto results = detail::biffSharedFormulaResults(stream);
    ASSERT_EQ(results.size(), c.sheets) << c.name;
    ASSERT_FALSE(results.front().results->cells.empty()) << c.name;
    EXPECT_EQ(results.front().results->cells.back().value.text, text) << c.name;
    EXPECT_EQ(results.back().results->cells.back().value.text, text) << c.name;
  }
  // Sheets whose records are the same records hold one copy between them.
  const auto results = detail::biffSharedFormulaResults(SheetsInOneRun(bound, nothing, LongTextFormula(text)));
  EXPECT_EQ(results.front().results, results.back().results);
}

// The results of a sheet's records are put in place of freexl's cells in
// one look at the sheet's rows and one step for each cell put, however many
// rows the sheet has and however many cells it is given.
TEST(BiffFormulas, RecordedCellsArePutInPlaceInOneStepEach) {
  const auto numbersDown = [](std::size_t from, std::size_t count) {
    detail::SheetFormulaResults out{"S", {}, {}};
    for (std::size_t r = from; r < from + count; ++r) out.numbers.push_back({static_cast<std::uint32_t>(r), 0, 1.0});
    return out;
  };
  const auto sheetOf = [](std::size_t rows) {
    wb::Sheet sheet{"S", {}};
    for (std::size_t r = 0; r < rows; ++r) sheet.setCell(r, 0, wb::Cell::fromNumber(1));
    return sheet;
  };
  detail::SheetFormulaResults mixed{"S", {}, {}};
  for (std::size_t r = 0; r < 10; ++r) {
    mixed.cells.push_back({r, 0, wb::Cell::fromError("#N/A")});  // over freexl's number
    mixed.cells.push_back({r, 1, wb::Cell::fromText("t")});      // where freexl left none
    mixed.cells.push_back({r, 1, wb::Cell::fromText("u")});      // held already: left
  }
  const struct {
    const char* name;
    wb::Sheet sheet;
    detail::SheetFormulaResults recorded;
    std::uint64_t steps;
    std::size_t rows, columns;
  } cases[] = {
      {"65,000 numbers down an empty sheet", sheetOf(0), numbersDown(0, 65'000), 65'000, 65'000, 1},
      {"2,000 numbers below 1,000 of freexl's", sheetOf(1000), numbersDown(1000, 2000), 1000 + 2000, 3000, 1},
      {"numbers freexl holds already", sheetOf(1000), numbersDown(0, 1000), 1000, 1000, 1},
      {"errors over values, results where freexl left none", sheetOf(10), mixed, 10 + 20, 10, 2},
  };
  for (auto c : cases) {
    const std::uint64_t before = detail::recordedCellSteps();
    std::size_t cells = 0;
    detail::putRecordedCells("x.xls", c.sheet, c.recorded, cells);
    EXPECT_EQ(detail::recordedCellSteps() - before, c.steps) << c.name;
    EXPECT_EQ(c.sheet.rowCount(), c.rows) << c.name;
    EXPECT_EQ(c.sheet.columnCount(), c.columns) << c.name;
  }
  wb::Sheet sheet = sheetOf(10);
  std::size_t cells = 10;
  detail::putRecordedCells("x.xls", sheet, mixed, cells);
  EXPECT_EQ(cells, 20u);  // the results where freexl left none
  EXPECT_EQ(sheet.rows[9], (std::vector<wb::Cell>{wb::Cell::fromError("#N/A"), wb::Cell::fromText("t")}));
}

constexpr std::uint32_t kFreeSector = detail::kUnusedSector, kChainEnd = detail::kEndOfChain, kFatSector = 0xFFFFFFFD,
                        kDifatSector = 0xFFFFFFFC;

// A compound document as writers lay it out, for tests to change before its
// bytes are written: the header, the first FAT sector, the directory, then
// the workbook stream's sectors (for a stream below the cut-off, the mini
// FAT and the mini stream in one sector), the FAT sectors past the first
// (all their sectors free) and the DIFAT sectors (free slots but for the
// FAT sectors past the header's), each pointing at the next.
struct CompoundDocument {
  explicit CompoundDocument(const std::string& stream, unsigned shift = 9, std::size_t moreFatSectors = 0,
                            std::size_t difatSectors = 0)
      : shift(shift), declared(static_cast<std::uint32_t>(stream.size())) {
    const std::size_t size = sectorSize(), perSector = size / 4;
    fat = {kFatSector, kChainEnd};
    if (stream.size() < cutoff) {
      const std::size_t minis = (stream.size() + 63) / 64;
      for (std::size_t k = 1; k < minis; ++k) miniFat.push_back(static_cast<std::uint32_t>(k));
      miniFat.push_back(kChainEnd);
      fat.insert(fat.end(), {kChainEnd, kChainEnd});
      miniFatStart = 2;
      rootStart = 3;
      rootSize = static_cast<std::uint32_t>(size);
      body = stream + std::string(size - stream.size(), '\0');
    } else {
      const std::size_t sectors = (stream.size() + size - 1) / size;
      streamStart = 2;
      for (std::size_t k = 1; k < sectors; ++k) fat.push_back(static_cast<std::uint32_t>(2 + k));
      fat.push_back(kChainEnd);
      body = stream + std::string(sectors * size - stream.size(), '\0');
    }
    std::vector<std::uint32_t> fatSectors{0};
    for (std::size_t k = 0; k < moreFatSectors; ++k) {
      fatSectors.push_back(static_cast<std::uint32_t>(fat.size()));
      fat.push_back(kFatSector);
    }
    if (difatSectors > 0) difatStart = static_cast<std::uint32_t>(fat.size());
    fat.resize(fat.size() + difatSectors, kDifatSector);
    fat.resize((1 + moreFatSectors) * perSector, kFreeSector);
    difat.assign(difatSectors, std::vector<std::uint32_t>(perSector - 1, kFreeSector));
    fatCount = static_cast<std::uint32_t>(fatSectors.size());
    difatCount = static_cast<std::uint32_t>(difatSectors);
    for (std::size_t k = 0; k < fatSectors.size(); ++k)
      (k < slots.size() ? slots[k]
                        : difat.at((k - slots.size()) / (perSector - 1))[(k - slots.size()) % (perSector - 1)]) =
          fatSectors[k];
  }

  std::size_t sectorSize() const { return std::size_t{1} << shift; }

  std::string bytes() const {
    using detail::put16;
    using detail::put32;
    const std::size_t size = sectorSize();
    const auto words = [&](const std::vector<std::uint32_t>& values, std::size_t from) {
      std::string out;
      for (std::size_t k = from; k < from + size / 4; ++k) put32(out, k < values.size() ? values[k] : kFreeSector);
      return out;
    };
    std::string out("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');
    for (const unsigned v : {0x3Eu, shift == 9 ? 3u : 4u, 0xFFFEu, shift, miniShift})
      put16(out, static_cast<std::uint16_t>(v));
    out.append(6, '\0');
    for (const std::uint32_t v :
         {0u, fatCount, 1u, 0u, cutoff, miniFatStart, miniFat.empty() ? 0u : 1u, difatStart, difatCount})
      put32(out, v);
    for (const std::uint32_t slot : slots) put32(out, slot);
    out.resize(size, '\0');
    out += words(fat, 0);
    std::string directory = entry("Root Entry", 5, rootChild, rootStart, rootSize) +
                            entry(name, 2, kFreeSector, streamStart, declared, right);
    for (const auto& more : entries) directory += more;
    directory.resize(size, '\0');
    out += directory;
    if (!miniFat.empty()) out += words(miniFat, 0);
    out += body;
    for (std::size_t k = size / 4; k < fat.size(); k += size / 4) out += words(fat, k);
    for (std::size_t k = 0; k < difat.size(); ++k) {
      out += words(difat[k], 0).substr(0, size - 4);
      put32(out, k + 1 < difat.size() ? difatStart + static_cast<std::uint32_t>(k) + 1 : difatEnd);
    }
    return out + trailing;
  }

  // A directory entry of `kind` (2 a stream, 5 the root) and its right
  // sibling.
  static std::string entry(const std::string& name, char kind, std::uint32_t child, std::uint32_t start,
                           std::uint32_t bytes, std::uint32_t right = kFreeSector) {
    using detail::put16;
    using detail::put32;
    std::string e;
    for (const char c : name) e += {c, '\0'};
    e.resize(64, '\0');
    put16(e, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    e += {kind, 1};
    put32(e, kFreeSector);
    put32(e, right);
    put32(e, child);
    e.append(36, '\0');
    put32(e, start);
    put32(e, bytes);
    put32(e, 0);
    return e;
  }

  unsigned shift, miniShift = 6;
  std::string name = "Workbook";                     // entry 1's, the root's child
  std::uint32_t rootChild = 1, right = kFreeSector;  // entry 1's right sibling
  std::vector<std::string> entries;                  // entries 2 and 3 (entry())
  std::uint32_t fatCount = 1, cutoff = 4096, miniFatStart = kChainEnd, difatStart = kChainEnd, difatCount = 0;
  std::uint32_t rootStart = kChainEnd, rootSize = 0, streamStart = 0, declared, difatEnd = kChainEnd;
  std::array<std::uint32_t, detail::kHeaderDifatEntries> slots = filledWithFreeSectors();
  std::vector<std::uint32_t> fat, miniFat;
  std::vector<std::vector<std::uint32_t>> difat;  // each sector's slots, its pointer to the next left out
  std::string body, trailing;

 private:
  static std::array<std::uint32_t, detail::kHeaderDifatEntries> filledWithFreeSectors() {
    std::array<std::uint32_t, detail::kHeaderDifatEntries> all;
    all.fill(kFreeSector);
    return all;
  }
};

// `stream` as the Workbook stream of a compound document of 512-byte
// sectors, with as many FAT sectors as its chain needs.
std::string DocumentOf(const std::string& stream) {
  const std::size_t sectors = (stream.size() + 511) / 512;
  std::size_t more = 0;
  while ((1 + more) * 128 < 2 + sectors + more) ++more;
  return CompoundDocument(stream, 9, more).bytes();
}

class SharedResultsFiles : public wb::testing::TestFolder {};

// Read whole: a text that BOFs in one run give to each sheet is refused past
// the workbook's bytes of text, as a package's or a CSV file's texts are;
// numbers given to each sheet are put in place once each, every sheet's
// rows looked at once.
TEST_F(SharedResultsFiles, AreCountedForEachSheetAndPutInPlaceOnceEach) {
  const std::string text(50'000, 'x');
  const std::function<std::string(std::size_t)> nothing = [](std::size_t) { return std::string(); };
  std::string numbers;
  for (std::uint16_t r = 0; r < 2000; ++r) numbers += NumberOne(r, 0);
  const std::filesystem::path past = dir / "past.xls", within = dir / "within.xls", tail = dir / "tail.xls";
  wb::testing::spit(
      past, DocumentOf(SheetsInOneRun(detail::kMaxTextBytes / text.size() + 1, nothing, LongTextFormula(text))));
  wb::testing::spit(within, DocumentOf(SheetsInOneRun(3, nothing, LongTextFormula(text))));
  wb::testing::spit(tail, DocumentOf(SheetsInOneRun(3, nothing, numbers)));
  EXPECT_EQ(wb::testing::refusalOf(past), detail::tooMuchText(past).what());

  const wb::Workbook three = wb::readWorkbook(within);
  ASSERT_EQ(three.sheets.size(), 3u);
  for (const auto& sheet : three.sheets) EXPECT_EQ(sheet.cell(0, 0), wb::Cell::fromText(text)) << sheet.name;

  // freexl reads the run's numbers into the first sheet, the others empty.
  const std::uint64_t before = detail::recordedCellSteps();
  const wb::Workbook given = wb::readWorkbook(tail);
  EXPECT_EQ(detail::recordedCellSteps() - before, 2000u + 2000 + 2000);
  ASSERT_EQ(given.sheets.size(), 3u);
  for (const auto& sheet : given.sheets) {
    EXPECT_EQ(sheet.rowCount(), 2000u) << sheet.name;
    EXPECT_EQ(sheet.cell(1999, 0), wb::Cell::fromNumber(1)) << sheet.name;
  }
}

// The XF indices left out of the copy handed to freexl are those of the
// number cells (NUMBER, RK, MULRK) that freexl reads into a worksheet whose
// number cells the reader puts in place itself: the first sheet listed at
// the offset of the BOF freexl reads them after, a worksheet named alike by
// freexl and the reader and by no other worksheet.
TEST(BiffFormulas, OnlyNumbersTheReaderPutsInPlaceLoseTheirFormats) {
  const std::string rk =
      BiffStream()
          .record(0x027E, BiffStream::u16(1) + BiffStream::u16(0) + BiffStream::u16(15) + BiffStream::u32(0x3FF00000))
          .bytes();
  std::string mulRk = BiffStream::u16(2) + BiffStream::u16(0);
  for (int k = 0; k < 3; ++k) mulRk += BiffStream::u16(15) + BiffStream::u32(0x3FF00000);
  const std::string numbers = NumberOne(0, 0) + rk + BiffStream().record(0x00BD, mulRk + BiffStream::u16(2)).bytes();
  const auto codePage = [](std::uint16_t page) { return BiffStream().record(0x0042, BiffStream::u16(page)).bytes(); };
  const struct {
    const char* name;
    std::string stream;
    std::size_t places;
  } cases[] = {
      {"a worksheet's NUMBER, RK and MULRK", WorkbookStream({{"Data", numbers}}), 5},
      {"two worksheets", WorkbookStream({{"A", numbers}, {"B", NumberOne(3, 3)}}), 6},
      {"a chart sheet's", WorkbookStream({{"Chart", numbers, 2}}), 0},
      {"two worksheets of one name", WorkbookStream({{"A", numbers}, {"A", NumberOne(3, 3)}}), 0},
      {"a name freexl ends at its NUL", WorkbookStream({{std::string("A\0B", 3), numbers}}), 0},
      {"a BIFF5 name of ASCII", WorkbookStream({{"Data", numbers}}, kBiff5, codePage(1252)), 5},
      {"a BIFF5 name in the code page", WorkbookStream({{"D\xE4ta", numbers}}, kBiff5, codePage(1252)), 0},
      {"a BIFF5 name in UTF-16", WorkbookStream({{"Data", numbers}}, kBiff5, codePage(0x04B0)), 0},
      {"a worksheet listed first at the records", WorkbookStream({{"W", numbers}, {"C", "", 2, 0}}), 5},
      {"a chart listed first at the records", WorkbookStream({{"C", numbers, 2}, {"W", "", 0, 0}}), 0},
      {"BOFs in one run, read into the first sheet",
       SheetsInOneRun(
           3, [](std::size_t) { return ""; }, numbers),
       5},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::biffNumberFormatPlaces(c.stream).size(), c.places) << c.name;
}

// freexl names a sheet's format by an XF index below the XF records it has
// counted: past 65,535 of them, no index is left that names none.
TEST(BiffFormulas, NoFormatIsLeftPastTheXfIndices) {
  const auto withXfs = [](std::size_t count) {
    BiffStream xfs;
    for (std::size_t k = 0; k < count; ++k) xfs.record(0x00E0, std::string(20, '\0'));
    return WorkbookStream({{"Data", NumberOne(0, 0)}}, kBiff8, xfs.bytes());
  };
  EXPECT_EQ(detail::biffNumberFormatPlaces(withXfs(detail::kNoFormat)).size(), 1u);
  EXPECT_TRUE(detail::biffNumberFormatPlaces(withXfs(detail::kNoFormat + 1)).empty());
}

// What a sheet's records put in place of freexl's cells is kept once for
// every sheet that shares them, each cell's deciding records only: its first
// result and its last error, its last number. Each sheet then costs its
// cells, however often the records repeat one.
TEST(BiffFormulas, OnlyTheRecordsThatDecideACellAreKept) {
  using Numbers = std::vector<std::tuple<std::uint32_t, std::uint32_t, double>>;
  using Cells = std::vector<std::pair<std::string, wb::Cell>>;  // by address
  const auto results = [](const Cells& cells, const Numbers& numbers) {
    detail::SheetFormulaResults out{"S", {}, {}};
    for (const auto& [at, value] : cells)
      out.cells.push_back({static_cast<std::size_t>(at[1] - '1'), static_cast<std::size_t>(at[0] - 'A'), value});
    for (const auto& [row, column, value] : numbers) out.numbers.push_back({row, column, value});
    return out;
  };
  Numbers repeated;
  for (int k = 0; k < 500; ++k) repeated.emplace_back(0, 0, k);
  const auto text = wb::Cell::fromText, error = wb::Cell::fromError;
  const struct {
    const char* name;
    detail::SheetFormulaResults recorded, kept;
  } cases[] = {
      {"a number 500 times", results({}, repeated), results({}, {{0, 0, 499}})},
      {"numbers of other cells, each its last", results({}, {{0, 0, 1}, {1, 0, 2}, {0, 0, 3}}),
       results({}, {{1, 0, 2}, {0, 0, 3}})},
      {"a result, then errors and values",
       results({{"A1", text("a")}, {"A1", error("#DIV/0!")}, {"A1", text("b")}, {"A1", error("#N/A")}}, {}),
       results({{"A1", text("a")}, {"A1", error("#N/A")}}, {})},
      {"an error first and last", results({{"A1", error("#REF!")}, {"A1", text("x")}}, {}),
       results({{"A1", error("#REF!")}}, {})},
      {"results of other cells in their order",
       results({{"B1", text("")}, {"B2", text("b")}, {"A1", text("a")}, {"B2", text("c")}}, {}),
       results({{"B2", text("b")}, {"A1", text("a")}}, {})},
  };
  const auto listed = [](const detail::SheetFormulaResults& r) {
    std::vector<std::string> out;
    for (const auto& c : r.cells) out.push_back(detail::cellAddress(c.row, c.column) + " " + c.value.text);
    for (const auto& n : r.numbers) out.push_back(detail::cellAddress(n.row, n.column) + " " + std::to_string(n.value));
    return out;
  };
  for (const auto& c : cases) EXPECT_EQ(listed(detail::decidingRecords(c.recorded)), listed(c.kept)) << c.name;
}

std::string TwelveDimensions() {
  std::string records;
  for (int k = 0; k < 12; ++k) records += OldDimensions(0x0200, 65535, 256);
  return records;
}

// A BIFF2 to BIFF4 file is one sheet's records: freexl takes each DIMENSIONS
// record in it for a sheet of its own, and cells before the first for a
// sheet sized to all the file's cells.
TEST(BiffFormulas, EachDimensionsRecordOfAFileOfOneSheetIsCounted) {
  const struct {
    const char* name;
    std::string file;
    Declared expected;
  } cases[] = {
      {"BIFF3", OneSheetFile(0x0209, OldDimensions(0x0200, 65535, 256) + NumberOne(0, 0)), {{"Worksheet", 16'776'960}}},
      {"BIFF2", OneSheetFile(0x0009, OldDimensions(0x0000, 100, 10)), {{"Worksheet", 1000}}},
      {"twelve records, twelve sheets", OneSheetFile(0x0409, TwelveDimensions()),
       Declared(12, {"Worksheet", 16'776'960})},
      {"cells first",
       OneSheetFile(0x0209, NumberOne(0, 0) + OldDimensions(0x0200, 5, 5) + NumberOne(99, 9)),
       {{"Worksheet", 1000}, {"Worksheet", 25}}},
      {"encrypted",
       OneSheetFile(0x0209, BiffStream().record(0x002F, "xx").bytes() + OldDimensions(0x0200, 65535, 256)),
       {}},
      {"a BIFF4 workbook, which freexl refuses",
       OneSheetFile(0x0409, BiffStream().record(0x008E, "xxxx").bytes() + OldDimensions(0x0200, 65535, 256)),
       {}},
      {"a BIFF8 stream outside a compound document", WorkbookStream({{"S1", OldDimensions(0x0200, 65535, 256)}}), {}},
  };
  for (const auto& c : cases) {
    Declared declared;
    for (const auto& sheet : detail::oldBiffDeclaredSheets(c.file)) declared.emplace_back(sheet.name, sheet.cells);
    EXPECT_EQ(declared, c.expected) << c.name;
  }
}

class OneSheetFiles : public wb::testing::TestFolder {};

// Read whole, twelve records of A1 to IV65535 are refused as a compound
// document's twelve sheets are, before freexl sets out 3 GB for them; one
// record reads as its sheet holds.
TEST_F(OneSheetFiles, AreBoundByTheAreaTheyDeclare) {
  const std::filesystem::path large = dir / "twelve.xls", small = dir / "one.xls";
  wb::testing::spit(large, OneSheetFile(0x0209, TwelveDimensions()));
  wb::testing::spit(small, OneSheetFile(0x0209, OldDimensions(0x0200, 2, 3) + NumberOne(1, 2)));
  EXPECT_EQ(wb::testing::refusalOf(large),
            "The file \"" + large.string() +
                "\" is too large to import: its sheets' rows and columns span more than 20000000 cells together.");
  EXPECT_EQ(wb::readWorkbook(small), (wb::Workbook{{{"Worksheet", {{}, {{}, {}, wb::Cell::fromNumber(1)}}}}}));
}

// A file of more sheets than an office suite writes is refused before
// freexl walks its list of them for each sheet: here BIFF3 files, each of
// whose DIMENSIONS records freexl takes for a sheet.
TEST(BiffFormulas, LegacyWorkbooksHoldAsManySheetsAsAnOfficeSuiteWrites) {
  const auto sheets = [](std::size_t count) {
    std::string records;
    for (std::size_t k = 0; k < count; ++k) records += OldDimensions(0x0200, 1, 1);
    return OneSheetFile(0x0209, records);
  };
  EXPECT_EQ(wb::testing::refusalFrom([&] { detail::checkLegacyXlsArea("x.xls", sheets(detail::kMaxLegacySheets)); }),
            "read");
  EXPECT_EQ(
      wb::testing::refusalFrom([&] { detail::checkLegacyXlsArea("x.xls", sheets(detail::kMaxLegacySheets + 1)); }),
      "The file \"x.xls\" holds more than 10000 sheets, more than a workbook of these data.");
}

std::string FixtureContent(const char* name) {
  std::ifstream in(std::filesystem::path(QELM_WORKBOOK_FIXTURES) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The document handed to freexl holds the reader's stream, but for the XF
// indices of its number cells, every one of which names no format: xlwt's
// dates of every kind then cost freexl what a plain number does.
TEST(FreexlDocument, HoldsTheStreamWithTheFormatOfEveryNumberCellLeftOut) {
  const auto read = detail::compoundWorkbook(FixtureContent("dates.xls"));
  ASSERT_TRUE(read);
  const std::string document = detail::freexlDocument(read->bytes, read->name);
  const auto copied = detail::compoundWorkbook(document);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->name, "Workbook");
  ASSERT_EQ(copied->bytes.size(), read->bytes.size());
  std::size_t changed = 0;
  for (std::size_t k = 0; k < read->bytes.size(); ++k) {
    if (copied->bytes[k] == read->bytes[k]) continue;
    ++changed;
    EXPECT_EQ(static_cast<unsigned char>(copied->bytes[k]), 0xFF) << k;
  }
  std::size_t numbers = 0, formatted = 0;
  for (std::size_t at = 0; at + 4 <= copied->bytes.size(); at += 4 + detail::le16(copied->bytes, at + 2)) {
    const std::uint16_t id = detail::le16(copied->bytes, at);
    if (id != 0x0203 && id != 0x027E) continue;
    ++numbers;
    formatted += detail::le16(copied->bytes, at + 8) != detail::kNoFormat;
  }
  EXPECT_EQ(numbers, 70u);  // seven formats of ten values
  EXPECT_EQ(formatted, 0u);
  EXPECT_LE(changed, 2 * numbers);
}

// A workbook stream of one sheet "Data" holding 1 to `count` down column A.
std::string CountingStream(std::size_t count) {
  BiffStream records;
  for (std::size_t r = 0; r < count; ++r)
    records.record(0x0203, BiffStream::u16(static_cast<std::uint16_t>(r)) + BiffStream::u16(0) + BiffStream::u16(0) +
                               BiffStream::number(static_cast<double>(r + 1)));
  return WorkbookStream({{"Data", records.bytes()}});
}

// `document` as changed by `change`, written.
std::string Changed(CompoundDocument document, const std::function<void(CompoundDocument&)>& change) {
  change(document);
  return document.bytes();
}

// `document`, whose stream past the cut-off ends it, cut `less` bytes
// before the stream's end: its last sector short.
std::string EndingShort(const CompoundDocument& document, std::size_t less = 0) {
  return document.bytes().substr(0, 3 * document.sectorSize() + document.declared - less);
}

// Written anew, a stream of any size is one chain of regular sectors, read
// back whole: within the mini stream's cut-off too, and past the 109 FAT
// sectors the header lists.
TEST(FreexlDocument, HoldsAStreamOfAnySizeInOneChain) {
  for (const std::size_t bytes :
       {std::size_t{0}, std::size_t{100}, std::size_t{4095}, std::size_t{4096}, std::size_t{512 * 128 * 110}}) {
    std::string stream(bytes, '\0');
    for (std::size_t k = 0; k < bytes; ++k) stream[k] = static_cast<char>(k * 7 + k / 251);
    const std::string document = detail::freexlDocument(stream, "Book");
    const auto read = detail::compoundWorkbook(document);
    ASSERT_TRUE(read) << bytes;
    EXPECT_EQ(read->name, "Book") << bytes;
    EXPECT_TRUE(read->bytes == stream) << bytes;
    EXPECT_LE(document.size(), stream.size() + stream.size() / 100 + 4 * 512) << bytes;
  }
}

// A file whose tables or chains the reader finds damaged is refused with
// the damaged message before freexl is started, whatever its tables would
// have cost freexl: the reader reads each sector at most once for the FAT
// and once for each chain. Among them the shapes that cost freexl a minute
// and gigabytes: a DIFAT sector linking to itself, a root declaring 0xE0000000
// bytes over a sector linked to itself, DIFAT sectors listing one FAT sector
// in every slot, each reached by an unknown mini sector size, a link past
// the file or a FAT entry past the FAT. A stream whose size runs past the
// file's end into a last sector cut short is refused too.
TEST(CompoundFile, DamagedDocumentsAreRefusedBeforeFreexlIsStarted) {
  const CompoundDocument regular(CountingStream(250)), mini(CountingStream(20));
  ASSERT_EQ(regular.body.size(), 9u * 512);  // past the cut-off
  ASSERT_EQ(mini.miniFat.size(), 7u);
  using Change = std::function<void(CompoundDocument&)>;
  const auto miniPointingAtItself = [](std::uint32_t declared) -> Change {
    return [declared](CompoundDocument& d) {
      d.cutoff = 0xFFFFFFFF;
      d.declared = declared;
      d.miniFat[0] = 0;
    };
  };
  const Change everySlotListingTheFatSector = [](CompoundDocument& d) {
    d.slots.fill(0);
    for (auto& slots : d.difat) std::fill(slots.begin(), slots.end(), 0);
    d.fatCount = static_cast<std::uint32_t>(d.slots.size() + d.difat.size() * d.difat[0].size());
  };
  const Change listedTwice = [](CompoundDocument& d) {
    d.fatCount = 2;
    d.slots[1] = 0;
  };
  const Change miniShift7 = [](CompoundDocument& d) { d.miniShift = 7; };
  // 110 FAT sectors, the last listed in a DIFAT sector that links to itself.
  const auto difatLinkingToItself = [](std::uint32_t lastFatSector, const Change& more) {
    CompoundDocument d(CountingStream(250), 9, 109, 1);
    d.difatEnd = d.difatStart;
    d.difat[0][0] = lastFatSector;
    more(d);
    return d.bytes();
  };
  const Change nothing = [](CompoundDocument&) {};
  // A root declaring 0xE0000000 bytes over a mini stream sector linked to itself.
  const auto rootOverASelfLinkedSector = [](const Change& more) {
    CompoundDocument d(CountingStream(20));
    d.rootSize = 0xE0000000;
    d.fat[d.rootStart] = d.rootStart;
    more(d);
    return d.bytes();
  };
  // More FAT sectors counted than the header lists, and DIFAT sectors that
  // lead back to the first.
  const auto difatInALoop = [] {
    CompoundDocument d(CountingStream(250), 9, 0, 2);
    d.fatCount = 109 + 2 * 127 + 1;
    d.difatEnd = d.difatStart;
    d.trailing = std::string(std::size_t{d.fatCount} * 512, '\0');
    return d.bytes();
  };
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"a mini sector pointing at itself, 0xFFFFFFF0 bytes declared", Changed(mini, miniPointingAtItself(0xFFFFFFF0))},
      {"a mini sector pointing at itself, 100,000,000 bytes declared",
       Changed(mini, miniPointingAtItself(100'000'000))},
      {"mini sectors in a loop within the size declared", Changed(mini, [](CompoundDocument& d) { d.miniFat[1] = 0; })},
      {"a sector chain in a loop", Changed(regular, [](CompoundDocument& d) { d.fat[10] = 2; })},
      {"a sector chain in a loop within the size declared",
       Changed(regular, [](CompoundDocument& d) { d.fat[5] = 2; })},
      {"a stream declared larger than the file", Changed(regular, [](CompoundDocument& d) { d.declared = 6145; })},
      {"a mini stream declared larger than the file", Changed(mini, [](CompoundDocument& d) { d.rootSize = 2561; })},
      {"every slot listing the one FAT sector, each counted",
       Changed(CompoundDocument(CountingStream(250), 9, 0, 4), everySlotListingTheFatSector)},
      {"the same, with mini shift 7",
       Changed(CompoundDocument(CountingStream(250), 9, 0, 4),
               [&](CompoundDocument& d) { everySlotListingTheFatSector(d), miniShift7(d); })},
      {"the FAT sector listed twice, both counted", Changed(regular, listedTwice)},
      {"more FAT sectors counted than the file holds", Changed(regular, [](CompoundDocument& d) { d.fatCount = 12; })},
      {"a DIFAT chain in a loop", difatInALoop()},
      {"a DIFAT sector linking to itself, mini shift 7", difatLinkingToItself(110, miniShift7)},
      {"a DIFAT sector linking to itself, a FAT sector 2^23 past the file", difatLinkingToItself(1u << 23, nothing)},
      {"a root of 0xE0000000 bytes over a sector linked to itself, mini shift 7",
       rootOverASelfLinkedSector(miniShift7)},
      {"a root of 0xE0000000 bytes over a sector linked to itself, the directory's FAT entry 0x00ABCDEF",
       rootOverASelfLinkedSector([](CompoundDocument& d) { d.fat[1] = 0x00ABCDEF; })},
      {"an unknown sector size", Changed(regular, [](CompoundDocument& d) { d.shift = 10; })},
      {"a stream running past the file's end in a short last sector", EndingShort(regular, 1)},
      {"no workbook stream", Changed(regular, [](CompoundDocument& d) { d.name = "Sheet"; })},
  };
  const std::string damaged = "The file \"missing.xls\" is damaged, encrypted or not a valid .xls workbook.";
  for (const auto& c : cases) {
    std::uint64_t before = detail::compoundBytesRead();
    bool refused = false;
    try {
      refused = !detail::compoundWorkbook(c.content);
    } catch (const std::runtime_error&) {
      refused = true;
    }
    EXPECT_TRUE(refused) << c.name;
    EXPECT_LE(detail::compoundBytesRead() - before, c.content.size()) << c.name;
    before = detail::compoundBytesRead();
    const std::uint64_t children = detail::childrenStarted();
    EXPECT_EQ(wb::testing::refusalFrom([&] { detail::readLegacyXls("missing.xls", c.content); }), damaged) << c.name;
    EXPECT_EQ(detail::childrenStarted(), children) << c.name;
    EXPECT_LE(detail::compoundBytesRead() - before, c.content.size()) << c.name;
  }
}

class CompoundDocuments : public wb::testing::TestFolder {};

// The sheet "Data" holding 1 to `count` down column A.
wb::Workbook Counting(std::size_t count) {
  wb::Sheet expected{"Data", {}};
  for (std::size_t r = 0; r < count; ++r) expected.setCell(r, 0, wb::Cell::fromNumber(static_cast<double>(r + 1)));
  return wb::Workbook{{expected}};
}

// What a writer may leave in a sound document reads: FAT sectors past those
// it needs, all free; DIFAT slots and sectors of free slots; bytes past the
// last sector, a short sector among them; slots past the counted FAT
// sectors holding 0 or another sector, in the header or a DIFAT sector, and
// DIFAT sectors past those the FAT needs, even in a loop; a DIFAT chain
// ended by 0xFFFFFFFF; a FAT of more sectors than the header holds; a
// stream ending the file, its last sector short (read as if padded with
// zeros). Each reads its FAT once and each chain once (the mini stream, then
// the stream from it).
TEST_F(CompoundDocuments, ThatWritersMakeRead) {
  const auto slotsPastTheCountedHolding = [](std::uint32_t value) {
    return [value](CompoundDocument& d) {
      std::fill(d.slots.begin() + 1, d.slots.end(), value);
      for (auto& slots : d.difat) std::fill(slots.begin(), slots.end(), value);
    };
  };
  const auto difatInALoopPastTheFat = [] {
    CompoundDocument d(CountingStream(250), 9, 0, 1);
    d.difatEnd = d.difatStart;
    d.difatCount = 0xFFFFFFFF;
    return d.bytes();
  };
  const struct {
    const char* name;
    std::size_t numbers;
    std::string content;
  } cases[] = {
      {"a stream past the cut-off", 250, CompoundDocument(CountingStream(250)).bytes()},
      {"a stream in the mini stream", 20, CompoundDocument(CountingStream(20)).bytes()},
      {"sectors of 4096 bytes", 250, CompoundDocument(CountingStream(250), 12).bytes()},
      {"two more FAT sectors, all free", 250, CompoundDocument(CountingStream(250), 9, 2).bytes()},
      {"a DIFAT sector of free slots", 250, CompoundDocument(CountingStream(250), 9, 0, 1).bytes()},
      {"110 FAT sectors, the last listed in a DIFAT sector", 250,
       CompoundDocument(CountingStream(250), 9, 109, 1).bytes()},
      {"bytes past the last sector", 20,
       Changed(CompoundDocument(CountingStream(20)), [](CompoundDocument& d) { d.trailing = std::string(700, 'x'); })},
      {"a slot past the FAT's listing the directory", 250,
       Changed(CompoundDocument(CountingStream(250)), [](CompoundDocument& d) { d.slots[1] = 1; })},
      {"slots past the FAT's holding 0, a DIFAT sector's too", 250,
       Changed(CompoundDocument(CountingStream(250), 9, 0, 1), slotsPastTheCountedHolding(0))},
      {"slots past 110 FAT sectors holding 0", 250,
       Changed(CompoundDocument(CountingStream(250), 9, 109, 1),
               [](CompoundDocument& d) { std::fill(d.difat[0].begin() + 1, d.difat[0].end(), 0); })},
      {"slots of sectors of 4096 bytes listing the one FAT sector, one counted", 250,
       Changed(CompoundDocument(CountingStream(250), 12, 0, 2), slotsPastTheCountedHolding(0))},
      {"a DIFAT chain ended by 0xFFFFFFFF", 250,
       Changed(CompoundDocument(CountingStream(250), 9, 109, 1),
               [](CompoundDocument& d) { d.difatEnd = kFreeSector; })},
      {"a DIFAT chain in a loop past the FAT's sectors", 250, difatInALoopPastTheFat()},
      {"a stream ending the file in a short last sector", 250, EndingShort(CompoundDocument(CountingStream(250)))},
      {"the same in sectors of 4096 bytes", 250, EndingShort(CompoundDocument(CountingStream(250), 12))},
  };
  for (const auto& c : cases) {
    const std::uint64_t before = detail::compoundBytesRead();
    const auto stream = detail::compoundWorkbook(c.content);
    ASSERT_TRUE(stream) << c.name;
    EXPECT_EQ(stream->bytes, CountingStream(c.numbers)) << c.name;
    EXPECT_LE(detail::compoundBytesRead() - before, 2 * c.content.size()) << c.name;

    const std::filesystem::path file = dir / "document.xls";
    wb::testing::spit(file, c.content);
    EXPECT_EQ(wb::readWorkbook(file), Counting(c.numbers)) << c.name;
  }
}

// A sheet "S" holding `values` along row 1.
std::string RowStream(const std::vector<double>& values) {
  BiffStream records;
  for (std::size_t c = 0; c < values.size(); ++c)
    records.record(0x0203, BiffStream::u16(0) + BiffStream::u16(static_cast<std::uint16_t>(c)) + BiffStream::u16(0) +
                               BiffStream::number(values[c]));
  return WorkbookStream({{"S", records.bytes()}});
}

// `document` (whose stream is entry 1) with a second stream as entry 2, in
// sectors after the document's own, whose right sibling is `right`.
CompoundDocument WithSecondStream(CompoundDocument d, const std::string& name, const std::string& stream,
                                  std::uint32_t right = kFreeSector) {
  const std::size_t size = d.sectorSize();
  const auto first = static_cast<std::uint32_t>((d.bytes().size() - size) / size);
  const std::size_t sectors = (stream.size() + size - 1) / size;
  for (std::size_t k = 0; k < sectors; ++k)
    d.fat.at(first + k) = k + 1 < sectors ? first + static_cast<std::uint32_t>(k) + 1 : kChainEnd;
  d.trailing = stream + std::string(sectors * size - stream.size(), '\0');
  d.entries.push_back(
      CompoundDocument::entry(name, 2, kFreeSector, first, static_cast<std::uint32_t>(stream.size()), right));
  return d;
}

// A file holding a "Workbook" and a "Book" stream is read from one of them
// whole: the one the root's tree reaches, "Workbook" first, as an office
// suite opens it; so cells and formula results come from one stream, and
// an entry the tree does not reach (a "Book" declaring 0xE0000000 bytes, a
// second root) costs nothing.
TEST_F(CompoundDocuments, OneOfTwoWorkbookStreamsIsReadWhole) {
  const std::string pad(4096, '\0');  // past the cut-off
  const std::string one = RowStream({1, 5}) + pad, two = RowStream({2}) + pad, three = RowStream({3, 4}) + pad;
  const auto linked = [](CompoundDocument d, std::uint32_t rootChild) {
    d.rootChild = rootChild;
    return d.bytes();
  };
  // An entry before the stream's declaring 0xE0000000 bytes over a sector
  // (past the file) linked to itself.
  const auto huge = [](CompoundDocument d, const std::string& name, char kind) {
    d.entries.insert(d.entries.begin(), CompoundDocument::entry(name, kind, kFreeSector, 120, 0xE0000000));
    d.fat[120] = 120;
    return d.bytes();
  };
  CompoundDocument book(three);
  book.name = "Book";
  const struct {
    const char* name;
    std::string content;
    std::vector<double> row;
  } cases[] = {
      {"a \"Book\" beside an unlinked \"Workbook\"",
       linked(WithSecondStream(CompoundDocument(two), "Book", one), 2),
       {1, 5}},
      {"a \"Book\" and a \"Workbook\" both in the tree",
       linked(WithSecondStream(CompoundDocument(three), "Book", one, 1), 2),
       {3, 4}},
      {"a \"Book\" of 0xE0000000 bytes beside a \"Workbook\"", huge(CompoundDocument(three), "Book", 2), {3, 4}},
      {"a second root of 0xE0000000 bytes", huge(CompoundDocument(three), "Root Entry", 5), {3, 4}},
      {"a \"Book\" alone", book.bytes(), {3, 4}},
  };
  for (const auto& c : cases) {
    const std::filesystem::path file = dir / "two.xls";
    wb::testing::spit(file, c.content);
    const std::uint64_t before = detail::compoundBytesRead();
    const wb::Workbook read = wb::readWorkbook(file);
    EXPECT_LE(detail::compoundBytesRead() - before, 2 * c.content.size()) << c.name;
    ASSERT_EQ(read.sheets.size(), 1u) << c.name;
    ASSERT_EQ(read.sheets[0].columnCount(), c.row.size()) << c.name;
    for (std::size_t k = 0; k < c.row.size(); ++k)
      EXPECT_EQ(read.sheets[0].cell(0, k), wb::Cell::fromNumber(c.row[k])) << c.name << " " << k;
  }
}

// A workbook stream whose shared texts hold `text` (8-bit characters, run on
// into CONTINUE records as writers split them) and one sheet "Texts" whose
// first `cells` rows name it in column A.
std::string SharedTextStream(const std::string& text, std::size_t cells) {
  BiffStream sst;
  std::string data = BiffStream::u32(static_cast<std::uint32_t>(cells)) + BiffStream::u32(1) +
                     BiffStream::u16(static_cast<std::uint16_t>(text.size())) + std::string(1, '\0');
  std::uint16_t id = 0x00FC;
  for (std::size_t at = 0;;) {
    const std::size_t n = std::min(text.size() - at, 8224 - data.size());
    data += text.substr(at, n);
    at += n;
    sst.record(id, data);
    if (at == text.size()) break;
    id = kContinue;
    data = std::string(1, '\0');  // the characters' flag: one byte each
  }
  BiffStream labels;
  for (std::size_t r = 0; r < cells; ++r)
    labels.record(0x00FD, BiffStream::u16(static_cast<std::uint16_t>(r)) + BiffStream::u16(0) + BiffStream::u16(15) +
                              BiffStream::u32(0));
  return WorkbookStream({{"Texts", labels.bytes()}}, kBiff8, sst.bytes());
}

class LongTexts : public wb::testing::TestFolder {};

// Texts that run on into more than one CONTINUE record (16,437 characters
// and more, to the 32,767 a cell holds; 8,218 and more of two bytes), which
// freexl reads as no sheet, are read whole, as xlwt and office suites write
// them, the reader giving every cell of a shared text; a workbook whose
// texts freexl reads is read by freexl as before.
TEST_F(LongTexts, AreReadWhole) {
  const std::string content = FixtureContent("long-texts-xlwt.xls");
  const auto stream = detail::compoundWorkbook(content);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(detail::biffSharedTextsLeftToTheReader(stream->bytes));
  const auto sample = detail::compoundWorkbook(FixtureContent("sample.xls"));
  ASSERT_TRUE(sample);
  EXPECT_FALSE(detail::biffSharedTextsLeftToTheReader(sample->bytes));
  EXPECT_FALSE(detail::biffSharedTextsLeftToTheReader(SharedTextStream(std::string(16436, 'x'), 1)));
  EXPECT_TRUE(detail::biffSharedTextsLeftToTheReader(SharedTextStream(std::string(16437, 'x'), 1)));

  std::string wide;
  for (int k = 0; k < 4109; ++k) wide += "\u00e9\u4e2d";
  const wb::Workbook read = wb::readWorkbook(std::filesystem::path(QELM_WORKBOOK_FIXTURES) / "long-texts-xlwt.xls");
  ASSERT_EQ(read.sheets.size(), 1u);
  const wb::Sheet& sheet = read.sheets[0];
  EXPECT_EQ(sheet.cell(0, 0), wb::Cell::fromText(std::string(32767, 'a')));
  EXPECT_EQ(sheet.cell(0, 1), wb::Cell::fromText("short"));
  EXPECT_EQ(sheet.cell(1, 0), wb::Cell::fromText(wide));
  EXPECT_EQ(sheet.cell(1, 1), wb::Cell::fromNumber(2.5));
  EXPECT_EQ(sheet.cell(2, 0), wb::Cell::fromText(std::string(16436, 'b')));
  EXPECT_EQ(sheet.rowCount(), 3u);

  for (const std::size_t length : {std::size_t{16436}, std::size_t{16437}, std::size_t{32767}}) {
    const std::filesystem::path file = dir / "texts.xls";
    wb::testing::spit(file, DocumentOf(SharedTextStream(std::string(length, 'y'), 3)));
    const wb::Workbook texts = wb::readWorkbook(file);
    ASSERT_EQ(texts.sheets.size(), 1u) << length;
    EXPECT_EQ(texts.sheets[0].rowCount(), 3u) << length;
    for (std::size_t r = 0; r < 3; ++r)
      EXPECT_EQ(texts.sheets[0].cell(r, 0), wb::Cell::fromText(std::string(length, 'y'))) << length;
  }
}

// An office suite's own .xls: 8,224 CJK characters running on into a
// CONTINUE record (read cut and garbled after 8,214 of them before), and
// 16,437 UTF-16 units of accents and emoji whose pairs straddle records.
TEST_F(LongTexts, OfAnOfficeSuiteReadAsTyped) {
  std::string cjk;
  for (char32_t i = 0; i < 8224; ++i) qelm::platform::appendUtf8(cjk, 0x4E00 + i % 400);
  std::string emoji;
  for (int k = 0; k < 4109; ++k) emoji += "\u00e9\U0001F600a";
  emoji += "z";
  const wb::Workbook read = wb::readWorkbook(std::filesystem::path(QELM_WORKBOOK_FIXTURES) / "long-texts-office.xls");
  ASSERT_EQ(read.sheets.size(), 1u);
  EXPECT_EQ(read.sheets[0].cell(0, 0), wb::Cell::fromText(cjk));
  EXPECT_EQ(read.sheets[0].cell(0, 1), wb::Cell::fromText(emoji));
  EXPECT_EQ(read.sheets[0].cell(0, 2), wb::Cell::fromNumber(1.5));
}

// The bytes of the texts the reader gives are counted against the
// workbook's bytes of text before each is copied: a long text named by more
// cells than the bound holds refuses the file, as a package's would.
TEST_F(LongTexts, AreCountedForEveryCellThatNamesThem) {
  const std::string text(32767, 'z');
  const std::filesystem::path past = dir / "past.xls";
  const std::string stream = SharedTextStream(text, detail::kMaxTextBytes / text.size() + 1);
  wb::testing::spit(past, DocumentOf(stream));
  EXPECT_EQ(wb::testing::refusalOf(past), detail::tooMuchText(past).what());
  EXPECT_EQ(wb::testing::refusalFrom([&] { detail::legacyFormulaResults(past, stream); }),
            detail::tooMuchText(past).what());
}

// A cell naming shared text `index` (LABELSST).
std::string LabelSst(std::uint16_t row, std::uint16_t column, std::uint32_t index) {
  return BiffStream()
      .record(0x00FD, BiffStream::u16(row) + BiffStream::u16(column) + BiffStream::u16(15) + BiffStream::u32(index))
      .bytes();
}

// A text of the shared texts as it stands in their records: its count, its
// flag (1 for characters of two bytes), its characters.
std::string SharedText(const std::u16string& units, bool wide = true) {
  std::string out = BiffStream::u16(static_cast<std::uint16_t>(units.size())) + std::string(1, wide ? '\1' : '\0');
  for (const char16_t unit : units) out += wide ? BiffStream::u16(unit) : std::string(1, static_cast<char>(unit));
  return out;
}

// The shared texts `items` (SharedText), whole in the SST record, then with
// `longText` one of 16,437 characters of one byte, run on into two CONTINUE
// records as writers split it: the reader then gives every cell that names
// a shared text.
std::string SharedTexts(const std::vector<std::string>& items, bool longText) {
  const auto count = static_cast<std::uint32_t>(items.size() + (longText ? 1 : 0));
  std::string data = BiffStream::u32(count) + BiffStream::u32(count);
  for (const auto& item : items) data += item;
  BiffStream out;
  if (!longText) return out.record(0x00FC, data).bytes();
  const std::string text(16437, 'L');
  data += BiffStream::u16(static_cast<std::uint16_t>(text.size())) + std::string(1, '\0');
  std::uint16_t id = 0x00FC;
  for (std::size_t at = 0;;) {
    const std::size_t n = std::min(text.size() - at, 8224 - data.size());
    data += text.substr(at, n);
    at += n;
    out.record(id, data);
    if (at == text.size()) return out.bytes();
    id = kContinue;
    data = std::string(1, '\0');
  }
}

class XlsTexts : public wb::testing::TestFolder {
 protected:
  wb::Workbook read(const std::string& stream) {
    const std::filesystem::path file = dir / "texts.xls";
    wb::testing::spit(file, DocumentOf(stream));
    return wb::readWorkbook(file);
  }
};

// A CONTINUE record that holds its flag byte alone continues a text with
// nothing, whatever its flag: the text reads whole, never with the next
// record's bytes nor cut at it, a shared text (short, or of 20,000
// characters) and a formula's text result alike.
TEST_F(XlsTexts, ContinuedByAFlagByteAloneReadWhole) {
  std::string text;
  for (std::size_t k = 0; k < 20'000; ++k) text += static_cast<char>('a' + k % 26);
  // The SST record ends after 7 characters; the continuation of `flag`
  // alone; the rest, with a flag byte of one-byte characters at the start
  // of each CONTINUE record.
  const auto split = [](const std::string& characters, char flag) {
    BiffStream out;
    out.record(0x00FC, BiffStream::u32(1) + BiffStream::u32(1) +
                           BiffStream::u16(static_cast<std::uint16_t>(characters.size())) + std::string(1, '\0') +
                           characters.substr(0, 7));
    out.record(kContinue, std::string(1, flag));
    for (std::size_t at = 7; at < characters.size(); at += 8223)
      out.record(kContinue, std::string(1, '\0') + characters.substr(at, 8223));
    return out.bytes();
  };
  for (const std::string& characters : {text, std::string("abcdefghij")}) {
    for (const char flag : {'\0', '\1'}) {
      const wb::Workbook book = read(WorkbookStream({{"Texts", LabelSst(0, 0, 0)}}, kBiff8, split(characters, flag)));
      ASSERT_EQ(book.sheets.size(), 1u);
      EXPECT_EQ(book.sheets[0].cell(0, 0), wb::Cell::fromText(characters))
          << characters.size() << " characters, flag " << int{flag};
    }
  }
  const auto results = detail::biffFormulaResults(Workbook([](BiffStream& s) {
    s.record(kFormula, BiffStream::formula(0, 0, BiffStream::special(0), kConcat));
    s.record(kString, BiffStream::u16(4) + std::string{0} + "ab");
    s.record(kContinue, std::string(1, '\1'));
    s.record(kContinue, std::string(1, '\0') + "cd");
  }));
  ASSERT_EQ(results.size(), 1u);
  ASSERT_EQ(results[0].cells.size(), 1u);
  EXPECT_EQ(results[0].cells[0].value, wb::Cell::fromText("abcd"));
}

// A UTF-16 surrogate without its other half reads as U+FFFD, whichever
// reader gives the text: a cell reads the same with or without a long text
// elsewhere in the file, and as UTF-8.
TEST_F(XlsTexts, UnpairedSurrogatesReadAsReplacementCharacters) {
  const std::vector<std::pair<std::u16string, std::string>> texts{
      {u"a\xD83D"
       u"b",
       "a\uFFFDb"},  // a high surrogate alone
      {u"\xDE00"
       u"c",
       "\uFFFDc"},                        // a low one alone
      {u"d\xD83D", "d\uFFFD"},            // a high one ending the text
      {u"\xDE00\xD83D", "\uFFFD\uFFFD"},  // the halves in the wrong order
      {u"e\xD83D\xDE00", "e\U0001F600"},  // a pair
      {u"\xD83D\xD83D\xDE00", "\uFFFD\U0001F600"},
  };
  std::vector<std::string> items;
  std::string cells;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    items.push_back(SharedText(texts[k].first));
    cells += LabelSst(static_cast<std::uint16_t>(k), 0, static_cast<std::uint32_t>(k));
  }
  // A LABEL record's text, which freexl reads in either case.
  cells += BiffStream()
               .record(0x0204, BiffStream::u16(10) + BiffStream::u16(0) + BiffStream::u16(15) +
                                   SharedText(u"f\xD83D"
                                              u"g"))
               .bytes();
  for (const bool longText : {false, true}) {
    const std::string longCell = longText ? LabelSst(0, 1, static_cast<std::uint32_t>(texts.size())) : "";
    const std::string stream = WorkbookStream({{"Texts", cells + longCell}}, kBiff8, SharedTexts(items, longText));
    ASSERT_EQ(detail::biffSharedTextsLeftToTheReader(stream), longText);
    const wb::Workbook book = read(stream);
    ASSERT_EQ(book.sheets.size(), 1u) << longText;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      EXPECT_EQ(book.sheets[0].cell(k, 0), wb::Cell::fromText(texts[k].second)) << k << (longText ? " beside" : "");
      EXPECT_TRUE(qelm::platform::isUtf8(book.sheets[0].cell(k, 0).text)) << k;
    }
    EXPECT_EQ(book.sheets[0].cell(10, 0), wb::Cell::fromText("f\uFFFDg")) << longText;
  }
}

// A sheet's name holding a surrogate without its other half reads with
// U+FFFD in its place, as such texts in cells read, and its sheet with it.
TEST_F(XlsTexts, SheetNamesWithUnpairedSurrogatesReadWithReplacementCharacters) {
  const auto units = [](const std::u16string& name) { return SharedText(name).substr(3); };
  const std::vector<std::pair<std::u16string, std::string>> names{
      {u"Weather\xD83D", "Weather\uFFFD"},
      {u"\xDE00Soil", "\uFFFDSoil"},
      {u"Rain\xD83D\xDE00", "Rain\U0001F600"},
  };
  for (const bool longText : {false, true}) {
    std::vector<StreamSheet> sheets;
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string records = LabelSst(0, 0, 0) + (longText && k == 0 ? LabelSst(1, 0, 1) : "") +
                                  BiffStream()
                                      .record(0x0203, BiffStream::u16(0) + BiffStream::u16(1) + BiffStream::u16(0) +
                                                          BiffStream::number(double(k)))
                                      .bytes();
      sheets.push_back({units(names[k].first), Dimensions8(0, 2, 0, 2) + records, 0, std::nullopt, true});
    }
    const wb::Workbook book = read(WorkbookStream(sheets, kBiff8, SharedTexts({SharedText(u"a")}, longText)));
    ASSERT_EQ(book.sheets.size(), names.size()) << longText;
    for (std::size_t k = 0; k < names.size(); ++k) {
      EXPECT_EQ(book.sheets[k].name, names[k].second) << k << (longText ? " beside a long text" : "");
      EXPECT_EQ(book.sheets[k].cell(0, 0), wb::Cell::fromText("a")) << k;
      EXPECT_EQ(book.sheets[k].cell(0, 1), wb::Cell::fromNumber(double(k))) << k;
    }
  }
}

// Two sheets of one name each show their own cells: the reader's results
// go to the sheet at their place in the workbook, with or without a long
// text (the reader's texts) in the file.
TEST_F(XlsTexts, TwoSheetsOfOneNameEachShowTheirOwnCells) {
  const auto number = [](std::uint16_t column, double value) {
    return BiffStream()
        .record(0x0203, BiffStream::u16(0) + BiffStream::u16(column) + BiffStream::u16(0) + BiffStream::number(value))
        .bytes();
  };
  const std::vector<std::string> items{SharedText(u"first", false), SharedText(u"second", false)};
  for (const bool longText : {false, true}) {
    // freexl reads cells of a second sheet after a DIMENSIONS record only.
    const std::string stream = WorkbookStream(
        {{"S", Dimensions8(0, 1, 0, 3) + LabelSst(0, 0, 0) + number(1, 1.5) + (longText ? LabelSst(0, 2, 2) : "")},
         {"S", Dimensions8(0, 1, 0, 2) + LabelSst(0, 0, 1) + number(1, 2.5)}},
        kBiff8, SharedTexts(items, longText));
    const wb::Workbook book = read(stream);
    ASSERT_EQ(book.sheets.size(), 2u) << longText;
    EXPECT_EQ(book.sheets[0].cell(0, 0), wb::Cell::fromText("first")) << longText;
    EXPECT_EQ(book.sheets[0].cell(0, 1), wb::Cell::fromNumber(1.5)) << longText;
    EXPECT_EQ(book.sheets[1].cell(0, 0), wb::Cell::fromText("second")) << longText;
    EXPECT_EQ(book.sheets[1].cell(0, 1), wb::Cell::fromNumber(2.5)) << longText;
    EXPECT_EQ(book.sheets[1].columnCount(), 2u) << longText;
  }
}

// The cells the reader gives (the texts it reads for freexl, formula
// results) count with freexl's against the workbook's cells, before each is
// held: with freexl's cells the file takes them to the bound and reads, one
// more refuses it, and past the bound the walk holds nothing more. An empty
// text result holds nothing and counts nothing.
TEST(BiffFormulas, TheReadersCellsCountWithFreexlsAgainstTheWorkbooksCells) {
  std::string cells;
  for (std::uint16_t r = 0; r < 10; ++r) cells += LabelSst(r, 0, 0);
  cells += LabelSst(10, 0, 1);  // the long text
  cells += BiffStream()
               .record(kFormula, BiffStream::formula(11, 0, BiffStream::number(42), kMultiply))
               .record(kFormula, BiffStream::formula(12, 0, BiffStream::special(3), std::string("\x17\x00\x00", 3)))
               .bytes();
  const std::string stream = WorkbookStream({{"Texts", cells}}, kBiff8, SharedTexts({SharedText(u"a", false)}, true));
  constexpr std::size_t kGiven = 12;  // ten "a", the long text, 42
  const auto results = detail::legacyFormulaResults("x.xls", stream, detail::kMaxCells - kGiven);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->cells.size(), kGiven + 1);
  EXPECT_EQ(wb::testing::refusalFrom([&] { detail::legacyFormulaResults("x.xls", stream, detail::kMaxCells - 11); }),
            detail::tooManyCells("x.xls").what());
  const std::uint64_t before = detail::biffSheetRecordsWalked();
  EXPECT_THROW(detail::biffSharedFormulaResults(stream, detail::kMaxCells), detail::TooManySharedResults);
  EXPECT_EQ(detail::biffSheetRecordsWalked() - before, 1u);

  // Each cell put where freexl's sheet holds none counts too: a number over
  // freexl's own does not.
  detail::SheetFormulaResults given{
      "S", {{0, 1, wb::Cell::fromText("t")}, {1, 1, wb::Cell::fromText("u")}}, {{0, 0, 2.0}}};
  wb::Sheet sheet{"S", {{wb::Cell::fromNumber(1)}}};
  std::size_t held = detail::kMaxCells - 2;
  detail::putRecordedCells("x.xls", sheet, given, held);
  EXPECT_EQ(held, detail::kMaxCells);
  held = detail::kMaxCells - 1;
  EXPECT_EQ(wb::testing::refusalFrom([&] { detail::putRecordedCells("x.xls", sheet, given, held); }), "read");
  wb::Sheet fresh{"S", {{wb::Cell::fromNumber(1)}}};
  EXPECT_EQ(wb::testing::refusalFrom([&] { detail::putRecordedCells("x.xls", fresh, given, held); }),
            detail::tooManyCells("x.xls").what());
}

// A place that freexl's sheet holds and a record of the reader's gives again
// (a shared text beside a number, a formula beside a number) counts once:
// ten such places and one new one take freexl's cells from one short of the
// bound to the bound, and read. Counted without freexl's sheet, as each
// record alone, they pass it.
TEST(BiffFormulas, APlaceGivenByTwoRecordsCountsOnce) {
  std::string cells;
  wb::Sheet freexls{"Texts", {}};
  for (std::uint16_t r = 0; r < 10; ++r) {
    cells +=
        NumberOne(r, 0) +
        (r % 2 == 0
             ? LabelSst(r, 0, 0)
             : BiffStream().record(kFormula, BiffStream::formula(r, 0, BiffStream::number(42), kMultiply)).bytes());
    freexls.setCell(r, 0, wb::Cell::fromNumber(1));
  }
  cells += LabelSst(10, 0, 1);  // the long text, at a place of its own
  const std::string stream = WorkbookStream({{"Texts", cells}}, kBiff8, SharedTexts({SharedText(u"a", false)}, true));
  const std::vector<wb::Sheet> sheets{freexls};
  const auto results = detail::legacyFormulaResults("x.xls", stream, detail::kMaxCells - 1, &sheets);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->cells.size(), 11u);
  EXPECT_EQ(results[0]->numbers.size(), 10u);
  EXPECT_EQ(wb::testing::refusalFrom([&] { detail::legacyFormulaResults("x.xls", stream, detail::kMaxCells - 1); }),
            detail::tooManyCells("x.xls").what());
  // The cells put in place count the one new place alone.
  wb::Sheet sheet = freexls;
  std::size_t held = detail::kMaxCells - 1;
  detail::putRecordedCells("x.xls", sheet, *results[0], held);
  EXPECT_EQ(held, detail::kMaxCells);
  EXPECT_TRUE(sheet.cell(10, 0).text.size() > 1);
}

// Sheets that share records giving each place twice (a number, then a
// formula's result) count each place once for every sheet: as many sheets
// of 2,000 such places as the bound holds read, one more is refused.
TEST(BiffFormulas, SheetsSharingPlacesGivenTwiceCountEachPlaceOnce) {
  constexpr std::uint16_t kPlaces = 2000;
  std::string tail;
  for (std::uint16_t r = 0; r < kPlaces; ++r)
    tail += NumberOne(r, 0) +
            BiffStream().record(kFormula, BiffStream::formula(r, 0, BiffStream::number(42), kMultiply)).bytes();
  const auto nothing = [](std::size_t) { return std::string(); };
  const std::size_t sheets = detail::kMaxCells / kPlaces;
  const auto results = detail::biffSharedFormulaResults(SheetsInOneRun(sheets, nothing, tail));
  ASSERT_EQ(results.size(), sheets);
  EXPECT_EQ(results.back().results->places, kPlaces);
  EXPECT_EQ(results.back().results->cells.size() + results.back().results->numbers.size(), 2u * kPlaces);
  EXPECT_THROW(detail::biffSharedFormulaResults(SheetsInOneRun(sheets + 1, nothing, tail)),
               detail::TooManySharedResults);
}

// The rectangles are counted from the file's bytes before freexl opens the
// file: one it cannot even find is refused by the area all the same.
TEST(BiffFormulas, TheDeclaredAreaIsCountedBeforeFreexlOpensTheFile) {
  std::ifstream in(std::filesystem::path(QELM_WORKBOOK_FIXTURES) / "a1-and-iv65536-in-12-sheets.xls", std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(content.empty());
  EXPECT_EQ(wb::testing::refusalFrom([&] { detail::readLegacyXls("missing.xls", content); }),
            "The file \"missing.xls\" is too large to import: its sheets' rows and columns span more than 20000000 "
            "cells together.");
}

}  // namespace
