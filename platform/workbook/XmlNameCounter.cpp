#include "platform/workbook/XmlNameCounter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>

namespace qelm::platform::workbook::detail {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes that end a name in a tag (the rest, whatever the part's
// encoding, belong to it).
constexpr std::array<bool, 256> kEndsName = [] {
  std::array<bool, 256> ends{};
  for (const unsigned char c : {' ', '\t', '\r', '\n', '=', '/', '>', '<', '"', '\''}) ends[c] = true;
  return ends;
}();

bool endsName(char c) { return kEndsName[static_cast<unsigned char>(c)]; }

// The position of `c` in [from, end), or end. Most spans in a sheet's markup
// are a few bytes long, shorter than a call of memchr pays off for.
const char* find(const char* from, const char* end, char c) {
  for (const char* stop = from + std::min<std::ptrdiff_t>(end - from, 16); from < stop; ++from)
    if (*from == c) return from;
  const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return at ? static_cast<const char*>(at) : end;
}

// Two short names compared in line, not by a call of memcmp.
bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// A namespace declaration: xmlns for the default namespace, xmlns:p for a prefix.
bool declares(std::string_view name) { return name.substr(0, 5) == "xmlns" && (name.size() == 5 || name[5] == ':'); }

std::uint64_t rotated(std::uint64_t x, int bits) { return x << bits | x >> (64 - bits); }

// SipHash-1-3 of `bytes` under `key`: without the key, names of one hash
// cannot be found.
std::uint64_t sipHash(std::string_view bytes, const std::array<std::uint64_t, 2>& key) {
  std::uint64_t v0 = key[0] ^ 0x736f6d6570736575, v1 = key[1] ^ 0x646f72616e646f6d;
  std::uint64_t v2 = key[0] ^ 0x6c7967656e657261, v3 = key[1] ^ 0x7465646279746573;
  const auto round = [&] {
    v0 += v1, v1 = rotated(v1, 13), v1 ^= v0, v0 = rotated(v0, 32);
    v2 += v3, v3 = rotated(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotated(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotated(v1, 17), v1 ^= v2, v2 = rotated(v2, 32);
  };
  const auto take = [&](std::uint64_t word) { v3 ^= word, round(), v0 ^= word; };
  const std::size_t whole = bytes.size() & ~std::size_t{7};
  for (std::size_t at = 0; at < whole; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    take(word);
  }
  std::uint64_t last = static_cast<std::uint64_t>(bytes.size()) << 56;
  for (std::size_t k = whole; k < bytes.size(); ++k)
    last |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[k])) << (8 * (k - whole));
  take(last);
  v2 ^= 0xFF;
  round(), round(), round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// Drawn once per process.
const std::array<std::uint64_t, 2>& processKey() {
  static const std::array<std::uint64_t, 2> key = [] {
    std::random_device device;
    const auto word = [&] { return static_cast<std::uint64_t>(device()) << 32 | device(); };
    return std::array<std::uint64_t, 2>{word(), word()};
  }();
  return key;
}

}  // namespace

std::size_t XmlNameCounter::NameHash::operator()(std::string_view name) const {
  return static_cast<std::size_t>(sipHash(name, processKey()));
}

XmlNameCounter::XmlNameCounter(const std::filesystem::path& file, std::string_view part, NameBounds bounds)
    : file_(file), part_(part), bounds_(bounds), names_(0, NameHash{}, NameEqual{&comparisons_}) {}

void XmlNameCounter::scan(std::string_view bytes) {
  if (encoding_ == Encoding::Unknown) {
    // The first two bytes tell the encoding by expat's own rule: a
    // byte-order mark, or a zero byte among them, UTF-16 (big-endian when
    // the zero comes first), whatever the first character; otherwise one
    // byte a character, as the declaration says.
    const std::size_t taken = std::min(bytes.size(), 2 - start_.size());
    start_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (start_.size() < 2) return;
    const auto first = static_cast<unsigned char>(start_[0]), second = static_cast<unsigned char>(start_[1]);
    encoding_ = first == 0 || (first == 0xFE && second == 0xFF)    ? Encoding::Utf16BigEndian
                : second == 0 || (first == 0xFF && second == 0xFE) ? Encoding::Utf16LittleEndian
                                                                   : Encoding::Bytes;
    const std::string start = std::move(start_);
    scan(start);
  }
  if (encoding_ == Encoding::Bytes && !declaration_.ended()) {
    const std::size_t taken = declaration_.take(bytes);
    scanBytes(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (!declaration_.ended()) return;
    followDeclaration();
  }
  if (encoding_ == Encoding::Bytes) {
    scanBytes(bytes);
    return;
  }
  utf8_.clear();
  if (encoding_ == Encoding::Latin1) {
    fromLatin1(bytes);
  } else {
    fromUtf16(bytes);
  }
  scanBytes(utf8_);
}

void XmlNameCounter::fromLatin1(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x80) {
      utf8_ += byte;
    } else {
      utf8_ += static_cast<char>(0xC0 | c >> 6), utf8_ += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// A byte of a character outside ASCII may be that of '<' or a quote, which
// it is not.
void XmlNameCounter::fromUtf16(std::string_view bytes) {
  for (const char byte : bytes) {
    if (!half_) {
      half_ = static_cast<unsigned char>(byte) | 0x100u;
      continue;
    }
    const unsigned low = half_ & 0xFF, high = static_cast<unsigned char>(byte);
    half_ = 0;
    putUnit(encoding_ == Encoding::Utf16LittleEndian ? low | high << 8 : low << 8 | high);
  }
}

// A pair of surrogates stands for one character of four bytes; a lone
// surrogate, which expat refuses, takes three as any unit past 0x7FF.
void XmlNameCounter::putUnit(unsigned unit) {
  const auto put = [&](unsigned c) { utf8_ += static_cast<char>(c); };
  const auto three = [&](unsigned u) { put(0xE0 | u >> 12), put(0x80 | (u >> 6 & 0x3F)), put(0x80 | (u & 0x3F)); };
  const bool low = unit >= 0xDC00 && unit < 0xE000;
  if (high_ && low) {
    const unsigned c = 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00);
    high_ = 0;
    put(0xF0 | c >> 18), put(0x80 | (c >> 12 & 0x3F)), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
    return;
  }
  if (high_) three(high_), high_ = 0;
  if (unit >= 0xD800 && unit < 0xDC00) {
    high_ = unit;
  } else if (unit < 0x80) {
    put(unit);
  } else if (unit < 0x800) {
    put(0xC0 | unit >> 6), put(0x80 | (unit & 0x3F));
  } else {
    three(unit);
  }
}

// expat reads a part of one byte a character as UTF-8 unless its
// declaration names ISO-8859-1, whose characters past ASCII it keeps in two
// bytes each, or US-ASCII (read as UTF-8 is, a byte past ASCII refused).
// It reads no other encoding: a part that names one is damaged.
void XmlNameCounter::followDeclaration() {
  const auto is = [&](std::string_view name) {
    const std::string_view named = declaration_.encoding();
    return std::equal(named.begin(), named.end(), name.begin(), name.end(),
                      [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b; });
  };
  if (is("ISO-8859-1")) {
    encoding_ = Encoding::Latin1;
  } else if (!declaration_.encoding().empty() && !is("UTF-8") && !is("US-ASCII")) {
    throw damagedWorkbook(file_);
  }
}

// A declaration opens the part (after a byte-order mark of UTF-8) with
// "<?xml" and a blank, and ends at the first "?>".
std::size_t XmlNameCounter::XmlDeclaration::take(std::string_view bytes) {
  static constexpr std::string_view kOpening = "\xEF\xBB\xBF<?xml";
  std::size_t at = 0;
  for (; at < bytes.size() && step_ != Step::Ended; ++at) {
    const char c = bytes[at];
    if (step_ == Step::Inside) {
      inside(c);
      continue;
    }
    if (step_ == Step::Opening && opened_ == 0 && c != kOpening[0]) opened_ = 3;  // no mark
    const bool opens = step_ == Step::Opening ? c == kOpening[opened_] : isSpace(c);
    if (!opens) {
      step_ = Step::Ended;  // no declaration: this byte is the part's own
      return at;
    }
    if (step_ == Step::Blank) {
      step_ = Step::Inside;
    } else if (++opened_ == kOpening.size()) {
      step_ = Step::Blank;
    }
  }
  return at;
}

// Pseudo-attributes: a name, an '=' and a quoted value, blanks around them.
void XmlNameCounter::XmlDeclaration::inside(char c) {
  static constexpr std::size_t kKept = 128;  // expat reads no longer name of an encoding
  if (mark_ && c == '>') {
    step_ = Step::Ended;
    return;
  }
  mark_ = c == '?';
  if (quote_) {
    if (c == quote_) {
      quote_ = 0, naming_ = false;
    } else if (naming_ && encoding_.size() <= kKept) {
      encoding_ += c;
    }
  } else if (c == '"' || c == '\'') {
    quote_ = c, naming_ = name_ == "encoding";
    if (naming_) encoding_.clear();
  } else if (isSpace(c) || c == '=') {
    named_ = true;
  } else {
    if (named_) name_.clear(), named_ = false;
    if (name_.size() <= kKept) name_ += c;
  }
}

void XmlNameCounter::scanBytes(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const char c = *p;
    switch (state_) {
      case State::Text:
        p = tags(p, end);
        break;
      case State::Open:
        if (c == '/') {
          ++p, state_ = State::EndTag;
        } else if (c == '?') {
          ++p, marks_ = 0, state_ = State::Instruction;
        } else if (c == '!') {
          ++p, state_ = State::Bang;
        } else {
          attributes_ = 0, declarations_ = 0, state_ = State::ElementName;  // this byte begins the name
        }
        break;
      case State::ElementName:
      case State::AttributeName: {
        const char* q = p;
        while (q < end && !endsName(*q)) ++q;
        if (q == end) {
          if (name_.size() + static_cast<std::size_t>(q - p) > bounds_.nameBytes) tooManyNameBytes();
          name_.append(p, q);
        } else {
          endName(p, q);
          state_ = State::InTag;
        }
        p = q;
        break;
      }
      case State::InTag:
        p = inTag(p, end);
        break;
      case State::Value: {
        const char* closing = find(p, end, quote_);
        countValue(static_cast<std::size_t>(closing - p));
        if (closing < end) declaring_ = false;
        p = past(closing, end, quote_, State::InTag);
        break;
      }
      case State::EndTag:
        p = past(p, end, '>', State::Text);
        break;
      case State::Instruction:
        ++p;
        if (c == '>' && marks_ > 0) state_ = State::Text;
        marks_ = c == '?';
        break;
      case State::Bang:
        ++p, marks_ = 0;
        state_ = c == '-' ? State::CommentOpen : c == '[' ? State::CData : State::Declaration;
        break;
      case State::CommentOpen:
        ++p, state_ = State::Comment;
        break;
      case State::Comment:
      case State::CData:
        ++p;
        if (c == '>' && marks_ >= 2) {
          state_ = State::Text;
        } else {
          marks_ = c == (state_ == State::Comment ? '-' : ']') ? marks_ + 1 : 0;
        }
        break;
      case State::Declaration:
        ++p;
        if (c == '"' || c == '\'') {
          quote_ = c, state_ = State::DeclarationValue;
        } else if (c == '[') {
          state_ = State::Subset;
        } else if (c == '>') {
          state_ = State::Text;
        }
        break;
      case State::DeclarationValue:
        p = past(p, end, quote_, State::Declaration);
        break;
      case State::Subset:
        // The parser stops at an internal subset, so nothing past one is
        // read: no need to follow its declarations.
        p = past(p, end, ']', State::Declaration);
        break;
    }
  }
}

// Past the next `c`, going on in the state `next`; the end of the piece,
// in the same state, when it holds none.
const char* XmlNameCounter::past(const char* p, const char* end, char c, State next) {
  p = find(p, end, c);
  if (p == end) return end;
  state_ = next;
  return p + 1;
}

// Text, end tags and whole start tags in one loop, the markup of a sheet's
// cells; anything else, and a tag the piece cuts, is left to the state
// machine. The next byte to scan.
const char* XmlNameCounter::tags(const char* p, const char* end) {
  while (state_ == State::Text) {
    p = find(p, end, '<');
    if (end - p < 2) break;
    const char first = p[1];
    if (first == '/') {
      state_ = State::EndTag;
      p = past(p + 2, end, '>', State::Text);
      continue;
    }
    if (first == '?' || first == '!') break;
    const char* name = p + 1;
    const char* q = name;
    while (q < end && !endsName(*q)) ++q;
    if (q == end) break;
    attributes_ = 0, declarations_ = 0;
    countName(std::string_view(name, static_cast<std::size_t>(q - name)));
    state_ = State::InTag;
    p = inTag(q, end);
  }
  if (state_ != State::Text || p == end) return p;
  state_ = State::Open;  // at a '<': the state machine goes on from here
  return p + 1;
}

// Between a start tag's attributes, in one loop while the tag lasts: its
// attribute names end at the '=' or blank after them, and the '=', blanks and
// the values (even of malformed tags) are passed over. The next byte to scan.
const char* XmlNameCounter::inTag(const char* p, const char* end) {
  while (p < end) {
    const char c = *p;
    if (c == '>') {
      declaring_ = false, state_ = State::Text;
      return p + 1;
    }
    if (c == '"' || c == '\'') {
      const char* closing = find(p + 1, end, c);
      uriBytes_ = 0;
      countValue(static_cast<std::size_t>(closing - p - 1));
      if (closing == end) {
        quote_ = c, state_ = State::Value;
        return end;
      }
      declaring_ = false;
      p = closing + 1;
      continue;
    }
    if (isSpace(c) || c == '/' || c == '=') {
      ++p;
      continue;
    }
    if (c == '<') {
      declaring_ = false, state_ = State::Open;
      return p + 1;
    }
    if (++attributes_ > bounds_.attributes) tooManyAttributes();
    const char* q = p;
    while (q < end && !endsName(*q)) ++q;
    if (q == end) {
      if (static_cast<std::size_t>(q - p) > bounds_.nameBytes) tooManyNameBytes();
      name_.assign(p, q);
      state_ = State::AttributeName;
      return end;
    }
    countAttribute(std::string_view(p, static_cast<std::size_t>(q - p)));
    p = q;
  }
  return p;
}

void XmlNameCounter::endName(const char* from, const char* end) {
  const auto count = [&](std::string_view name) {
    state_ == State::AttributeName ? countAttribute(name) : countName(name);
  };
  if (name_.empty()) {
    count(std::string_view(from, static_cast<std::size_t>(end - from)));
    return;
  }
  if (name_.size() + static_cast<std::size_t>(end - from) > bounds_.nameBytes) tooManyNameBytes();
  name_.append(from, end);
  count(name_);
  name_.clear();
}

void XmlNameCounter::countAttribute(std::string_view name) {
  countName(name);
  declaring_ = declares(name);
  if (declaring_ && ++declarations_ > bounds_.declarations) tooManyDeclarations();
}

void XmlNameCounter::countValue(std::size_t bytes) {
  if (!declaring_) return;
  uriBytes_ += bytes;
  if (uriBytes_ > bounds_.namespaceBytes) tooLongNamespace();
}

// The slot of the recent-name cache a name takes: a name of a sheet's markup
// is told from the others by its length and its first and last bytes.
std::size_t XmlNameCounter::slotOf(std::string_view name) {
  const auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(name[at])); };
  return (name.size() * 31 + byte(0) * 7 + byte(name.size() - 1)) % kRecent;
}

