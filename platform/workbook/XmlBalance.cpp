#include "platform/workbook/XmlBalance.h"

namespace qelm::platform::workbook::detail {

namespace {

bool markupBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a name ends: a blank, the end of its tag, or an empty element's "/".
bool endsTagName(char c) { return markupBlank(c) || c == '>' || c == '/' || c == '<'; }

}  // namespace

bool XmlBalance::feed(std::string_view bytes) {
  if (broken_) return false;
  return take(bytes.data(), bytes.data() + bytes.size());
}

// Text runs to the next tag. Outside the root only blanks may stand.
const char* XmlBalance::text(const char* at, const char* end) {
  const bool outside = open_.empty();
  for (; at < end && *at != '<'; ++at)
    if (outside && !markupBlank(*at)) return nullptr;
  if (at == end) return end;
  state_ = State::TagOpen;
  return at + 1;
}

// A declaration, comment or character data section, to the bytes that end it.
const char* XmlBalance::special(const char* at, const char* end) {
  for (; at < end; ++at) {
    // The longest start of the closer that the bytes read end with.
    std::size_t k = closerMatched_ + 1;
    while (k > 0 &&
           !(closer_[k - 1] == *at && closer_.substr(0, k - 1) == closer_.substr(closerMatched_ + 1 - k, k - 1)))
      --k;
    closerMatched_ = k;
    if (closerMatched_ == closer_.size()) {
      state_ = State::Text;
      return at + 1;
    }
  }
  return end;
}

// An end tag's name, each byte held against the innermost open name.
[[gnu::always_inline]] inline const char* XmlBalance::endName(const char* at, const char* end) {
  const std::string_view innermost = std::string_view(names_).substr(open_.back());
  for (; at < end && !endsTagName(*at); ++at, ++endMatched_)
    if (endMatched_ >= innermost.size() || innermost[endMatched_] != *at) return nullptr;
  if (at < end) {
    if (*at == '<' || *at == '/' || endMatched_ != innermost.size()) return nullptr;
    state_ = State::EndTail;
  }
  return at;
}

[[gnu::always_inline]] inline bool XmlBalance::tagOpened(char c) {
  switch (c) {
    case '/':
      if (open_.empty()) return false;
      endMatched_ = 0;
      state_ = State::EndName;
      return true;
    case '?':
      closedBy("?>");
      return true;
    case '!':
      state_ = State::Bang;
      return true;
    default:
      if (endsTagName(c) || rootClosed_) return false;
      open_.push_back(names_.size());
      state_ = State::StartName;
      return true;
  }
}

void XmlBalance::closedBy(std::string_view closer) {
  closer_ = closer;
  closerMatched_ = 0;
  state_ = State::Special;
}

[[gnu::always_inline]] inline void XmlBalance::close() {
  names_.resize(open_.back());
  open_.pop_back();
  rootClosed_ = open_.empty();
  state_ = State::Text;
}

bool XmlBalance::take(const char* at, const char* end) {
  while (at < end) {
    switch (state_) {
      case State::Text:
        // Most of a sheet is short texts between tags: read here, not called.
        if (!open_.empty()) {
          while (at < end && *at != '<') ++at;
          if (at == end) return true;
          state_ = State::TagOpen;
          break;
        }
        at = text(at, end);
        if (!at) return fail();
        continue;
      case State::TagOpen:
        if (!tagOpened(*at)) return fail();
        if (state_ == State::StartName) continue;  // its first byte is the name's
        break;
      case State::Bang:
        // "<!--" opens a comment up to "-->", "<![CDATA[" a section up to
        // "]]>"; the writer's parts hold no document type.
        if (*at == '-')
          closedBy("-->");
        else if (*at == '[')
          closedBy("]]>");
        else
          return fail();
        break;
      case State::Special:
        at = special(at, end);
        continue;
      case State::StartName: {
        const char* stop = at;
        while (stop < end && !endsTagName(*stop)) ++stop;
        names_.append(at, stop);
        at = stop;
        if (at == end) return true;
        if (*at == '<') return fail();
        if (!counted_.empty() && std::string_view(names_).substr(open_.back()) == counted_) ++count_;
        state_ = *at == '>' ? State::Text : *at == '/' ? State::SelfClose : State::InTag;
        break;
      }
      case State::InTag:
        // Attributes: only their quoted values need reading apart.
        while (at < end && *at != '"' && *at != '\'' && *at != '>' && *at != '/' && *at != '<') ++at;
        if (at == end) return true;
        if (*at == '<') return fail();
        if (*at == '>') {
          state_ = State::Text;
        } else if (*at == '/') {
          state_ = State::SelfClose;
        } else {
          quote_ = *at;
          state_ = State::Quoted;
        }
        break;
      case State::Quoted: {
        const char quote = quote_;
        while (at < end && *at != quote && *at != '<') ++at;
        if (at == end) return true;
        if (*at == '<') return fail();
        state_ = State::InTag;
        break;
      }
      case State::SelfClose:
        if (*at != '>') return fail();
        close();
        break;
      case State::EndName:
        at = endName(at, end);
        if (!at) return fail();
        continue;
      case State::EndTail:
        if (*at == '>')
          close();
        else if (!markupBlank(*at))
          return fail();
        break;
    }
    ++at;
  }
  return true;
}

}  // namespace qelm::platform::workbook::detail
