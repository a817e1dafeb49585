#include "platform/workbook/XmlNameCounter.h"

#include <array>
#include <cstring>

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

// The position of `c` in [from, end), or end.
const char* find(const char* from, const char* end, char c) {
  const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return at ? static_cast<const char*>(at) : end;
}

}  // namespace

XmlNameCounter::XmlNameCounter(const std::filesystem::path& file, std::string_view part, NameBounds bounds)
    : file_(file), part_(part), bounds_(bounds) {}

void XmlNameCounter::scan(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const char c = *p;
    switch (state_) {
      case State::Text:
        p = find(p, end, '<');
        if (p < end) ++p, state_ = State::Open;
        break;
      case State::Open:
        if (c == '/') {
          ++p, state_ = State::EndTag;
        } else if (c == '?') {
          ++p, marks_ = 0, state_ = State::Instruction;
        } else if (c == '!') {
          ++p, state_ = State::Bang;
        } else {
          attributes_ = 0, state_ = State::ElementName;  // this byte begins the name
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
          state_ = state_ == State::ElementName ? State::InTag : State::AfterName;
        }
        p = q;
        break;
      }
      case State::InTag:
        if (c == '>') {
          ++p, state_ = State::Text;
        } else if (c == '<') {
          ++p, state_ = State::Open;
        } else if (c == '"' || c == '\'') {
          ++p, quote_ = c, state_ = State::Value;
        } else if (isSpace(c) || c == '/' || c == '=') {
          ++p;
        } else {
          if (++attributes_ > bounds_.attributes) tooManyAttributes();
          state_ = State::AttributeName;
        }
        break;
      case State::AfterName:
        if (isSpace(c)) {
          ++p;
        } else if (c == '=') {
          ++p, state_ = State::BeforeValue;
        } else {
          state_ = State::InTag;
        }
        break;
      case State::BeforeValue:
        if (isSpace(c)) {
          ++p;
        } else if (c == '"' || c == '\'') {
          ++p, quote_ = c, state_ = State::Value;
        } else {
          state_ = State::InTag;
        }
        break;
      case State::Value:
        p = find(p, end, quote_);
        if (p < end) ++p, state_ = State::InTag;
        break;
      case State::EndTag:
        p = find(p, end, '>');
        if (p < end) ++p, state_ = State::Text;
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
        p = find(p, end, quote_);
        if (p < end) ++p, state_ = State::Declaration;
        break;
      case State::Subset:
        // The parser stops at an internal subset, so nothing past one is
        // read: no need to follow its declarations.
        p = find(p, end, ']');
        if (p < end) ++p, state_ = State::Declaration;
        break;
    }
  }
}

void XmlNameCounter::endName(const char* from, const char* end) {
  if (name_.empty()) {
    countName(std::string_view(from, static_cast<std::size_t>(end - from)));
    return;
  }
  if (name_.size() + static_cast<std::size_t>(end - from) > bounds_.nameBytes) tooManyNameBytes();
  name_.append(from, end);
  countName(name_);
  name_.clear();
}

void XmlNameCounter::countName(std::string_view name) {
  if (name.empty() || names_.find(name) != names_.end()) return;
  if (names_.size() >= bounds_.names) tooManyNames();
  if (name.size() > bounds_.nameBytes - nameBytes_) tooManyNameBytes();
  names_.emplace(name);
  nameBytes_ += name.size();
}

void XmlNameCounter::tooManyAttributes() const {
  throw WorkbookError("The file " + quoted(file_) + " holds an element of more than " +
                      std::to_string(bounds_.attributes) + " attributes in its part " + std::string(part_) +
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