void XmlNameCounter::countName(std::string_view name) {
  if (name.empty()) return;
  // The same few names come over and over: most are found in the cache.
  std::string_view& recent = recent_[slotOf(name)];
  if (same(recent, name)) return;
  if (const auto known = names_.find(name); known != names_.end()) {
    recent = *known;
    return;
  }
  if (names_.size() >= bounds_.names) tooManyNames();
  if (name.size() > bounds_.nameBytes - nameBytes_) tooManyNameBytes();
  recent = *names_.emplace(name).first;
  nameBytes_ += name.size();
}

void XmlNameCounter::tooManyAttributes() const {
  throw WorkbookError("The file " + quoted(file_) + " holds an element of more than " +
                      std::to_string(bounds_.attributes) + " attributes in its part " + std::string(part_) +
                      ", more than a workbook of these data.");
}

void XmlNameCounter::tooManyDeclarations() const {
  throw WorkbookError("The file " + quoted(file_) + " holds an element declaring more than " +
                      std::to_string(bounds_.declarations) + " namespaces in its part " + std::string(part_) +
                      ", more than a workbook of these data.");
}

void XmlNameCounter::tooLongNamespace() const {
  throw WorkbookError("The file " + quoted(file_) + " holds a namespace URI of more than " +
                      std::to_string(bounds_.namespaceBytes) + " bytes in its part " + std::string(part_) +
                      ", more than a workbook of these data.");
}

void XmlNameCounter::tooManyNames() const {
  throw WorkbookError("The file " + quoted(file_) + " holds more than " + std::to_string(bounds_.names) +
                      " different names of elements and attributes in its part " + std::string(part_) +
                      ", more than a workbook of these data.");
}

void XmlNameCounter::tooManyNameBytes() const {
  throw WorkbookError("The file " + quoted(file_) + " holds more than " + std::to_string(bounds_.nameBytes) +
                      " bytes of names of elements and attributes in its part " + std::string(part_) +
                      ", more than a workbook of these data.");
}

}  // namespace qelm::platform::workbook::detail
