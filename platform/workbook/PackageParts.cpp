#include "platform/workbook/PackageParts.h"

#include "platform/workbook/PackageCells.h"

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

constexpr std::string_view kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr std::string_view kSharedStringsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr std::string_view kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// `tag` with the value of its attribute `name` set to `value`, when it has one.
std::string withAttribute(std::string tag, std::string_view name, std::size_t value) {
  if (const auto at = attributeValue(tag, name)) tag.replace(at->first, at->second, std::to_string(value));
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

// True when the workbook part asks to be calculated anew when opened
// (calcPr fullCalcOnLoad), as the files scripts write do.
bool asksToRecalculate(std::string_view workbook) {
  const auto calc = workbook.find("calcPr");
  if (calc == std::string_view::npos) return false;
  const std::string_view element = workbook.substr(calc, workbook.find('>', calc) - calc);
  const auto flag = attributeValue(element, "fullCalcOnLoad");
  if (!flag) return false;
  const std::string_view value = element.substr(flag->first, flag->second);
  return value == "1" || value == "true";
}

// Writes every worksheet's cells as the importer is to read them
// (PackageCells.h), moving the inline texts into the shared string table;
// true when the workbook asks to be calculated anew when opened.
bool prepareWorksheets(PackageEdit& edit) {
  std::string workbook;
  for (const auto& name : edit.names())
    if (name == "workbook.xml" || name.ends_with("/workbook.xml")) {
      workbook = name;
      break;
    }
  if (workbook.empty()) return false;
  const std::string folder =
      workbook.substr(0, workbook.find_last_of('/') == std::string::npos ? 0 : workbook.find_last_of('/'));
  const std::string prefix = folder.empty() ? "" : folder + "/";
  const std::string rels = prefix + "_rels/" + workbook.substr(prefix.size()) + ".rels";
  const bool recalculate = asksToRecalculate(edit.text(workbook));
  if (!edit.has(rels)) return recalculate;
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
    if (auto prepared = worksheetForTheImporter(edit.text(name), existing + items.size(), items))
      edit.set(name, std::move(*prepared));
  }
  if (items.empty()) return recalculate;
  if (hasTable) {
    edit.set(table, withItems(edit.text(table), existing, items));
    return recalculate;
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
  return recalculate;
}

// The cells of an .ods package's content as the importer is to read them.
void prepareOdsContent(PackageEdit& edit) {
  if (!edit.has("content.xml")) return;
  if (auto prepared = odsContentForTheImporter(edit.text("content.xml"))) edit.set("content.xml", std::move(*prepared));
}

}  // namespace

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  StoredZip zip;
  for (const auto& [name, data] : entries) zip.add(name, data);
  return zip.finish();
}

PreparedPackage preparedPackage(std::string_view package) {
  try {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(package.data()), package.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    PackageEdit edit(archive);
    relinkRelationships(edit);
    PreparedPackage prepared;
    prepared.recalculate = prepareWorksheets(edit);
    prepareOdsContent(edit);
    if (edit.changed()) prepared.content = edit.zip();
    return prepared;
  } catch (const std::exception&) {
    return {};  // the importer reports a damaged package itself
  }
}

}  // namespace qelm::platform::workbook::detail
