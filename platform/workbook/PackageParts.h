#pragma once

// The parts of a zip package (.xlsx) link each other through relationship
// files whose targets may be written relative to the linking part
// ("worksheets/sheet1.xml") or as absolute part names
// ("/xl/worksheets/sheet1.xml"). orcus 0.17 finds only the relative form and
// reads an empty workbook otherwise, so packages are handed to it with every
// target written relative to its part's folder.

#include <optional>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// The package with every internal relationship target written as the plain
// relative path from the linking part's folder ("worksheets/sheet1.xml",
// "../media/image1.png"); nullopt when every target already is one (or the
// content is no zip archive, which the importer then reports).
std::optional<std::string> withRelativePartNames(std::string_view package);

// The target of a relationship in `relsPath` ("xl/_rels/workbook.xml.rels"),
// absolute or relative, as the plain relative path from the folder of the
// part the relationship file belongs to ("xl/").
std::string relativeTarget(std::string_view relsPath, std::string_view target);

}  // namespace qelm::platform::workbook::detail
