#include "platform/workbook/XmlParsing.h"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <new>

#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

namespace {

// Between a name's namespace URI and its local part. A control character
// can stand in no XML 1.0 name or URI, so no name can be split wrongly.
constexpr char kSeparator = '\x01';

XmlName splitName(const char* name) {
  const std::string_view whole(name);
  const auto at = whole.find(kSeparator);
  if (at == std::string_view::npos) return {{}, whole};
  return {whole.substr(0, at), whole.substr(at + 1)};
}

// One expat parser fed with a part's pieces. expat is C: nothing may unwind
// through it, so a handler's exception is kept, the parser stopped, and the
// exception thrown again once expat has returned.
class ExpatParser {
 public:
  explicit ExpatParser(XmlHandler& handler) : handler_(handler), parser_(XML_ParserCreateNS(nullptr, kSeparator)) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &ExpatParser::onStart, &ExpatParser::onEnd);
    XML_SetCharacterDataHandler(parser_, &ExpatParser::onCharacters);
  }
  ~ExpatParser() { XML_ParserFree(parser_); }
  ExpatParser(const ExpatParser&) = delete;
  ExpatParser& operator=(const ExpatParser&) = delete;

  void feed(const Package& package, std::string_view bytes, bool last) {
    // expat takes an int length: a piece larger than that goes in parts.
    constexpr std::size_t kMaxPiece = std::numeric_limits<int>::max() / 2;
    do {
      const std::size_t piece = std::min(bytes.size(), kMaxPiece);
      const bool final = last && piece == bytes.size();
      if (XML_Parse(parser_, bytes.data(), static_cast<int>(piece), final) != XML_STATUS_OK) fail(package);
      bytes.remove_prefix(piece);
    } while (!bytes.empty());
  }

 private:
  [[noreturn]] void fail(const Package& package) {
    if (failure_) std::rethrow_exception(failure_);
    if (XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
    throw damagedWorkbook(package.file());
  }

  template <class Call>
  static void guarded(void* self, Call call) {
    auto& parser = *static_cast<ExpatParser*>(self);
    if (parser.failure_) return;  // expat may still report what it had read
    try {
      call(parser.handler_);
    } catch (...) {
      parser.failure_ = std::current_exception();
      XML_StopParser(parser.parser_, XML_FALSE);
    }
  }

  static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    guarded(self, [&](XmlHandler& h) { h.startElement(splitName(name), XmlAttributes(attributes)); });
  }
  static void XMLCALL onEnd(void* self, const XML_Char* name) {
    guarded(self, [&](XmlHandler& h) { h.endElement(splitName(name)); });
  }
  static void XMLCALL onCharacters(void* self, const XML_Char* text, int length) {
    guarded(self, [&](XmlHandler& h) { h.characters(std::string_view(text, static_cast<std::size_t>(length))); });
  }

  XmlHandler& handler_;
  XML_Parser parser_;
  std::exception_ptr failure_;
};

}  // namespace

std::optional<std::string_view> XmlAttributes::get(std::string_view local,
                                                   std::optional<std::string_view> space) const {
  for (const char** pair = pairs_; *pair; pair += 2) {
    const XmlName name = splitName(pair[0]);
    if (name.local == local && (!space || name.space == *space)) return std::string_view(pair[1]);
  }
  return std::nullopt;
}

bool parseXmlPart(const Package& package, std::string_view name, XmlHandler& handler) {
  ExpatParser parser(handler);
  const bool held = package.read(name, [&](std::string_view bytes) { parser.feed(package, bytes, false); });
  if (held) parser.feed(package, {}, true);
  return held;
}

void parseNamedXmlPart(const Package& package, std::string_view name, XmlHandler& handler) {
  if (!parseXmlPart(package, name, handler)) throw damagedWorkbook(package.file());
}

}  // namespace qelm::platform::workbook::detail
