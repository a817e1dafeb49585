// The workbook layer's reader on one kind of file (QELM_FUZZ_FILE_NAME gives
// the name, hence the kind): every sheet it returns is walked cell by cell.
// The only failure it may report is a WorkbookError; any other exception
// escapes and counts as a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/InputFile.h"
#include "platform/workbook/Workbook.h"

#ifndef QELM_FUZZ_FILE_NAME
#error "QELM_FUZZ_FILE_NAME names the input file, e.g. \"input.xlsx\""
#endif

namespace {

// Reads every cell through the sheet's own accessors, so a sheet whose shape
// and cells disagree shows up.
std::size_t walk(const qelm::platform::workbook::Workbook& book) {
  std::size_t characters = 0;
  for (const auto& sheet : book.sheets) {
    const std::size_t columns = sheet.columnCount();
    for (std::size_t r = 0; r < sheet.rowCount(); ++r)
      for (std::size_t c = 0; c < columns; ++c) characters += sheet.cell(r, c).text.size();
  }
  return characters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qelm::fuzz::InputFile file;
  const auto& path = file.write(QELM_FUZZ_FILE_NAME, data, size);
  try {
    const auto book = qelm::platform::workbook::readWorkbook(path);
    volatile std::size_t characters = walk(book);
    (void)characters;
  } catch (const qelm::platform::workbook::WorkbookError&) {
  }
  return 0;
}
