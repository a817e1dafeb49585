#include "platform/workbook/PackageParts.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <stdexcept>
#include <vector>

namespace qelm::platform::workbook::detail {

namespace {

std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// "a/./b/../c" as {"a", "c"}: the segments of a part name, dots resolved.
std::vector<std::string> normalised(const std::vector<std::string>& segments) {
  std::vector<std::string> out;
  for (const auto& s : segments) {
    if (s.empty() || s == ".") continue;
    if (s == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(s);
  }
  return out;
}

// The folder of the part a relationship file describes: "xl/_rels/a.xml.rels"
// describes "xl/a.xml" in "xl"; "_rels/.rels" the package root.
std::vector<std::string> sourceFolder(std::string_view relsPath) {
  auto segments = normalised(splitPath(relsPath));
  if (segments.size() >= 2)
    segments.resize(segments.size() - 2);  // drop "_rels" and the file
  else
    segments.clear();
  return segments;
}

// Where a relationship file holds an attribute `Target="..."` (or with
// single quotes) of a relationship that is not external.
struct TargetSpan {
  std::size_t begin, end;  // the value, without its quotes
};

std::vector<TargetSpan> internalTargets(std::string_view xml) {
  std::vector<TargetSpan> spans;
  std::size_t pos = 0;
  while ((pos = xml.find("<", pos)) != std::string_view::npos) {
    const auto close = xml.find('>', pos);
    if (close == std::string_view::npos) break;
    const std::string_view element = xml.substr(pos, close - pos);
    const bool external = element.find("TargetMode=\"External\"") != std::string_view::npos ||
                          element.find("TargetMode='External'") != std::string_view::npos;
    for (const char quote : {'"', '\''}) {
      const std::string attribute = std::string(" Target=") + quote;
      const auto at = element.find(attribute);
      if (external || at == std::string_view::npos) continue;
      const auto valueBegin = at + attribute.size();
      const auto valueEnd = element.find(quote, valueBegin);
      if (valueEnd == std::string_view::npos) continue;
      spans.push_back({pos + valueBegin, pos + valueEnd});
    }
    pos = close + 1;
  }
  return spans;
}

std::uint32_t crc32(std::string_view data) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const unsigned char byte : data) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// A zip archive of stored (uncompressed) entries, enough for the importer.
class StoredZip {
 public:
  void add(const std::string& name, const std::string& data) {
    const std::uint32_t crc = crc32(data);
    const auto offset = static_cast<std::uint32_t>(out_.size());
    put32(out_, 0x04034b50);
    header(out_, name, data, crc);
    out_ += name;
    out_ += data;
    put32(directory_, 0x02014b50);
    put16(directory_, 20);  // made by
    header(directory_, name, data, crc);
    put16(directory_, 0);  // comment length
    put16(directory_, 0);  // disk number
    put16(directory_, 0);  // internal attributes
    put32(directory_, 0);  // external attributes
    put32(directory_, offset);
    directory_ += name;
    ++count_;
  }

  std::string finish() {
    const auto directoryOffset = static_cast<std::uint32_t>(out_.size());
    out_ += directory_;
    put32(out_, 0x06054b50);
    put16(out_, 0);
    put16(out_, 0);
    put16(out_, static_cast<std::uint16_t>(count_));
    put16(out_, static_cast<std::uint16_t>(count_));
    put32(out_, static_cast<std::uint32_t>(directory_.size()));
    put32(out_, directoryOffset);
    put16(out_, 0);
    return std::move(out_);
  }

 private:
  static void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  }
  static void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
  }
  // The fields a local header and a directory entry share.
  static void header(std::string& s, const std::string& name, const std::string& data, std::uint32_t crc) {
    put16(s, 20);    // version needed
    put16(s, 0);     // flags
    put16(s, 0);     // stored
    put16(s, 0);     // time
    put16(s, 0x21);  // date: 1980-01-01
    put32(s, crc);
    put32(s, static_cast<std::uint32_t>(data.size()));
    put32(s, static_cast<std::uint32_t>(data.size()));
    put16(s, static_cast<std::uint16_t>(name.size()));
    put16(s, 0);  // extra field length
  }

