// The formula evaluator on workbooks built in memory: what it computes, how
// values of cells enter formulas, and the bounds on its work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/workbook/Formulas.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/HashCollisions.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace wb = qelm::platform::workbook;
namespace detail = qelm::platform::workbook::detail;
using wb::testing::L;
using wb::testing::N;
using wb::testing::T;

namespace {

wb::Cell ErrorCell(const char* name) { return wb::Cell::fromError(name); }

// The sheets "Data", "Notes" (7 in A1) and "Öl" (3 in A1); column A of
// "Data" holds `column` from A1 down.
wb::Workbook bookWith(const std::vector<wb::Cell>& column = {}) {
  wb::Workbook book{{{"Data", {}}, {"Notes", {{N(7)}}}, {"Öl", {{N(3)}}}}};
  for (std::size_t r = 0; r < column.size(); ++r) book.sheets[0].setCell(r, 0, column[r]);
  return book;
}

// The value of one formula in B1 of "Data".
wb::Cell computed(const std::string& formula, const std::vector<wb::Cell>& column = {}) {
  wb::Workbook book = bookWith(column);
  detail::computeFormulas(book, {{formula}, {{0, 0, 1, 0, 0, 1}}, {}}, "book.xlsx");
  return book.sheets[0].cell(0, 1);
}

// The message computing the formulas refuses the workbook with, or "computed".
std::string refusal(wb::Workbook& book, const detail::FormulaSet& formulas, const detail::FormulaLimits& limits = {}) {
  try {
    detail::computeFormulas(book, formulas, "book.xlsx", limits);
  } catch (const wb::WorkbookError& e) {
    return e.what();
  }
  return "computed";
}

// "1+1+…+1" of `terms` terms, the first one `first`.
std::string sumOfOnes(std::size_t terms, const std::string& first = "1") {
  std::string text = first;
  for (std::size_t k = 1; k < terms; ++k) text += "+1";
  return text;
}

struct ValueCase {
  const char* formula;
  wb::Cell value;
  std::vector<wb::Cell> column = {};
};

void expectValues(const std::vector<ValueCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(computed(c.formula, c.column), c.value) << "=" << c.formula;
}

TEST(FormulaEvaluator, CellsSharingATextAreComputedEachWithItsReferencesMoved) {
  // B1:B3 share one text written for B1, C2:C3 one written for C2; D1 has its own.
  wb::Workbook book = bookWith({N(1), N(2), N(4.5)});
  const detail::FormulaSet formulas{{"A1*2+$A$1", "B1+SUM($A$1:A2)", "C3-1"},
                                    {{0, 0, 1, 0, 0, 1},
                                     {0, 1, 1, 0, 0, 1},
                                     {0, 2, 1, 0, 0, 1},
                                     {0, 1, 2, 1, 1, 2},
                                     {0, 2, 2, 1, 1, 2},
                                     {0, 0, 3, 2, 0, 3}},
                                    {}};
  detail::computeFormulas(book, formulas, "book.xlsx");
  const wb::Sheet& sheet = book.sheets[0];
  const struct {
    std::size_t row, column;
    wb::Cell value;
  } expected[] = {{0, 1, N(3)}, {1, 1, N(5)}, {2, 1, N(10)}, {1, 2, N(6)}, {2, 2, N(5 + 7.5)}, {0, 3, N(11.5)}};
  for (const auto& e : expected) EXPECT_EQ(sheet.cell(e.row, e.column), e.value) << e.row << "," << e.column;

  // 10,000 cells sharing a sum of 1,000 terms fit the work allowed only
  // when its text is read once, not once for each cell.
  constexpr std::size_t kCells = 10000;
  wb::Workbook many = bookWith();
  detail::FormulaSet sums{{sumOfOnes(1000)}, {}, {}};
  for (std::size_t r = 0; r < kCells; ++r) sums.cells.push_back({0, r, 1, 0, 0, 1});
  EXPECT_EQ(refusal(many, sums).substr(0, 300), "computed");
  EXPECT_EQ(many.sheets[0].cell(kCells - 1, 1), N(1000));
}

TEST(FormulaEvaluator, ErrorValuesOfCellsEnterFormulasAsErrors) {
  const auto na = std::vector{ErrorCell("#N/A"), N(1)};
  expectValues({
      {"SUM(A1:A2,1)", ErrorCell("#N/A"), na},
      {"A1+1", ErrorCell("#N/A"), na},
      {"A1&\"x\"", ErrorCell("#N/A"), na},
      {"MAX(A1:A2)", ErrorCell("#N/A"), na},
      {"COUNT(A1:A2)", N(1), na},
      {"COUNT(A1,A2,1/0,\"x\",2)", N(2), na},
      {"COUNT(IF(TRUE,A1,1),A2)", N(1), na},
      {"COUNT(Missing!A1,1)", ErrorCell("#REF!")},
      {"A2", ErrorCell("#DIV/0!"), {N(1), ErrorCell("#DIV/0!")}},
      // A text that spells an error is a text.
      {"A1&\"x\"", T("#N/Ax"), {T("#N/A")}},
      {"SUM(A1:A2,1)", N(2), {T("#N/A"), N(1)}},
      {"IF(A1=\"#n/a\",\"text\",\"error\")", T("text"), {T("#N/A")}},
      // A formula whose value is an error holds the error.
      {"1/0", ErrorCell("#DIV/0!")},
      {"#REF!+1", ErrorCell("#REF!")},
      {"\"a\"+1", ErrorCell("#VALUE!")},
  });
}

TEST(FormulaEvaluator, AReferenceToASheetTheWorkbookDoesNotHoldGivesRef) {
  expectValues({
      {"Missing!A1+1", ErrorCell("#REF!")},
      {"SUM(Missing!A1:A3)", ErrorCell("#REF!")},
      {"'Other sheet'!A1", ErrorCell("#REF!")},
      {"IF(TRUE,1,Missing!A1)", N(1)},
      // Sheet names are found without regard to letter case.
      {"notes!a1+1", N(8)},
      {"'NOTES'!A1", N(7)},
      {"'öl'!A1*2", N(6)},
      {"ÖL!A1*2", N(6)},
  });
}

// A shared formula's relative references move with each cell sharing it: one
// moved off the sheet, before A or row 1 or past the last column (XFD) or
// row (1,048,576), is the error #REF!.
TEST(FormulaEvaluator, AReferenceMovedOffTheSheetGivesRef) {
  constexpr std::size_t kLastRow = 1048575, kLastColumn = 16383;
  const struct {
    const char* text;
    std::size_t originRow, originColumn, row, column;  // written for the origin, computed in the cell
    wb::Cell value;
  } cases[] = {
      {"A1+1", 0, 1, 0, 0, ErrorCell("#REF!")},
      {"A1+1", 1, 1, 0, 1, ErrorCell("#REF!")},
      {"B1+1", 0, 0, 0, kLastColumn, ErrorCell("#REF!")},
      {"A2*1", 0, 0, kLastRow, 0, ErrorCell("#REF!")},
      {"SUM(A1:B1)", 0, 0, 0, kLastColumn, ErrorCell("#REF!")},
      // The last column and row are on the sheet; absolute references stay.
      {"B1+1", 0, 0, 0, kLastColumn - 1, N(1)},
      {"A2+1", 0, 0, kLastRow - 1, 0, N(1)},
      {"$A$2+1", 0, 0, kLastRow, 0, N(3)},
      {"IF(TRUE,1,B1)", 0, 0, 0, kLastColumn, N(1)},
      // COUNT passes over error values but not a reference that left the sheet.
      {"COUNT(B1)", 0, 0, 0, kLastColumn, ErrorCell("#REF!")},
      {"COUNT(A1:B1)", 0, 0, 0, kLastColumn, ErrorCell("#REF!")},
      {"COUNT(B1,1)", 0, 0, 0, kLastColumn, ErrorCell("#REF!")},
      {"COUNT(Notes!B1)", 0, 0, 0, kLastColumn, ErrorCell("#REF!")},
      {"COUNT(A2)", 0, 1, kLastRow, 1, ErrorCell("#REF!")},
      {"COUNT(A1:A2)", 0, 1, kLastRow, 1, ErrorCell("#REF!")},
      {"COUNT(1,B1+1,#REF!)", 0, 0, 0, kLastColumn, N(1)},
      {"COUNT(A1:B1)", 1, 0, 1, kLastColumn - 1, N(0)},
      {"COUNT(A1:A2,1)", 0, 1, kLastRow - 1, 1, N(1)},
      // However the reference reaches COUNT: IF hands it on as it is.
      {"COUNT(IF(TRUE,B1,1))", 0, 0, 0, kLastColumn, ErrorCell("#REF!")},
      {"COUNT(IF(FALSE,1,IF(1,A2,2)))", 0, 1, kLastRow, 1, ErrorCell("#REF!")},
      {"COUNT(2,IF(TRUE,Notes!B1,1))", 0, 0, 0, kLastColumn, ErrorCell("#REF!")},
      {"COUNT(IF(TRUE,A1,1))", 0, 1, 0, 1, N(1)},
      {"COUNT(IF(FALSE,B1,1))", 0, 0, 0, kLastColumn, N(1)},
      {"COUNT(IF(TRUE,B1+1,1),IF(TRUE,#REF!,1),2)", 0, 0, 0, kLastColumn, N(1)},
  };
  for (const auto& c : cases) {
    wb::Workbook book = bookWith({N(1), N(2)});
    detail::computeFormulas(book, {{c.text}, {{0, c.row, c.column, 0, c.originRow, c.originColumn}}, {}}, "book.xlsx");
    EXPECT_EQ(book.sheets[0].cell(c.row, c.column), c.value) << "=" << c.text << " at " << c.row << "," << c.column;
  }
}

// A formula naming one of thousands of sheets finds it in a few comparisons,
// though the file chose every name to share one hash: with the names in a
// hash table, each lookup would compare it with every name.
TEST(FormulaEvaluator, SheetNamesOfOneHashAreFoundInAFewComparisonsEach) {
  constexpr std::size_t kSheets = 2000;
  // ASCII without capitals or quotes: folded alike, and quoted as they are.
  const std::vector<std::string> names = wb::testing::namesOfOneHash(
      kSheets, [](unsigned char c) { return c > 0 && c < 0x80 && !(c >= 'A' && c <= 'Z') && c != '\''; });
#if defined(__GLIBCXX__) && UINT64_MAX == SIZE_MAX
  const std::hash<std::string> hash;
  for (const std::string& name : names) ASSERT_EQ(hash(name), hash(names[0])) << name;
#endif
  // Each sheet's A1 holds its number; B1 of the first sheet down refers to each.
  wb::Workbook book;
  detail::FormulaSet formulas;
  for (std::size_t k = 0; k < kSheets; ++k) {
    book.sheets.push_back({names[k], {{N(static_cast<double>(k))}}});
    formulas.texts.push_back("'" + names[k] + "'!A1+1");
    formulas.cells.push_back({0, k, 1, k, k, 1});
  }
  detail::FormulaWork work;
  detail::computeFormulas(book, formulas, "book.xlsx", {}, &work);
  for (std::size_t k = 0; k < kSheets; ++k) EXPECT_EQ(book.sheets[0].cell(k, 1), N(k + 1.0)) << k;
  // Sorting the names and each lookup take about log2(2000) = 11 comparisons
  // a name (a hash table of these names two million).
  EXPECT_LE(work.nameComparisons, kSheets * 2 * 12);
}

// The work a file asks for is counted as it is done, whatever it is spent on.
TEST(FormulaEvaluator, WorkIsCountedWhereItIsDone) {
  constexpr std::size_t kCells = 1000, kReferences = 1000;
  const std::string longName(20000, 'a');
  std::string notTaken = "IF(1,0,SUM(A9999";
  for (std::size_t k = 1; k < kReferences; ++k) notTaken += ",A9999";
  notTaken += "))";
  const struct {
    const char* what;
    std::string text;
    wb::Cell value;
    std::size_t atLeast, atMost;  // steps a cell
    std::size_t folded;           // characters folded, at most
  } cases[] = {
      // A long name of a sheet the workbook does not hold, found once for the text.
      {"a long sheet name", "'" + longName + "'!A1", ErrorCell("#REF!"), 2, 4 + 20000 / kCells, 2 * 20000},
      // Each reference walked counts, in a branch not taken too.
      {"references in a branch not taken", notTaken, N(0), kReferences, kReferences + 20, 100},
      // A comparison whose numbers' digits 16 to 25 are 5000000000 (each an
      // exact tie) writes their whole expansions, charged as they cost.
      {"numbers written whole", "1000000000000005<1000000000000015", L(true), 100, 110, 100},
      // Others are decided from 25 digits, as a number usually is.
      {"numbers of 25 digits", "2.2366875523503E-308<2.2366875523504E-308", L(true), 3, 5, 100},
  };
  for (const auto& c : cases) {
    wb::Workbook book = bookWith({N(1)});
    detail::FormulaSet formulas{{c.text}, {}, {}};
    for (std::size_t r = 0; r < kCells; ++r) formulas.cells.push_back({0, r, 1, 0, 0, 1});
    detail::FormulaWork work;
    detail::computeFormulas(book, formulas, "book.xlsx", {}, &work);
    EXPECT_EQ(book.sheets[0].cell(kCells - 1, 1), c.value) << c.what;
    EXPECT_GE(work.steps, kCells * c.atLeast) << c.what;
    EXPECT_LE(work.steps, kCells * c.atMost) << c.what;
    EXPECT_LE(work.foldedCharacters, c.folded) << c.what;
  }
}

TEST(FormulaEvaluator, RoundRoundsHalfAwayFromZeroAtAnyNumberOfDecimals) {
  expectValues({
      {"ROUND(0.0000000000000000123,17)", N(1e-17)},
      {"ROUND(0.0000000000000000125,18)", N(1.3e-17)},
      {"ROUND(-0.0000000000000000125,18)", N(-1.3e-17)},
      {"ROUND(0.1+0.2,16)", N(0.3)},
      {"ROUND(0.1+0.2,17)", N(0.1 + 0.2)},
      {"ROUND(1.2345678901234567,16)", N(1.2345678901234567)},
      {"ROUND(0.00000000000000000005,19)", N(1e-19)},
      {"ROUND(0.00000000000000000004,19)", N(0)},
      {"ROUND(123.456,400)", N(123.456)},
      {"ROUND(2.675,2)", N(2.68)},
      {"ROUND(-2.5,0)", N(-3)},
      {"ROUND(1250,-2)", N(1300)},
      {"ROUND(5E+300,-301)", N(1e301)},
      {"ROUND(1E+300,-301)", N(0)},
      {"ROUND(1.7E+308,-308)", ErrorCell("#NUM!")},
  });
}

TEST(FormulaEvaluator, NumbersBecomeTextAndCompareAt15DigitsWithTiesAwayFromZero) {
  expectValues({
      // 951088297/1024 is exactly 928797.1650390625.
      {"(951088297/1024)&\"\"", T("928797.165039063")},
      {"(-951088297/1024)&\"\"", T("-928797.165039063")},
      {"(951088297/1024)=928797.165039063", L(true)},
      {"(951088297/1024)=928797.165039062", L(false)},
      {"A1&\"\"", T("928797.165039063"), {N(951088297.0 / 1024)}},
      {"1/3&\"\"", T("0.333333333333333")},
      {"2/3&\"\"", T("0.666666666666667")},
      {"(0.1+0.2)&\"\"", T("0.3")},
      {"1E+20&\"\"", T("1E+20")},
      {"123456789012345678&\"\"", T("1.23456789012346E+17")},
      {"0.00001&\"\"", T("1E-05")},
      {"0.0001&\"\"", T("0.0001")},
      {"999999999999999.5&\"\"", T("1E+15")},
      {"-1.5&\"\"", T("-1.5")},
      {"100&\"\"", T("100")},
      {"1.7976931348623157E+308>1E+308", L(true)},
  });
  // Around the half of the 15th digit: exact ties away from zero, values
  // just below or above one decided by their whole expansion.
  expectValues({
      {"1000000000000005&\"\"", T("1.00000000000001E+15")},
      {"-1000000000000005&\"\"", T("-1.00000000000001E+15")},
      {"1000000000000005=1000000000000010", L(true)},
      {"1000000000000004&\"\"", T("1E+15")},
      {"2.2366875523503E-308&\"\"", T("2.2366875523503E-308")},
      {"2.2366875523503E-308=2.2366875523503E-308", L(true)},
      {"0.5&\"\"", T("0.5")},
  });
}

TEST(FormulaEvaluator, TextsCompareWithoutRegardToLetterCaseInAnyAlphabet) {
  expectValues({
      {"\"Ä\"=\"ä\"", L(true)},
      {"\"Ä\"=\"A\"", L(false)},
      {"\"É\"<\"f\"", L(true)},
      {"\"é\">\"E\"", L(true)},
      {"\"a\"<\"B\"", L(true)},
      {"\"Žito\"<\"zz\"", L(true)},
      {"\"Œuvre\"=\"œUVRE\"", L(true)},
      {"\"Łąka\"=\"ŁĄKA\"", L(true)},
      {"\"Ζεύς\"=\"ΖΕΎΣ\"", L(true)},
      {"\"Пшеница\"=\"ПШЕНИЦА\"", L(true)},
      {"\"Ёж\"=\"ёж\"", L(true)},
      {"\"ж\">\"Е\"", L(true)},
      {"A1=\"MAÏS\"", L(true), {T("maïs")}},
  });
}

TEST(FormulaEvaluator, TextsAreTakenAsNumbersAsSpreadsheetsTakeThem) {
  expectValues({
      {"\" 5\"+1", N(6)},
      {"\"5 \"*2", N(10)},
      {"\"50%\"+1", N(1.5)},
      {"\" 12.5 % \"*2", N(0.25)},
      {"-\"50%\"", N(-0.5)},
      {"\"1e3\"+0", N(1000)},
      {"\"+3\"*2", N(6)},
      {"SUM(\" 5\",1)", N(6)},
      {"ROUND(\" 2.675 \",2)", N(2.68)},
      {"A1*2", N(1), {T(" 50% ")}},
      {"\"abc\"+1", ErrorCell("#VALUE!")},
      {"\"\"+1", ErrorCell("#VALUE!")},
      {"\" \"+1", ErrorCell("#VALUE!")},
      {"\"%\"+1", ErrorCell("#VALUE!")},
      {"\"5%%\"+1", ErrorCell("#VALUE!")},
      {"\"5 5\"+1", ErrorCell("#VALUE!")},
  });
}

TEST(FormulaEvaluator, EveryFormulaHandedOverIsComputedOrRefused) {
  // Texts: "NOSUCH(A1)", and "A1:A2*2" of an array formula over B2:B3.
  const struct {
    const char* what;
    std::vector<std::pair<std::size_t, wb::Cell>> stored;  // rows of column B
    std::vector<detail::FormulaCell> cells;
    const char* message;  // none: computed
  } cases[] = {
      {"a placeholder left by the writer",
       {{0, N(0)}},
       {{0, 0, 1, 0, 0, 1}},
       " holds a formula without a value that cannot be computed here: cell B1 of the sheet \"Data\" (=NOSUCH(A1))."},
      {"an array part without a stored result",
       {{1, N(2)}},
       {{0, 1, 1, 1, 1, 1, true}, {0, 2, 1, 1, 1, 1, true}},
       " holds a formula without a value that cannot be computed here: cell B3 of the sheet \"Data\" (=A1:A2*2)."},
      {"array parts with stored results",
       {{1, N(2)}, {2, N(4)}},
       {{0, 1, 1, 1, 1, 1, true}, {0, 2, 1, 1, 1, 1, true}},
       nullptr},
  };
  for (const auto& c : cases) {
    wb::Workbook book = bookWith({N(1), N(2)});
    for (const auto& [row, value] : c.stored) book.sheets[0].setCell(row, 1, value);
    const wb::Workbook before = book;
    const std::string message = refusal(book, {{"NOSUCH(A1)", "A1:A2*2"}, c.cells, {}});
    if (c.message)
      EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    else
      EXPECT_EQ(book, before) << c.what << ": " << message;
  }
}

TEST(FormulaEvaluator, FormulasAskingForTooMuchWorkAreRefused) {
  // The files that ask the most, each a tenth of its size against a tenth of
  // the limits (workbook_bench reads them whole against the real ones), and
  // the copies of a long text against the real limits.
  const detail::FormulaLimits tenth{2'000'000, std::size_t{64} << 20 >> 4};
  struct WorkCase {
    const char* what;
    std::vector<wb::Cell> column;
    detail::FormulaSet formulas;
    detail::FormulaLimits limits;
    const char* limitsNamed;
  };
  std::vector<WorkCase> cases;
  // 5,000 cells sharing "1+1+…+1" of 8 KB.
  auto& shared = cases.emplace_back(WorkCase{
      "one long sum shared", {}, {{sumOfOnes(4000)}, {}, {}}, tenth, "(2 million steps, 4 MB of computed text)"});
  for (std::size_t r = 0; r < 5000; ++r) shared.formulas.cells.push_back({0, r, 1, 0, 0, 1});
  // B2:B20001 sharing 2,700 concatenations of "" to a text of 32,000 characters.
  std::string concatenation = "($A$1";
  for (int k = 0; k < 2700; ++k) concatenation += "&\"\"";
  auto& copies = cases.emplace_back(WorkCase{"a long text copied over and over",
                                             {T(std::string(32000, 'y').c_str())},
                                             {{concatenation + ")=\"y\""}, {}, {}},
                                             {},
                                             "(20 million steps, 64 MB of computed text)"});
  for (std::size_t r = 1; r <= 20000; ++r) copies.formulas.cells.push_back({0, r, 1, 0, 1, 1});
  // 1,000 distinct sums of 8 KB.
  auto& distinct =
      cases.emplace_back(WorkCase{"many long sums", {}, {}, tenth, "(2 million steps, 4 MB of computed text)"});
  for (std::size_t r = 0; r < 1000; ++r) {
    distinct.formulas.texts.push_back(sumOfOnes(4000, std::to_string(r)));
    distinct.formulas.cells.push_back({0, r, 1, r, r, 1});
  }
  // Each refused, naming its limits and the first two formulas without
  // quoting kilobytes of them.
  for (const auto& c : cases) {
    wb::Workbook book = bookWith(c.column);
    const std::string message = refusal(book, c.formulas, c.limits);
    EXPECT_NE(
        message.find(std::string(" holds more formula work than can be computed here ") + c.limitsNamed + ": cell B"),
        std::string::npos)
        << c.what << ": " << message.substr(0, 300);
    EXPECT_LT(message.size(), 600u) << c.what << ": " << message;
    EXPECT_NE(message.find("...) and "), std::string::npos) << c.what << ": " << message;
  }
}

TEST(FormulaEvaluator, DeepChainsAndManySmallFormulasAreComputed) {
  // B1 = B2+1, …, B9999 = B10000+1, B10000 = 1: with a text each, or one
  // text written for B1 that every cell but the last shares.
  constexpr std::size_t kChain = 10000;
  detail::FormulaSet own{{}, {}, {}}, shared{{"B2+1", "1"}, {}, {}};
  for (std::size_t r = 0; r < kChain; ++r) {
    own.texts.push_back(r + 1 == kChain ? "1" : "B" + std::to_string(r + 2) + "+1");
    own.cells.push_back({0, r, 1, r, r, 1});
    shared.cells.push_back(r + 1 == kChain ? detail::FormulaCell{0, r, 1, 1, r, 1}
                                           : detail::FormulaCell{0, r, 1, 0, 0, 1});
  }
  for (const auto* formulas : {&own, &shared}) {
    wb::Workbook book = bookWith();
    detail::computeFormulas(book, *formulas, "book.xlsx");
    EXPECT_EQ(book.sheets[0].cell(0, 1), N(kChain));
    EXPECT_EQ(book.sheets[0].cell(kChain / 2, 1), N(kChain / 2));
  }

  // 200,000 cells of "=1", with a text each or one text for all.
  constexpr std::size_t kCells = 200000;
  detail::FormulaSet ones{{}, {}, {}}, one{{"1"}, {}, {}};
  for (std::size_t r = 0; r < kCells; ++r) {
    ones.texts.push_back("1");
    ones.cells.push_back({0, r, 1, r, r, 1});
    one.cells.push_back({0, r, 1, 0, 0, 1});
  }
  for (const auto* formulas : {&ones, &one}) {
    wb::Workbook book = bookWith();
    detail::computeFormulas(book, *formulas, "book.xlsx");
    EXPECT_EQ(book.sheets[0].cell(kCells - 1, 1), N(1));
    EXPECT_EQ(book.sheets[0].rowCount(), kCells);
  }
}

// The cells of a formula repeated over rows and columns, in reading order,
// each named with its text and origin.
struct Repeated {
  const char* what;
  std::vector<std::string> texts;
  std::vector<detail::FormulaCell> cells;
  std::size_t runs = 20;  // as FormulaSet::add makes them: one a row, its texts varying or not
};

// 20 rows of formulas from B to AD (beside a number in A); `text` and
// `origin` give each cell's text and origin.
template <class Text, class Origin>
Repeated repeated(const char* what, std::vector<std::string> texts, Text text, Origin origin, std::size_t runs = 20) {
  Repeated out{what, std::move(texts), {}, runs};
  for (std::size_t r = 0; r < 20; ++r)
    for (std::size_t c = 1; c < 30; ++c) {
      const auto [originRow, originColumn] = origin(r, c);
      out.cells.push_back({0, r, c, text(r, c), originRow, originColumn});
    }
  return out;
}

TEST(FormulaEvaluator, RunsOfCellsGiveTheValuesAndRefusalsOfTheCellsOneByOne) {
  const auto first = [](std::size_t, std::size_t) { return std::size_t{0}; };
  const auto fromB1 = [](std::size_t, std::size_t) { return std::pair<std::size_t, std::size_t>(0, 1); };
  const auto itself = [](std::size_t r, std::size_t c) { return std::pair(r, c); };
  const std::vector<Repeated> shapes = {
      // As an .ods row repeated and an .xlsx shared formula write them.
      repeated("each cell its left neighbour plus 1", {"A1+1"}, first, fromB1),
      repeated("each cell the sum of the row to its left", {"SUM($A1:A1)"}, first, fromB1),
      repeated("each cell the one above it", {"B1+1"}, first,
               [](std::size_t, std::size_t c) { return std::pair<std::size_t, std::size_t>(1, c); }),
      // Written alike in each cell: every cell refers to A1.
      repeated("each cell A1 plus 1, written in each", {"A1+1"}, first, itself),
      repeated(
          "two texts by turns", {"1", "A1*2"}, [](std::size_t, std::size_t c) { return c % 2; }, itself),
      repeated(
          "ten texts in turn, shared", {"1", "A1*2", "B1+1", "C1", "D1*E1", "F1-1", "G1", "H1", "I1", "J1"},
          [](std::size_t, std::size_t c) { return c % 10; }, fromB1),
      repeated("each cell itself", {"B1"}, first, fromB1),
  };
  const std::vector<std::size_t> works = {20'000'000, 50, 1000, 2500};
  for (const Repeated& shape : shapes)
    for (const std::size_t work : works) {
      wb::Workbook byCell = bookWith(std::vector<wb::Cell>(20, N(1))), byRun = byCell;
      const detail::FormulaSet cells{shape.texts, shape.cells, {}};
      detail::FormulaSet runs{shape.texts, {}, {}};
      for (const auto& cell : shape.cells) runs.add(cell);
      EXPECT_EQ(runs.cells.size(), shape.runs) << shape.what;
      const detail::FormulaLimits limits{work, std::size_t{64} << 20};
      EXPECT_EQ(refusal(byRun, runs, limits), refusal(byCell, cells, limits)) << shape.what << ", work " << work;
      EXPECT_EQ(byRun, byCell) << shape.what << ", work " << work;
    }
  // Where the work runs out, as before runs: the same cells are named.
  wb::Workbook book = bookWith(std::vector<wb::Cell>(20, N(1)));
  detail::FormulaSet runs{{"A1+1"}, {}, {}};
  for (const auto& cell : shapes[0].cells) runs.add(cell);
  EXPECT_EQ(refusal(book, runs, {1000, std::size_t{64} << 20}),
            "The file \"book.xlsx\" holds more formula work than can be computed here (0 million steps, 64 MB of "
            "computed text): cell X6 of the sheet \"Data\" (=W6+1), cell Y6 of the sheet \"Data\" (=X6+1) and 411 "
            "more. Open it in a spreadsheet program, let it calculate and save it again.");
  wb::Workbook computedBook = bookWith(std::vector<wb::Cell>(20, N(1)));
  EXPECT_EQ(refusal(computedBook, runs), "computed");
  EXPECT_EQ(computedBook.sheets[0].cell(19, 29), N(30));
}

// Formulas that all fail, 20,000 of each shape make_failing_formulas.py
// writes (there millions): each costs a few steps, so that the file is
// refused for its failing formulas, every one named in the count, within six
// steps a formula rather than for too much work.
TEST(FormulaEvaluator, FormulasThatFailCostAFewStepsEach) {
  constexpr std::size_t kRows = 100, kColumns = 200, kCells = kRows * kColumns, kStepsEach = 6;
  // Texts written for A1, B1 or A2, whose references move with the cells
  // sharing them; the last row of the circle down four columns refers to B1,
  // C1, D1 and A1 as written.
  const std::vector<std::string> texts = {"A1", "A1&\"x\"", "FOO(1)", "A2", "B1", "C1", "D1"};
  const auto grid = [&](auto cell) {
    detail::FormulaSet set{texts, {}, {}};
    for (std::size_t r = 0; r < kRows; ++r)
      for (std::size_t c = 0; c < kColumns; ++c) set.add(cell(r, c));
    return set;
  };
  detail::FormulaSet down{texts, {}, {}};
  for (std::size_t r = 0; r < kCells / 4; ++r)
    for (std::size_t c = 0; c < 4; ++c)
      down.add(r + 1 < kCells / 4 ? detail::FormulaCell{0, r, c, 3, 0, 0}
                                  : detail::FormulaCell{0, r, c, c == 3 ? 0 : 4 + c, r, c});
  const std::string circle = " holds formulas that refer to each other in a circle, so none of them has a value: ";
  const std::string failed = " holds formulas without a value that cannot be computed here: ";
  const struct {
    const char* what;
    detail::FormulaSet formulas;
    std::string named;
  } cases[] = {
      {"every cell itself", grid([](std::size_t r, std::size_t c) { return detail::FormulaCell{0, r, c, 0, 0, 0}; }),
       circle + "cell A1 of the sheet \"Data\" (=A1), cell B1 of the sheet \"Data\" (=B1) and 19998 more."},
      {"every cell itself joined to a text",
       grid([](std::size_t r, std::size_t c) { return detail::FormulaCell{0, r, c, 1, 0, 0}; }),
       circle + "cell A1 of the sheet \"Data\" (=A1&\"x\"), cell B1 of the sheet \"Data\" (=B1&\"x\") and 19998 more."},
      {"one circle down four columns", down,
       circle + "cell A1 of the sheet \"Data\" (=A2), cell B1 of the sheet \"Data\" (=B2) and 19998 more."},
      {"a chain from an unknown function", grid([](std::size_t r, std::size_t c) {
         // The left neighbour, or the cell above for column A.
         if (r == 0 && c == 0) return detail::FormulaCell{0, 0, 0, 2, 0, 0};
         return c == 0 ? detail::FormulaCell{0, r, 0, 0, 1, 0} : detail::FormulaCell{0, r, c, 0, 0, 1};
       }),
       failed + "cell A1 of the sheet \"Data\" (=FOO(1)) and 19999 more."},
  };
  for (const auto& c : cases) {
    wb::Workbook book = bookWith();
    const std::string message = refusal(book, c.formulas, {kCells * kStepsEach, std::size_t{64} << 20});
    EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
  }
}

// Formulas down column A that close circles over and over, 20,000 of each
// shape make_failing_formulas.py writes (there a million): a circle is found
// in a step of the reference that closes it and one as each formula leaves,
// not in a walk down the formulas open below it, and names exactly the
// formulas in it.
TEST(FormulaEvaluator, CirclesClosedOverAndOverAreFoundInAFewStepsEach) {
  constexpr std::size_t kRows = 20000;
  // Column A sharing texts[0], written for row `from`; the row `alone`, if
  // any, holds texts[1], written for itself.
  const auto down = [](std::vector<std::string> texts, std::size_t from, std::optional<std::size_t> alone = {}) {
    detail::FormulaSet set{std::move(texts), {}, {}};
    for (std::size_t r = 0; r < kRows; ++r)
      set.add(r == alone ? detail::FormulaCell{0, r, 0, 1, r, 0} : detail::FormulaCell{0, r, 0, 0, from, 0});
    return set;
  };
  const std::string circle = " holds formulas that refer to each other in a circle, so none of them has a value: ";
  const struct {
    const char* what;
    detail::FormulaSet formulas;
    std::size_t referencesEach;
    std::string named;
  } cases[] = {
      {"each the one below and A1", down({"$A$1+A2"}, 0), 2,
       circle + "cell A1 of the sheet \"Data\" (=$A$1+A2), cell A2 of the sheet \"Data\" (=$A$1+A3) and 19998 more."},
      {"each the one below and A1 four times", down({"$A$1+A2+$A$1+$A$1+$A$1"}, 0), 5,
       circle + "cell A1 of the sheet \"Data\" (=$A$1+A2+$A$1+$A$1+$A$1), cell A2 of the sheet \"Data\" "
                "(=$A$1+A3+$A$1+$A$1+$A$1) and 19998 more."},
      // A1 "A2", then each the one above and the one below.
      {"each the ones above and below", down({"A1+A3", "A2"}, 1, 0), 2,
       circle + "cell A1 of the sheet \"Data\" (=A2), cell A2 of the sheet \"Data\" (=A1+A3) and 19998 more."},
      // A chain down to the last row, which refers back to the middle: the
      // formulas above the middle wait for the circle without being in it.
      {"a chain into a circle from its middle", down({"A2", "A10000"}, 0, kRows - 1), 1,
       circle + "cell A10000 of the sheet \"Data\" (=A10001), cell A10001 of the sheet \"Data\" (=A10002) and 9999 "
                "more."},
      {"each itself", down({"A1"}, 0), 1,
       circle + "cell A1 of the sheet \"Data\" (=A1), cell A2 of the sheet \"Data\" (=A2) and 19998 more."},
  };
  for (const auto& c : cases) {
    wb::Workbook book = bookWith();
    detail::FormulaWork work;
    std::string message;
    try {
      detail::computeFormulas(book, c.formulas, "book.xlsx", {}, &work);
    } catch (const wb::WorkbookError& e) {
      message = e.what();
    }
    EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
    // A step for each reference and one as each formula leaves; the
    // formulas open at the first circle are looked at once more.
    EXPECT_LE(work.circleSteps, kRows * (c.referencesEach + 2)) << c.what;
    EXPECT_LE(work.steps, kRows * (c.referencesEach + 1) * 4) << c.what;
  }
}

TEST(FormulaEvaluator, CellsAddedAlongARowSharingATextMakeOneRun) {
  using Cells = std::vector<detail::FormulaCell>;
  using Texts = std::vector<std::uint32_t>;
  // B1 and the cells after it as a run of `count`, its origin moving or not,
  // its texts listed from `texts` on in the set's cellTexts.
  const auto run = [](detail::FormulaCell first, std::uint32_t count, bool originMoves,
                      std::optional<std::uint32_t> texts = std::nullopt) {
    first.count = count;
    first.originMoves = originMoves;
    if (texts) first.text = *texts, first.textsVary = 1;
    return first;
  };
  const detail::FormulaCell b1{0, 0, 1, 0, 0, 1};
  Cells eightShared, twelveShared, texts;
  for (std::uint32_t c = 1; c <= 12; ++c) {
    (c <= 8 ? eightShared : twelveShared).push_back({0, 0, c, 0, 0, 1});
    texts.push_back({0, 0, c, c == 9 ? 1u : 0u, 0, 1});
  }
  twelveShared.insert(twelveShared.begin(), eightShared.begin(), eightShared.end());
  const struct {
    const char* what;
    Cells added;
    Cells runs;
    Texts cellTexts;
  } cases[] = {
      {"a shared formula", {b1, {0, 0, 2, 0, 0, 1}, {0, 0, 3, 0, 0, 1}}, {run(b1, 3, false)}, {}},
      {"a formula written in each cell", {b1, {0, 0, 2, 0, 0, 2}, {0, 0, 3, 0, 0, 3}}, {run(b1, 3, true)}, {}},
      {"two texts by turns",
       {b1, {0, 0, 2, 1, 0, 2}, {0, 0, 3, 0, 0, 3}, {0, 0, 4, 1, 0, 4}},
       {run(b1, 4, true, 0)},
       {0, 1, 0, 1}},
      {"another text after a long run", texts, {run(b1, 8, false), run({0, 0, 9, 1, 0, 1}, 4, false, 0)}, {1, 0, 0, 0}},
      {"a cell left out", {b1, {0, 0, 3, 0, 0, 1}}, {b1, {0, 0, 3, 0, 0, 1}}, {}},
      {"another row", {b1, {0, 1, 2, 0, 0, 1}}, {b1, {0, 1, 2, 0, 0, 1}}, {}},
      {"another sheet", {b1, {1, 0, 2, 0, 0, 1}}, {b1, {1, 0, 2, 0, 0, 1}}, {}},
      {"an array part", {b1, {0, 0, 2, 0, 0, 1, true}}, {b1, {0, 0, 2, 0, 0, 1, true}}, {}},
      {"an origin moving, then fixed",
       {b1, {0, 0, 2, 0, 0, 2}, {0, 0, 3, 0, 0, 2}},
       {run(b1, 2, true), {0, 0, 3, 0, 0, 2}},
       {}},
      {"twelve cells sharing a formula", twelveShared, {run(b1, 12, false)}, {}},
  };
  for (const auto& c : cases) {
    detail::FormulaSet set;
    for (const auto& cell : c.added) set.add(cell);
    EXPECT_EQ(set.cells, c.runs) << c.what;
    EXPECT_EQ(set.cellTexts, c.cellTexts) << c.what;
  }
  // A text written alike in one of the last eight added is held once.
  detail::FormulaSet set;
  EXPECT_EQ(set.addText("A1+1"), 0u);
  EXPECT_EQ(set.addText("A1+1"), 0u);
  EXPECT_EQ(set.addText("1"), 1u);
  EXPECT_EQ(set.addText("A1+1"), 0u);
  for (int k = 2; k <= 8; ++k) EXPECT_EQ(set.addText(std::to_string(k)), std::size_t(k));
  EXPECT_EQ(set.addText("A1+1"), 9u);  // nine texts on
  EXPECT_EQ(set.texts.size(), 10u);
}

}  // namespace
