#pragma once

// The XML parser the package cell readers share (orcus's SAX parser: it
// hands each text and attribute over as the file writes it, entities
// decoded).

#include <orcus/sax_parser.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

namespace qelm::platform::workbook::detail {

// Runs orcus's SAX parser over a part; `handler` sees every element. The
// parser looks at the character where a truncated part ends without asking
// whether there is one, as it may on text that ends in a NUL; the part is
// given NULs past its end so that it finds one and refuses the part.
template <class Handler>
void parseXml(std::vector<unsigned char>& xml, Handler& handler) {
  constexpr std::size_t kEndPadding = 16;
  const std::size_t size = xml.size();
  xml.resize(size + kEndPadding, 0);
  orcus::sax_parser<Handler> parser(reinterpret_cast<const char*>(xml.data()), size, handler);
  parser.parse();
  xml.resize(size);
}

// The handler calls of the parser that a reader may leave alone.
struct QuietHandler {
  void doctype(const orcus::sax::doctype_declaration&) {}
  void start_declaration(std::string_view) {}
  void end_declaration(std::string_view) {}
  void characters(std::string_view, bool) {}
  void end_element(const orcus::sax::parser_element&) {}
};

}  // namespace qelm::platform::workbook::detail
