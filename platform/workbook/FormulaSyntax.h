#pragma once

// The formulas of a workbook as written in the file, read into a tree that
// the evaluator (Formulas.h) computes. Texts are read in the A1 notation of
// .xlsx files ("IF(A1>0,Sheet2!$B$3*1E3,0)", no leading "="); .ods formulas
// are translated into it first (a1FromOpenFormula). Numbers keep every digit
// the file writes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelm::platform::workbook::detail {

// One corner of a reference as written: a position of the cell the formula
// text was written for, and which parts are absolute ("$").
struct CellReference {
  std::size_t row = 0, column = 0;  // from 0
  bool rowAbsolute = false, columnAbsolute = false;
  bool wholeColumn = false;  // "E" or "$E": every row
};

// Where a text writes a part of a formula: [begin, end).
struct Span {
  std::size_t begin = 0, end = 0;
};

struct Reference {
  std::optional<std::string> sheet;  // as written; none: the formula's own sheet
  CellReference first, last;         // the same corner for a single cell
  bool range = false;
  Span firstSpan, lastSpan;  // where the text writes the corners, sheet names left out
};

enum class NodeKind : unsigned char {
  Number,
  Text,
  Logical,
  Error,      // an error constant ("#N/A"), in `text`
  Reference,  // `reference`, an index into the tree's references
  Negate,     // one child
  Percent,    // one child
  Chain,      // two or more children joined by `operators`, left to right
  Function,   // `text` the upper-case name, the children its arguments
};

// The operators of a chain, in the precedence levels of spreadsheets.
enum class Operator : unsigned char { Add, Subtract, Multiply, Divide, Power, Concat, Compare };
enum class Comparison : unsigned char { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct ChainStep {
  Operator op;
  Comparison comparison = Comparison::Equal;  // with Operator::Compare
};

struct Node {
  NodeKind kind = NodeKind::Number;
  double number = 0;  // Number; 1 or 0 for Logical
  std::string text;   // Text, Error, Function
  std::size_t reference = 0;
  std::vector<std::size_t> children;  // indices into the tree's nodes
  std::vector<ChainStep> steps;       // Chain: one fewer than children
};

// A formula read: its nodes, the root last; and every reference it holds.
struct FormulaTree {
  std::vector<Node> nodes;
  std::size_t root = 0;
  std::vector<Reference> references;
};

// Why a text could not be read as a formula.
enum class SyntaxProblem { Unreadable, TooDeep };

struct ParsedFormula {
  std::optional<FormulaTree> tree;
  SyntaxProblem problem = SyntaxProblem::Unreadable;  // without a tree
};

// The error values of spreadsheets, as formulas and cells write them.
inline constexpr std::string_view kErrorNames[] = {"#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#NULL!"};

// The text in upper case (ASCII letters): function names, and the sheet
// names of a range's two corners, are compared so.
std::string upperCase(std::string_view text);

// Parentheses and functions nest at most this deep (spreadsheet programs
// allow 64 levels of functions); deeper formulas are not read.
inline constexpr int kMaxNesting = 100;

// Reads an A1-notation formula (without "=").
ParsedFormula parseFormula(std::string_view text);

// An OpenFormula expression of an .ods file ("[.A1]*2;[$Sheet2.B3]", with or
// without "of:=" or "=") in A1 notation ("A1*2,Sheet2!B3"): references
// unbracketed, ";" as ",". Texts in quotes are copied as they are.
std::string a1FromOpenFormula(std::string_view text);

// A row or column (from 0) moved by `by`, on a sheet of `size` rows or
// columns; none before the first or past the last: a reference moved there
// is the error #REF!, as spreadsheet programs take it.
std::optional<std::size_t> movedPlace(std::size_t at, long by, std::size_t size);

// The formula text as it reads in a cell `rows` rows and `columns` columns
// away from the cell it was written for (the cells of a shared formula):
// relative references moved, everything else as written.
std::string movedFormula(std::string_view text, long rows, long columns);

}  // namespace qelm::platform::workbook::detail
