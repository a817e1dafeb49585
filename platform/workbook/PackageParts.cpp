#include "platform/workbook/PackageParts.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <array>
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

std::optional<std::string> withRelativePartNames(std::string_view package) {
  try {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(package.data()), package.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    // Only the small relationship files are read unless one needs a change.
    std::map<std::string, std::string> changed;
    for (std::size_t i = 0; i < archive.get_file_entry_count(); ++i) {
      const std::string name(archive.get_file_entry_name(i));
      if (!name.ends_with(".rels")) continue;
      if (auto relative = relativeRelationships(name, entryText(archive, name))) changed[name] = std::move(*relative);
    }
    if (changed.empty()) return std::nullopt;
    StoredZip zip;
    for (std::size_t i = 0; i < archive.get_file_entry_count(); ++i) {
      const std::string name(archive.get_file_entry_name(i));
      if (name.empty() || name.back() == '/') continue;  // a folder entry
      const auto it = changed.find(name);
      zip.add(name, it != changed.end() ? it->second : entryText(archive, name));
    }
    return zip.finish();
  } catch (const std::exception&) {
    return std::nullopt;  // the importer reports a damaged package itself
  }
}

}  // namespace qelm::platform::workbook::detail