  std::string out_, directory_;
  std::size_t count_ = 0;
};

}  // namespace

std::string relativeTarget(std::string_view relsPath, std::string_view target) {
  const auto base = sourceFolder(relsPath);
  std::vector<std::string> full;
  if (target.empty() || target.front() != '/') full = base;
  for (auto& s : splitPath(target)) full.push_back(std::move(s));
  full = normalised(full);
  std::size_t shared = 0;
  while (shared < base.size() && shared + 1 < full.size() && base[shared] == full[shared]) ++shared;
  std::string out;
  for (std::size_t i = shared; i < base.size(); ++i) out += "../";
  for (std::size_t i = shared; i < full.size(); ++i) out += (i > shared ? "/" : "") + full[i];
  return out;
}

namespace {

// The relationship file with every internal target made plain relative;
// nullopt when it needs no change.
std::optional<std::string> relativeRelationships(const std::string& relsPath, std::string data) {
  bool changed = false;
  const auto spans = internalTargets(data);
  // From the last to the first, so earlier positions stay valid.
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    const std::string target = data.substr(it->begin, it->end - it->begin);
    const std::string relative = relativeTarget(relsPath, target);
    if (relative == target) continue;
    data.replace(it->begin, it->end - it->begin, relative);
    changed = true;
  }
  if (!changed) return std::nullopt;
  return data;
}

std::string entryText(const orcus::zip_archive& archive, std::string_view name) {
  std::vector<unsigned char> buffer;
  if (!archive.read_file_entry(name, buffer)) throw std::runtime_error("unreadable zip entry");
  return {buffer.begin(), buffer.end()};
}

}  // namespace

