#pragma once

// orcus hands each formula of a package to the spreadsheet model as the file
// writes it, with the result the file stores; the model then keeps what its
// formula parser makes of the text, which reads numbers with an exponent
// wrongly and prints numbers back to six digits. This factory stands between
// the two and keeps the texts and stored results as the file has them.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include "platform/workbook/Formulas.h"
#include "platform/workbook/Workbook.h"

namespace qelm::platform::workbook::detail {

// A formula cell as the file holds it.
struct CapturedFormula {
  FormulaCell formula;         // `text` left 0: the reader collects the texts
  std::optional<Cell> result;  // the result the file stores, if any
  std::string text;
};

class FormulaCapturingFactory : public orcus::spreadsheet::import_factory {
 public:
  explicit FormulaCapturingFactory(orcus::spreadsheet::document& doc);
  ~FormulaCapturingFactory() override;

  orcus::spreadsheet::iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index,
                                                        std::string_view name) override;
  orcus::spreadsheet::iface::import_sheet* get_sheet(std::string_view name) override;
  orcus::spreadsheet::iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override;

  // Every formula cell read, the cells of a shared formula with the text and
  // place of its first cell.
  std::vector<CapturedFormula> formulas() const;

  class Sheet;

 private:
  orcus::spreadsheet::iface::import_sheet* wrapped(orcus::spreadsheet::iface::import_sheet* sheet, std::size_t index);

  std::map<orcus::spreadsheet::iface::import_sheet*, std::unique_ptr<Sheet>> sheets_;
};

}  // namespace qelm::platform::workbook::detail
