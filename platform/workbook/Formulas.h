#pragma once

// Formula cells of .xlsx and .ods workbooks. A file written by a script often
// holds formulas without results (or with a placeholder 0 and a request to
// calculate on opening), and the formula engine that comes with the importer
// lacks ROUND and misreads MIN and MAX over a range. So the common formulas
// are computed here: numbers, text and logical values; + - * / ^ %, & and the
// comparisons; references to cells and ranges of any sheet of the workbook;
// SUM, AVERAGE, MIN, MAX, COUNT, ROUND, ABS and IF.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::detail {

// A formula cell of a workbook as read: where it is and its expression in the
// A1 notation ("AVERAGE(E150:E152)", no leading "="). The sheet's cell holds
// the result the file stores, or nothing when it stores none.
struct FormulaCell {
  std::size_t sheet = 0;  // index in the workbook's sheets
  std::size_t row = 0, column = 0;
  std::string formula;

  bool operator==(const FormulaCell&) const = default;
};

// Puts the value of every formula it can compute in the formula's cell, and
// keeps the stored result of those it cannot. A formula left with no value
// at all refuses the file: the WorkbookError names the sheet, the cell and
// the formula.
void computeFormulas(Workbook& book, const std::vector<FormulaCell>& formulas, const std::filesystem::path& file);

}  // namespace qelm::platform::workbook::detail
