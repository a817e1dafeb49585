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

// The parts of both formats nest a few dozen levels at most; expat holds
// every level open, so a part nested deeper is refused as damaged at once.
constexpr int kMaxDepth = 256;

// expat holds one token (a start tag with its attributes, a comment) whole
// until it ends, and reads it again from its start as each piece arrives.
// The formats write a few hundred kilobytes in one at most (a long text in
// an attribute): a part that goes on this far without handing anything over
// is refused as damaged.
constexpr std::size_t kMaxTokenBytes = (std::size_t{4} << 20) / kFuzzingDivisor;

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
  ExpatParser(const Package& package, XmlHandler& handler)
      : package_(package), handler_(handler), parser_(XML_ParserCreateNS(nullptr, kSeparator)) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &ExpatParser::onStart, &ExpatParser::onEnd);
    XML_SetCharacterDataHandler(parser_, &ExpatParser::onCharacters);
  }
  ~ExpatParser() { XML_ParserFree(parser_); }
  ExpatParser(const ExpatParser&) = delete;
  ExpatParser& operator=(const ExpatParser&) = delete;

  void feed(std::string_view bytes, bool last) {
    // expat takes an int length: a piece larger than that goes in parts.
    constexpr std::size_t kMaxPiece = std::numeric_limits<int>::max() / 2;
    do {
      const std::size_t piece = std::min(bytes.size(), kMaxPiece);
      const bool final = last && piece == bytes.size();
      // Any callback while parsing the piece sets the count back to 0.
      unreported_ += piece;
      if (XML_Parse(parser_, bytes.data(), static_cast<int>(piece), final) != XML_STATUS_OK) fail();
      if (unreported_ > kMaxTokenBytes) throw damagedWorkbook(package_.file());
      bytes.remove_prefix(piece);
    } while (!bytes.empty());
  }

 private:
  [[noreturn]] void fail() {
    if (failure_) std::rethrow_exception(failure_);
    if (XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
    throw damagedWorkbook(package_.file());
  }

  template <class Call>
  static void guarded(void* self, Call call) {
    auto& parser = *static_cast<ExpatParser*>(self);
    parser.unreported_ = 0;
    if (parser.failure_) return;  // expat may still report what it had read
    try {
      call(parser);
    } catch (...) {
      parser.failure_ = std::current_exception();
      XML_StopParser(parser.parser_, XML_FALSE);
    }
  }

  static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    guarded(self, [&](ExpatParser& p) {
      if (++p.depth_ > kMaxDepth) throw damagedWorkbook(p.package_.file());
      p.handler_.startElement(splitName(name), XmlAttributes(attributes));
    });
  }
  static void XMLCALL onEnd(void* self, const XML_Char* name) {
    guarded(self, [&](ExpatParser& p) {
      --p.depth_;
      p.handler_.endElement(splitName(name));
    });
  }
  static void XMLCALL onCharacters(void* self, const XML_Char* text, int length) {
    guarded(self,
            [&](ExpatParser& p) { p.handler_.characters(std::string_view(text, static_cast<std::size_t>(length))); });
  }

  const Package& package_;
  XmlHandler& handler_;
  XML_Parser parser_;
  std::exception_ptr failure_;
  int depth_ = 0;
  std::size_t unreported_ = 0;  // bytes fed since expat last handed something over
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
  ExpatParser parser(package, handler);
  const bool held = package.read(name, [&](std::string_view bytes) { parser.feed(bytes, false); });
  if (held) parser.feed({}, true);
  return held;
}

void parseNamedXmlPart(const Package& package, std::string_view name, XmlHandler& handler) {
  if (!parseXmlPart(package, name, handler)) throw damagedWorkbook(package.file());
}

}  // namespace qelm::platform::workbook::detail