namespace {

constexpr std::string_view kInlineAttribute[] = {"t=\"inlineStr\"", "t='inlineStr'"};
constexpr std::string_view kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr std::string_view kSharedStringsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr std::string_view kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Where the start tag `tag` sets t="inlineStr" (after a blank), if it does.
std::size_t inlineAttribute(std::string_view tag) {
  for (const std::string_view attribute : kInlineAttribute) {
    const auto at = tag.find(attribute);
    if (at != std::string_view::npos && at > 0 &&
        (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r'))
      return at;
  }
  return std::string_view::npos;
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

// `tag` with the value of its attribute `name` set to `value`, when it has one.
std::string withAttribute(std::string tag, std::string_view name, std::size_t value) {
  for (const char quote : {'"', '\''}) {
    const std::string key = " " + std::string(name) + "=" + quote;
    const auto at = tag.find(key);
    if (at == std::string::npos) continue;
    const auto begin = at + key.size();
    const auto end = tag.find(quote, begin);
    if (end != std::string::npos) tag.replace(begin, end - begin, std::to_string(value));
  }
  return tag;
}

// The shared string items appended to an existing table.
std::string withItems(const std::string& table, std::size_t existing, const std::vector<std::string>& items) {
  std::string added;
  for (const auto& item : items) added += "<si>" + item + "</si>";
  const auto start = table.find("<sst");
  const auto startEnd = start == std::string::npos ? std::string::npos : table.find('>', start);
  if (startEnd == std::string::npos) throw std::runtime_error("no shared string table");
  const std::size_t total = existing + items.size();
  std::string tag = table.substr(start, startEnd - start + 1);
  std::string out = table.substr(0, start);
  if (tag.ends_with("/>")) {  // an empty table: <sst .../>
    tag = withAttribute(withAttribute(tag.substr(0, tag.size() - 2) + ">", "count", total), "uniqueCount", total);
    return out + tag + added + "</sst>" + table.substr(startEnd + 1);
  }
  const auto close = table.rfind("</sst>");
  if (close == std::string::npos || close < startEnd) throw std::runtime_error("no shared string table end");
  tag = withAttribute(withAttribute(tag, "count", total), "uniqueCount", total);
  return out + tag + table.substr(startEnd + 1, close - startEnd - 1) + added + table.substr(close);
}

std::size_t itemCount(std::string_view table) {
  std::size_t count = 0;
  for (std::size_t at = table.find("<si"); at != std::string_view::npos; at = table.find("<si", at + 3)) {
    const char next = at + 3 < table.size() ? table[at + 3] : '\0';
    if (next == '>' || next == ' ' || next == '/') ++count;
  }
  return count;
}

// The Target of the relationship of the given type in a relationship file.
std::optional<std::string> targetOfType(std::string_view rels, std::string_view type) {
  for (std::size_t at = rels.find("<Relationship "); at != std::string_view::npos;
       at = rels.find("<Relationship ", at + 1)) {
    const auto end = rels.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view element = rels.substr(at, end - at);
    if (element.find(type) == std::string_view::npos) continue;
    for (const char quote : {'"', '\''}) {
      const std::string key = std::string(" Target=") + quote;
      const auto t = element.find(key);
      if (t == std::string_view::npos) continue;
      const auto valueEnd = element.find(quote, t + key.size());
      if (valueEnd != std::string_view::npos)
        return std::string(element.substr(t + key.size(), valueEnd - t - key.size()));
    }
  }
  return std::nullopt;
}

std::string insertedBefore(const std::string& xml, std::string_view closing, const std::string& element) {
  const auto at = xml.rfind(closing);
  if (at == std::string::npos) throw std::runtime_error("no closing tag");
  return xml.substr(0, at) + element + xml.substr(at);
}

std::string joined(const std::vector<std::string>& segments) {
  std::string out;
  for (const auto& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

// The entries of a package, read once, with the changes made to them.
class PackageEdit {
 public:
  explicit PackageEdit(const orcus::zip_archive& archive) : archive_(archive) {
    for (std::size_t i = 0; i < archive.get_file_entry_count(); ++i)
      names_.emplace_back(archive.get_file_entry_name(i));
  }
  const std::vector<std::string>& names() const { return names_; }
  bool has(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end() || changed_.count(name);
  }
  // The entry as changed, or as unzipped the first time it was asked for.
  const std::string& text(const std::string& name) {
    if (const std::string* known = held(name)) return *known;
    return read_.emplace(name, entryText(archive_, name)).first->second;
  }
  void set(const std::string& name, std::string data) {
    changed_[name] = std::move(data);
    read_.erase(name);
  }
  bool changed() const { return !changed_.empty(); }

  // The package anew; the texts read so far go into it, the other entries are
  // unzipped now.
  std::string zip() {
    StoredZip zip;
    for (const auto& name : names_) {
      if (name.empty() || name.back() == '/') continue;  // a folder entry
      if (const std::string* known = held(name))
        zip.add(name, *known);
      else
        zip.add(name, entryText(archive_, name));
      read_.erase(name);
    }
    for (const auto& [name, data] : changed_)
      if (std::find(names_.begin(), names_.end(), name) == names_.end()) zip.add(name, data);
    return zip.finish();
  }

 private:
  const std::string* held(const std::string& name) const {
    if (const auto it = changed_.find(name); it != changed_.end()) return &it->second;
    if (const auto it = read_.find(name); it != read_.end()) return &it->second;
    return nullptr;
  }

  const orcus::zip_archive& archive_;
  std::vector<std::string> names_;
  std::map<std::string, std::string> changed_;
  std::map<std::string, std::string> read_;  // entries unzipped and not changed
};

void relinkRelationships(PackageEdit& edit) {
  for (const auto& name : edit.names()) {
    if (!name.ends_with(".rels")) continue;
    if (auto relative = relativeRelationships(name, edit.text(name))) edit.set(name, std::move(*relative));
  }
}

// Moves the inline texts of every worksheet into the shared string table.
void shareInlineStrings(PackageEdit& edit) {
  std::string workbook;
  for (const auto& name : edit.names())
    if (name == "workbook.xml" || name.ends_with("/workbook.xml")) {
      workbook = name;
      break;
    }
  if (workbook.empty()) return;
  const std::string folder =
      workbook.substr(0, workbook.find_last_of('/') == std::string::npos ? 0 : workbook.find_last_of('/'));
  const std::string prefix = folder.empty() ? "" : folder + "/";
  const std::string rels = prefix + "_rels/" + workbook.substr(prefix.size()) + ".rels";
  if (!edit.has(rels)) return;
  std::string relsText = edit.text(rels);
  // The table the workbook links, if any (targets are relative by now).
  std::string table;
  if (const auto target = targetOfType(relsText, kSharedStringsType))
    table = joined(normalised(splitPath(prefix + relativeTarget(rels, *target))));
  const bool hasTable = !table.empty() && edit.has(table);
  const std::size_t existing = hasTable ? itemCount(edit.text(table)) : 0;

  std::vector<std::string> items;
  for (const auto& name : edit.names()) {
    if (!name.ends_with(".xml") || name.find("worksheets/") == std::string::npos) continue;
    if (auto shared = sharedStringCells(edit.text(name), existing + items.size(), items))
      edit.set(name, std::move(*shared));
  }
  if (items.empty()) return;
  if (hasTable) {
    edit.set(table, withItems(edit.text(table), existing, items));
    return;
  }
  table = prefix + "sharedStrings.xml";
  edit.set(table, withItems("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" +
                                std::string(kSpreadsheetNamespace) + "\" count=\"0\" uniqueCount=\"0\"/>",
                            0, items));
  edit.set(rels, insertedBefore(relsText, "</Relationships>",
                                "<Relationship Id=\"rIdQelmSharedStrings\" Type=\"" + std::string(kSharedStringsType) +
                                    "\" Target=\"sharedStrings.xml\"/>"));
  const std::string types = "[Content_Types].xml";
  if (edit.has(types))
    edit.set(types, insertedBefore(edit.text(types), "</Types>",
                                   "<Override PartName=\"/" + table + "\" ContentType=\"" +
                                       std::string(kSharedStringsContentType) + "\"/>"));
}

// The logical and error results of every worksheet's formulas written so
// that the importer passes them on.
void markFormulaResults(PackageEdit& edit) {
  for (const auto& name : edit.names()) {
    if (!name.ends_with(".xml") || name.find("worksheets/") == std::string::npos) continue;
    if (auto marked = markedFormulaResults(edit.text(name))) edit.set(name, std::move(*marked));
  }
}

// The cells of an .ods package's content as the importer is to read them.
void odsCellsOfContent(PackageEdit& edit) {
  if (!edit.has("content.xml")) return;
  if (auto rewritten = odsCellsForTheImporter(edit.text("content.xml"))) edit.set("content.xml", std::move(*rewritten));
}

// The numbers of every worksheet, and of an .ods package's content, in
// their shortest form.
void shortenNumbers(PackageEdit& edit) {
  for (const auto& name : edit.names()) {
    const bool worksheet = name.ends_with(".xml") && name.find("worksheets/") != std::string::npos;
    if (!worksheet && name != "content.xml") continue;
    if (auto shortened = shortestNumbers(edit.text(name))) edit.set(name, std::move(*shortened));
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

// Where the start tag `tag` sets the attribute `name` (after a blank): the
// value's first character and its length.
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

}  // namespace

std::optional<std::string> markedFormulaResults(std::string_view xml) {
  std::string out;
  std::size_t copied = 0, pos = 0;
  bool changed = false;
  while ((pos = xml.find("<c ", pos)) != std::string_view::npos) {
    const auto tagEnd = xml.find('>', pos);
    if (tagEnd == std::string_view::npos) break;
    const std::string_view tag = xml.substr(pos, tagEnd - pos + 1);
    const auto type = attributeValue(tag, "t");
    const std::string_view kind = type ? tag.substr(type->first, type->second) : std::string_view{};
    const auto cellEnd = tag.ends_with("/>") ? std::string_view::npos : xml.find("</c>", tagEnd);
    if ((kind != "b" && kind != "e") || cellEnd == std::string_view::npos) {
      pos = tagEnd;
      continue;
    }
    const std::string_view body = xml.substr(tagEnd + 1, cellEnd - tagEnd - 1);
    const auto value = body.find("<v>");
    if ((body.find("<f>") == std::string_view::npos && body.find("<f ") == std::string_view::npos) ||
        value == std::string_view::npos) {
      pos = cellEnd;
      continue;
    }
    std::string newTag(tag);
    newTag.replace(type->first, type->second, "str");
    out += xml.substr(copied, pos - copied);
    out += newTag;
    out += body.substr(0, value + 3);
    out += kStoredResultMark;
    out += kind == "b" ? 'B' : 'E';
    out += body.substr(value + 3);
    out += "</c>";
    copied = pos = cellEnd + 4;
    changed = true;
  }
  if (!changed) return std::nullopt;
  out += xml.substr(copied);
  return out;
}

namespace {

// `tag` without its attribute `name`, if it has one.
void eraseAttribute(std::string& tag, std::string_view name) {
  if (const auto at = attributeValue(tag, name)) {
    const std::size_t begin = at->first - name.size() - 2;  // the name, "=" and the quote
    tag.erase(begin, at->first + at->second + 1 - begin);
  }
}

// An .ods cell's start tag as the importer is to read it; nullopt when it
// reads it right as it is.
std::optional<std::string> odsCellForTheImporter(std::string tag) {
  const auto attribute = [&](std::string_view name) -> std::string {
    const auto at = attributeValue(tag, name);
    return at ? tag.substr(at->first, at->second) : std::string();
  };
  const std::string type = attribute("office:value-type");
  const bool error = attribute("calcext:value-type") == "error";
  bool changed = false;
  // A formula whose stored result the importer drops: the result alone, as
  // a text or logical cell (an error as its text, which the cell shows).
  if (attributeValue(tag, "table:formula") && (type == "string" || type == "boolean" || error)) {
    eraseAttribute(tag, "table:formula");
    if (error) {
      for (const std::string_view name : {"office:value", "office:value-type", "calcext:value-type"})
        eraseAttribute(tag, name);
      tag.insert(tag.find(' '), " office:value-type=\"string\"");
    }
    changed = true;
  }
  // A logical cell: its formula, TRUE() or FALSE(), gives the value.
  if (type == "boolean" && !attributeValue(tag, "table:formula")) {
    const std::string truth = attribute("office:boolean-value");
    for (const std::string_view name : {"office:boolean-value", "office:value-type", "calcext:value-type"})
      eraseAttribute(tag, name);
    tag.insert(tag.find(' ') + 1,
               std::string("table:formula=\"of:=") + (truth == "true" || truth == "1" ? "TRUE()" : "FALSE()") + "\" ");
    changed = true;
  }
  if (!changed) return std::nullopt;
  return tag;
}

}  // namespace

std::optional<std::string> odsCellsForTheImporter(std::string_view xml) {
  constexpr std::string_view kCell = "<table:table-cell ";
  std::string out;
  std::size_t copied = 0, pos = 0;
  while ((pos = xml.find(kCell, pos)) != std::string_view::npos) {
    const auto tagEnd = xml.find('>', pos);
    if (tagEnd == std::string_view::npos) break;
    if (auto tag = odsCellForTheImporter(std::string(xml.substr(pos, tagEnd - pos + 1)))) {
      out += xml.substr(copied, pos - copied);
      out += *tag;
      copied = tagEnd + 1;
    }
    pos = tagEnd + 1;
  }
  if (copied == 0) return std::nullopt;
  out += xml.substr(copied);
  return out;
}

std::optional<std::string> shortestNumbers(std::string_view xml) {
  std::vector<std::pair<std::size_t, std::size_t>> numbers;  // where the texts of numbers begin and end
  // .ods: office:value="..." (a float, percentage or currency value).
  constexpr std::string_view kOdsValue = " office:value=\"";
  for (auto at = xml.find(kOdsValue); at != std::string_view::npos; at = xml.find(kOdsValue, at + 1)) {
    const auto begin = at + kOdsValue.size(), end = xml.find('"', begin);
    if (end == std::string_view::npos) break;
    numbers.emplace_back(begin, end);
  }
  // .xlsx: the <v> of a cell without a type or of type "n".
  for (auto at = xml.find("<c "); at != std::string_view::npos; at = xml.find("<c ", at + 1)) {
    const auto tagEnd = xml.find('>', at);
    if (tagEnd == std::string_view::npos) break;
    const std::string_view tag = xml.substr(at, tagEnd - at + 1);
    const auto type = attributeValue(tag, "t");
    if ((type && tag.substr(type->first, type->second) != "n") || tag.ends_with("/>")) continue;
    const auto cellEnd = xml.find("</c>", tagEnd);
    if (cellEnd == std::string_view::npos) break;
    const std::string_view body = xml.substr(tagEnd + 1, cellEnd - tagEnd - 1);  // looked at alone: no search runs on
    const auto value = body.find("<v>"), valueEnd = body.find("</v>");
    if (value != std::string_view::npos && valueEnd != std::string_view::npos && value < valueEnd)
      numbers.emplace_back(tagEnd + 1 + value + 3, tagEnd + 1 + valueEnd);
  }
  std::sort(numbers.begin(), numbers.end());
  std::string out;
  std::size_t copied = 0;
  for (const auto& [begin, end] : numbers) {
    const auto shortest = shortestForm(xml.substr(begin, end - begin));
    if (!shortest || begin < copied) continue;
    out += xml.substr(copied, begin - copied);
    out += *shortest;
    copied = end;
  }
  if (copied == 0) return std::nullopt;
  out += xml.substr(copied);
  return out;
}

bool asksToRecalculate(std::string_view package) {
  try {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(package.data()), package.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    for (std::size_t i = 0; i < archive.get_file_entry_count(); ++i) {
      const std::string_view name = archive.get_file_entry_name(i);
      if (name != "workbook.xml" && !name.ends_with("/workbook.xml")) continue;
      const std::string xml = entryText(archive, name);
      const auto calc = xml.find("calcPr");
      if (calc == std::string::npos) return false;
      const std::string_view element = std::string_view(xml).substr(calc, xml.find('>', calc) - calc);
      const auto flag = attributeValue(element, "fullCalcOnLoad");
      if (!flag) return false;
      const std::string_view value = element.substr(flag->first, flag->second);
      return value == "1" || value == "true";
    }
  } catch (const std::exception&) {
  }
  return false;
}

std::optional<std::string> sharedStringCells(std::string_view xml, std::size_t firstIndex,
                                             std::vector<std::string>& items) {
  std::string out;
  std::size_t copied = 0, pos = 0, next = firstIndex;
  while ((pos = xml.find("inlineStr", pos)) != std::string_view::npos) {
    const auto open = xml.rfind('<', pos);
    const auto tagEnd = xml.find('>', pos);
    if (open == std::string_view::npos || tagEnd == std::string_view::npos) break;
    std::string tag(xml.substr(open, tagEnd - open + 1));
    const auto attribute = inlineAttribute(tag);
    if (!tag.starts_with("<c ") || attribute == std::string::npos || open < copied) {
      pos = tagEnd;
      continue;
    }
    out += xml.substr(copied, open - copied);
    if (tag.ends_with("/>")) {  // an empty inline cell: an empty cell
      tag.erase(attribute, kInlineAttribute[0].size());
      out += tag;
      copied = pos = tagEnd + 1;
      continue;
    }
    const auto cellEnd = xml.find("</c>", tagEnd);
    if (cellEnd == std::string_view::npos) throw std::runtime_error("an inline text cell without its end");
    tag.replace(attribute, kInlineAttribute[0].size(), "t=\"s\"");
    items.push_back(inlineContent(xml.substr(tagEnd + 1, cellEnd - tagEnd - 1)));
    out += tag + "<v>" + std::to_string(next++) + "</v></c>";
    copied = pos = cellEnd + 4;
  }
  if (copied == 0) return std::nullopt;
  out += xml.substr(copied);
  return out;
}

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  StoredZip zip;
  for (const auto& [name, data] : entries) zip.add(name, data);
  return zip.finish();
}

std::optional<std::string> preparedPackage(std::string_view package) {
  try {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(package.data()), package.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    PackageEdit edit(archive);
    relinkRelationships(edit);
    shareInlineStrings(edit);
    markFormulaResults(edit);
    odsCellsOfContent(edit);
    shortenNumbers(edit);
    if (!edit.changed()) return std::nullopt;
    return edit.zip();
  } catch (const std::exception&) {
    return std::nullopt;  // the importer reports a damaged package itself
  }
}

}  // namespace qelm::platform::workbook::detail
