#include "platform/workbook/PackageCells.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace qelm::platform::workbook::detail {

namespace {

// A change to a part's XML: the text between `begin` and `end` replaced.
struct Edit {
  std::size_t begin, end;
  std::string text;
};

// The XML with the edits made (they come in order and do not overlap);
// nullopt without any.
std::optional<std::string> edited(std::string_view xml, const std::vector<Edit>& edits) {
  if (edits.empty()) return std::nullopt;
  std::string out;
  std::size_t copied = 0;
  for (const Edit& e : edits) {
    out += xml.substr(copied, e.begin - copied);
    out += e.text;
    copied = e.end;
  }
  out += xml.substr(copied);
  return out;
}

// Calls `visit(begin, tag)` with each start tag that begins with `start`.
template <class Visit>
void forEachStartTag(std::string_view xml, std::string_view start, Visit visit) {
  for (auto at = xml.find(start); at != std::string_view::npos;) {
    const auto tagEnd = xml.find('>', at);
    if (tagEnd == std::string_view::npos) return;
    visit(at, xml.substr(at, tagEnd - at + 1));
    at = xml.find(start, tagEnd + 1);
  }
}

// The value of the attribute `name` of `tag`, "" when it has none.
std::string_view attribute(std::string_view tag, std::string_view name) {
  const auto at = attributeValue(tag, name);
  return at ? tag.substr(at->first, at->second) : std::string_view{};
}

// `tag` with its attribute `name` (name, "=" and quoted value) replaced by
// `by`, when it has one.
void replaceAttribute(std::string& tag, std::string_view name, std::string_view by) {
  if (const auto at = attributeValue(tag, name)) {
    const std::size_t begin = at->first - name.size() - 2;  // the name, "=" and the quote
    tag.replace(begin, at->first + at->second + 1 - begin, by);
  }
}

// The shortest text that reads back to the same number as `text`, when it
// differs from it; nullopt for a text that is no plain number.
std::optional<std::string> shortestForm(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string shortest(buffer, written.ptr);
  if (shortest == text) return std::nullopt;
  return shortest;
}

// The content of the <is> element in a cell's body ("" when it has none).
std::string inlineContent(std::string_view body) {
  const auto open = body.find("<is");
  if (open == std::string_view::npos) return {};
  const auto openEnd = body.find('>', open);
  if (openEnd == std::string_view::npos || body[openEnd - 1] == '/') return {};  // <is/>
  const auto close = body.rfind("</is>");
  if (close == std::string_view::npos || close < openEnd) return {};
  return std::string(body.substr(openEnd + 1, close - openEnd - 1));
}

// One .xlsx cell: its start tag at `begin`, its body (the text up to its
// "</c>", which `end` follows; none for "<c .../>").
struct XlsxCell {
  std::size_t begin;
  std::string_view tag, body;
  std::size_t bodyBegin, end;
  bool empty;  // "<c .../>"
};

// The edits one .xlsx cell needs, appended to `edits`.
void editCell(const XlsxCell& cell, std::size_t& nextIndex, std::vector<std::string>& items, std::vector<Edit>& edits) {
  const std::string_view type = attribute(cell.tag, "t");
  if (type == "inlineStr") {
    std::string tag(cell.tag);
    if (cell.empty) {  // an empty inline cell: an empty cell
      replaceAttribute(tag, "t", "");
      edits.push_back({cell.begin, cell.begin + cell.tag.size(), tag});
      return;
    }
    replaceAttribute(tag, "t", "t=\"s\"");
    items.push_back(inlineContent(cell.body));
    edits.push_back({cell.begin, cell.end, tag + "<v>" + std::to_string(nextIndex++) + "</v></c>"});
    return;
  }
  const auto value = cell.body.find("<v>"), valueEnd = cell.body.find("</v>");
  if (value == std::string_view::npos || valueEnd == std::string_view::npos || valueEnd < value) return;
  const std::size_t valueBegin = cell.bodyBegin + value + 3;
  const bool formula =
      cell.body.find("<f>") != std::string_view::npos || cell.body.find("<f ") != std::string_view::npos;
  if ((type == "b" || type == "e") && formula) {
    const auto t = attributeValue(cell.tag, "t");
    edits.push_back({cell.begin + t->first, cell.begin + t->first + t->second, "str"});
    edits.push_back({valueBegin, valueBegin, std::string(kStoredResultMark) + (type == "b" ? 'B' : 'E')});
    return;
  }
  if (type.empty() || type == "n")
    if (const auto shortest = shortestForm(cell.body.substr(value + 3, valueEnd - value - 3)))
      edits.push_back({valueBegin, cell.bodyBegin + valueEnd, *shortest});
}

// An .ods cell's start tag as the importer is to read it; nullopt when it
// reads it right as it is.
std::optional<std::string> odsCell(std::string tag) {
  const std::string type(attribute(tag, "office:value-type"));
  const bool error = attribute(tag, "calcext:value-type") == "error";
  const bool formula = attributeValue(tag, "table:formula").has_value();
  bool changed = false;
  // A formula whose stored result the importer drops: the result alone, as
  // a text or logical cell (an error as its text, which the cell shows).
  if (formula && (type == "string" || type == "boolean" || error)) {
    replaceAttribute(tag, "table:formula", "");
    if (error) {
      for (const std::string_view name : {"office:value", "office:value-type", "calcext:value-type"})
        replaceAttribute(tag, name, "");
      tag.insert(tag.find(' '), " office:value-type=\"string\"");
    }
    changed = true;
  }
  // A logical cell: its formula, TRUE() or FALSE(), gives the value.
  if (type == "boolean" && !attributeValue(tag, "table:formula")) {
    const std::string_view truth = attribute(tag, "office:boolean-value");
    const std::string value = truth == "true" || truth == "1" ? "TRUE()" : "FALSE()";
    for (const std::string_view name : {"office:boolean-value", "office:value-type", "calcext:value-type"})
      replaceAttribute(tag, name, "");
    tag.insert(tag.find(' ') + 1, "table:formula=\"of:=" + value + "\" ");
    changed = true;
  }
  if (const auto number = attributeValue(tag, "office:value"))
    if (const auto shortest = shortestForm(std::string_view(tag).substr(number->first, number->second))) {
      tag.replace(number->first, number->second, *shortest);
      changed = true;
    }
  if (!changed) return std::nullopt;
  return tag;
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> attributeValue(std::string_view tag, std::string_view name) {
  for (const char quote : {'"', '\''}) {
    const std::string key = std::string(name) + "=" + quote;
    for (auto at = tag.find(key); at != std::string_view::npos; at = tag.find(key, at + 1)) {
      if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\n' && tag[at - 1] != '\r'))
        continue;
      const auto begin = at + key.size(), end = tag.find(quote, begin);
      if (end != std::string_view::npos) return std::pair{begin, end - begin};
    }
  }
  return std::nullopt;
}

std::optional<std::string> worksheetForTheImporter(std::string_view xml, std::size_t firstIndex,
                                                   std::vector<std::string>& items) {
  std::vector<Edit> edits;
  std::size_t next = firstIndex;
  forEachStartTag(xml, "<c ", [&](std::size_t begin, std::string_view tag) {
    XlsxCell cell{begin, tag, {}, begin + tag.size(), begin + tag.size(), tag.ends_with("/>")};
    if (!cell.empty) {
      const auto close = xml.find("</c>", cell.bodyBegin);
      if (close == std::string_view::npos) {
        if (attribute(tag, "t") == "inlineStr") throw std::runtime_error("an inline text cell without its end");
        return;
      }
      cell.body = xml.substr(cell.bodyBegin, close - cell.bodyBegin);
      cell.end = close + 4;
    }
    editCell(cell, next, items, edits);
  });
  return edited(xml, edits);
}

std::optional<std::string> odsContentForTheImporter(std::string_view xml) {
  std::vector<Edit> edits;
  forEachStartTag(xml, "<table:table-cell ", [&](std::size_t begin, std::string_view tag) {
    if (auto rewritten = odsCell(std::string(tag))) edits.push_back({begin, begin + tag.size(), std::move(*rewritten)});
  });
  return edited(xml, edits);
}

}  // namespace qelm::platform::workbook::detail
