#pragma once

// Whether a part the workbook writer packed is whole: its elements close
// as they open, every tag ends, and one root holds the content. The
// writer's parts are built in files the library does not check its writes
// to, so a piece lost anywhere leaves tags cut or elements unclosed; this
// tells that far faster than parsing the part, as every save of a report
// must. It is no XML parser: entities and names are taken as written.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qelm::platform::workbook::detail {

class XmlBalance {
 public:
  // Counts the elements named `counted` (none when empty): a piece lost
  // between like elements leaves the markup balanced, but fewer of them.
  explicit XmlBalance(std::string_view counted = {}) : counted_(counted) {}
  // Takes the part's next bytes; false once it is known not to be whole.
  bool feed(std::string_view bytes);
  // Whether the bytes fed make one whole element, nothing cut.
  bool whole() const { return !broken_ && state_ == State::Text && open_.empty() && rootClosed_; }
  std::size_t counted() const { return count_; }

 private:
  enum class State { Text, TagOpen, Bang, Special, StartName, InTag, Quoted, SelfClose, EndName, EndTail };

  bool take(const char* at, const char* end);
  const char* text(const char* at, const char* end);
  const char* special(const char* at, const char* end);
  const char* endName(const char* at, const char* end);
  bool tagOpened(char c);
  void closedBy(std::string_view closer);
  void close();
  bool fail() { return !(broken_ = true); }

  State state_ = State::Text;
  bool broken_ = false;
  bool rootClosed_ = false;
  char quote_ = 0;
  std::string_view closer_;        // what ends the declaration, comment or section being read
  std::size_t closerMatched_ = 0;  // of it, the bytes read last
  std::string names_;              // the names of the elements open, one after another
  std::vector<std::size_t> open_;  // where each open element's name starts in names_
  std::size_t endMatched_ = 0;     // bytes of the end tag read, each the innermost name's
  std::string_view counted_;
  std::size_t count_ = 0;
};

}  // namespace qelm::platform::workbook::detail
