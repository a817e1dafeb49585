#pragma once

// The XML reading the package cell readers share: expat parses a part as its
// bytes unpack, so no part is held whole, and hands each element, its
// attributes and its text to a handler. Names come with their namespace URI
// (prefixes are the file's own choice); text may arrive in pieces, which the
// handlers join where they need it.

#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

class Package;

// expat holds one token (a start tag with its attributes, a comment) whole
// until it ends. A cell's text may stand in one attribute, so a token may be
// as long as the text bound admits, with room for the tag around it; a part
// that goes on further without handing anything over is refused, naming the
// figure.
inline constexpr std::size_t kMaxTokenBytes = kMaxTextBytes + 4'000'000 / kFuzzingDivisor;

// An element's or attribute's name: the namespace URI ("" for none) and the
// local name.
struct XmlName {
  std::string_view space, local;
};

// The attributes of the element being opened, valid during that call only.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
  // The value of the attribute `local` in the namespace `space`; in any
  // namespace, or none, when `space` is not given.
  std::optional<std::string_view> get(std::string_view local, std::optional<std::string_view> space = {}) const;

 private:
  const char** pairs_;  // name, value, name, value, ..., null
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void startElement(const XmlName& name, const XmlAttributes& attributes) = 0;
  virtual void endElement(const XmlName&) {}
  virtual void characters(std::string_view) {}
};

// The namespaces of an .ods content part.
namespace odf {
inline constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
inline constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr std::string_view kCalcExt = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
}  // namespace odf

// Parses the part `name` of the package into `handler`, as it unpacks; false
// when the package holds no such part. A part that is no well-formed XML
// refuses the package as damaged; an exception from the handler ends the
// parse and comes out as it was thrown; std::bad_alloc when the parser runs
// out of memory.
bool parseXmlPart(const Package& package, std::string_view name, XmlHandler& handler);

// The same for a part the workbook names (its sheets, its shared strings,
// its content), which a damaged copy may have lost: read without it, a sheet
// would show no cells. Throws WorkbookError for a part the package lacks.
void parseNamedXmlPart(const Package& package, std::string_view name, XmlHandler& handler);

}  // namespace qelm::platform::workbook::detail
