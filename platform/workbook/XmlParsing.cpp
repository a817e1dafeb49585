#include "platform/workbook/XmlParsing.h"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "platform/workbook/PackageFiles.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/XmlNameCounter.h"

namespace qelm::platform::workbook::detail {

namespace {

// Between a name's namespace URI and its local part. A control character
// can stand in no XML 1.0 name or URI, so no name can be split wrongly.
constexpr char kSeparator = '\x01';

// The parts of both formats nest a few dozen levels at most; expat holds
// every level open, so a part nested deeper is refused as damaged at once.
constexpr int kMaxDepth = 256;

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
  ExpatParser(const Package& package, std::string_view part, XmlHandler& handler)
      : package_(package),
        handler_(handler),
        names_(package.file(), part),
        parser_(XML_ParserCreateNS(nullptr, kSeparator)) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &ExpatParser::onStart, &ExpatParser::onEnd);
    XML_SetCharacterDataHandler(parser_, &ExpatParser::onCharacters);
    XML_SetStartDoctypeDeclHandler(parser_, &ExpatParser::onDoctype);
  }
  ~ExpatParser() { XML_ParserFree(parser_); }
  ExpatParser(const ExpatParser&) = delete;
  ExpatParser& operator=(const ExpatParser&) = delete;

  // expat reads a token that has not ended again from its start with every
  // piece it is given: while it holds more of one than has come since, the
  // pieces are held back, so that a long token is read a few times at most,
  // not once per 64 KB piece.
  void feed(std::string_view bytes, bool last) {
    names_.scan(bytes);
    const std::size_t coming = pending_.size() + bytes.size();
    if (!last && coming < held() && held() + coming <= kMaxTokenBytes) {
      pending_.append(bytes);
      return;
    }
    if (pending_.empty()) {
      parse(bytes, last);
    } else {
      pending_.append(bytes);
      parse(pending_, last);
      pending_.clear();
    }
    if (held() > kMaxTokenBytes) throw tooLongMarkup(package_.file(), kMaxTokenBytes);
  }

 private:
  // Bytes expat holds that it has handed nothing over from.
  std::size_t held() const { return fed_ - reported_; }

  void parse(std::string_view bytes, bool last) {
    // expat takes an int length: a piece larger than that goes in parts.
    constexpr std::size_t kMaxPiece = std::numeric_limits<int>::max() / 2;
    do {
      const std::size_t piece = std::min(bytes.size(), kMaxPiece);
      const bool final = last && piece == bytes.size();
      fed_ += piece;
      if (XML_Parse(parser_, bytes.data(), static_cast<int>(piece), final) != XML_STATUS_OK) fail();
      bytes.remove_prefix(piece);
    } while (!bytes.empty());
  }

  [[noreturn]] void fail() {
    if (failure_) std::rethrow_exception(failure_);
    if (XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
    throw damagedWorkbook(package_.file());
  }

  template <class Call>
  static void guarded(void* self, Call call) {
    auto& parser = *static_cast<ExpatParser*>(self);
    // What expat hands over ends here. (The end of an empty element has no
    // bytes of its own: it starts back at its tag.)
    const auto end = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser.parser_)) +
                     static_cast<std::size_t>(XML_GetCurrentByteCount(parser.parser_));
    const std::size_t unreported = end - std::min(end, parser.reported_);
    parser.reported_ = std::max(parser.reported_, end);
    if (parser.failure_) return;  // expat may still report what it had read
    try {
      // A token that ended within the piece it was fed is counted here.
      if (unreported > kMaxTokenBytes) throw tooLongMarkup(parser.package_.file(), kMaxTokenBytes);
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
  // Neither format has a document type. One with declarations of its own
  // would have expat keep entities, names and attributes for every element
  // beyond what the parts' markup shows: refused as damaged.
  static void XMLCALL onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int internalSubset) {
    guarded(self, [&](ExpatParser& p) {
      if (internalSubset) throw damagedWorkbook(p.package_.file());
    });
  }
  static void XMLCALL onCharacters(void* self, const XML_Char* text, int length) {
    guarded(self,
            [&](ExpatParser& p) { p.handler_.characters(std::string_view(text, static_cast<std::size_t>(length))); });
  }

  const Package& package_;
  XmlHandler& handler_;
  XmlNameCounter names_;
  XML_Parser parser_;
  std::exception_ptr failure_;
  int depth_ = 0;
  std::size_t fed_ = 0;       // bytes given to expat
  std::size_t reported_ = 0;  // of them, up to the end of what it last handed over
  std::string pending_;       // bytes held back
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
  ExpatParser parser(package, name, handler);
  const bool held = package.read(name, [&](std::string_view bytes) { parser.feed(bytes, false); });
  if (held) parser.feed({}, true);
  return held;
}

void parseNamedXmlPart(const Package& package, std::string_view name, XmlHandler& handler) {
  if (!parseXmlPart(package, name, handler)) throw damagedWorkbook(package.file());
}

}  // namespace qelm::platform::workbook::detail
