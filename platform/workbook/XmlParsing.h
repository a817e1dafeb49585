#pragma once

// The XML parser the package cell readers share (orcus's SAX parser: it
// hands each text and attribute over as the file writes it, entities
// decoded).

#include <orcus/sax_parser.hpp>

#include <string_view>
#include <vector>

namespace qelm::platform::workbook::detail {

// Runs orcus's SAX parser over a part; `handler` sees every element.
template <class Handler>
void parseXml(const std::vector<unsigned char>& xml, Handler& handler) {
  orcus::sax_parser<Handler> parser(reinterpret_cast<const char*>(xml.data()), xml.size(), handler);
  parser.parse();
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
