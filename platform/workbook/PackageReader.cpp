// Step 1 of 4 of an .xlsx or .ods cell: the reader's entry, running steps 2-3 in a child process.
//
// The cells are read in a child process, as the legacy reader's are, so that
// a fault on a damaged package or a runaway part ends the child only; the
// formulas left to compute are computed here (step 4, Formulas.cpp).

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/workbook/Formulas.h"
#include "platform/workbook/PackageCells.h"
#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/XlsReply.h"

namespace qelm::platform::workbook::detail {

namespace {

constexpr std::string_view kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// The cells of the package in the reply's form, or its refusal.
XlsReply replyOf(const std::filesystem::path& file, std::string_view package) {
  XlsReply reply;
  try {
    PackageContent content = readPackageCells(file, package);
    reply.sheets = std::move(content.sheets);
    reply.formulas = std::move(content.formulas);
  } catch (const WorkbookError& e) {
    reply = {};
    reply.openingError = e.what();
  } catch (const std::bad_alloc&) {
    reply = {};
    reply.openingError = outOfMemory(file).what();
  } catch (const std::exception&) {
    reply = {};
    reply.openingError = damagedWorkbook(file).what();
  }
  return reply;
}

}  // namespace

PackageContent readPackageCells(const std::filesystem::path& file, std::string_view content) {
  const Package package(file, content);
  // An .ods begins with its media type; only its start is kept.
  std::string mime;
  const bool isOds = package.read("mimetype", [&](std::string_view bytes) {
    if (mime.size() < kOdsMimeType.size()) mime += bytes.substr(0, kOdsMimeType.size() - mime.size());
  });
  if (!isOds) return readXlsxCells(package);
  if (!mime.starts_with(kOdsMimeType)) throw notAWorkbook(file);
  return readOdsCells(package);
}

Workbook readPackage(const std::filesystem::path& file, std::string_view package) {
  XlsReply reply = readInChild(
      file, [&] { return replyOf(file, package); }, damagedWorkbook(file));
  if (reply.openingError) throw WorkbookError(*reply.openingError);
  Workbook book;
  book.sheets = std::move(reply.sheets);
  if (book.sheets.empty()) throw WorkbookError("The file " + quoted(file) + " holds no sheet.");
  computeFormulas(book, std::move(reply.formulas), file);
  return book;
}

}  // namespace qelm::platform::workbook::detail
