// Step 1 of 4 of an .xlsx or .ods cell: the reader's entry, running steps 2-3 in a child process.
//
// The cells are read in a child process, as the legacy reader's are, so that
// a fault on a damaged package or a runaway part ends the child only; the
// formulas left to compute are computed here (step 4, Formulas.cpp).

#include <orcus/exception.hpp>
#include <orcus/zip_archive.hpp>

#include <new>
#include <stdexcept>
#include <string>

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
    reply.openingError = "There is not enough free memory to handle the file.";
  } catch (const std::exception&) {
    reply = {};
    reply.openingError = damagedWorkbook(file).what();
  }
  return reply;
}

}  // namespace

PackageContent readPackageCells(const std::filesystem::path& file, std::string_view content) {
  const Package package(file, content);
  try {
    if (const auto mime = package.part("mimetype")) {
      const std::string_view type(reinterpret_cast<const char*>(mime->data()), mime->size());
      if (!type.starts_with(kOdsMimeType)) throw notAWorkbook(file);
      return readOdsCells(package);
    }
    return readXlsxCells(package);
  } catch (const orcus::general_error&) {
    throw damagedPackage(package);  // a part that is no well-formed XML
  } catch (const orcus::zip_error&) {
    throw damagedPackage(package);
  } catch (const std::invalid_argument&) {
    throw damagedPackage(package);  // the parser's reading of a malformed "&#...;" reference
  } catch (const std::out_of_range&) {
    throw damagedPackage(package);  // the same, beyond the range of a character
  }
}

Workbook readPackage(const std::filesystem::path& file, std::string_view package) {
  XlsReply reply = readInChild(
      file, [&] { return replyOf(file, package); }, damagedWorkbook(file));
  if (reply.openingError) throw WorkbookError(*reply.openingError);
  Workbook book;
  book.sheets = std::move(reply.sheets);
  if (book.sheets.empty()) throw WorkbookError("The file " + quoted(file) + " holds no sheet.");
  computeFormulas(book, reply.formulas, file);
  return book;
}

}  // namespace qelm::platform::workbook::detail
