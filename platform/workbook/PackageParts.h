#pragma once

// The parts of a zip package (.xlsx) link each other through relationship
// files whose targets may be written relative to the linking part
// ("worksheets/sheet1.xml") or as absolute part names
// ("/xl/worksheets/sheet1.xml"). orcus 0.17 finds only the relative form and
// reads an empty workbook otherwise. So packages are handed to it with every
// target written relative to its part's folder, and with their cells written
// as it reads them (PackageCells.h).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelm::platform::workbook::detail {

// The package as the importer is to read it: every internal relationship
// target written as the plain relative path from the linking part's folder
// ("worksheets/sheet1.xml", "../media/image1.png"), and the cells of its
// sheets as PackageCells.h writes them (inline texts moved into the shared
// string table, which is added with its relationship and content type when
// the package has none).
struct PreparedPackage {
  std::optional<std::string>
      content;               // nullopt when nothing needs a change, or for no zip archive (the importer reports it)
  bool recalculate = false;  // the workbook asks to be calculated anew when opened (calcPr fullCalcOnLoad),
                             // as the files scripts write do: the results they store are placeholders
};
PreparedPackage preparedPackage(std::string_view package);

// The target of a relationship in `relsPath` ("xl/_rels/workbook.xml.rels"),
// absolute or relative, as the plain relative path from the folder of the
// part the relationship file belongs to ("xl/").
std::string relativeTarget(std::string_view relsPath, std::string_view target);

// A zip archive of the given entries (name, content), stored uncompressed.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace qelm::platform::workbook::detail
