#pragma once

// What expat keeps of a part's names, counted before expat is given the
// bytes. expat keeps every distinct element and attribute name of a part
// until the part ends, and takes memory for all the attributes of a start
// tag before any handler sees the tag: a part of millions of names, or one
// tag of millions of attributes, would fill memory from a small file. The
// counter follows the markup of the bytes as they arrive (tags, attribute
// values, comments, processing instructions, CDATA sections), read in the
// encoding expat reads the part in and measured in the UTF-8 expat keeps
// names in, and refuses the part past its bounds, naming the file and the
// figure. expat also writes a namespace's URI
// into every name that uses its prefix and keeps it while the declaring
// element is open: the URIs a tag declares are bounded too.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/workbook/Readers.h"

namespace qelm::platform::workbook::detail {

// The formats and the office suites write a few dozen attributes on an
// element (the namespaces of a part's root the most) and a few hundred
// distinct names in a part.
inline constexpr std::size_t kMaxAttributes = 10'000 / kFuzzingDivisor;
inline constexpr std::size_t kMaxNames = 100'000 / kFuzzingDivisor;
inline constexpr std::size_t kMaxNameBytes = 10'000'000 / kFuzzingDivisor;
// The formats' namespace URIs are under 100 bytes, and a part's root declares
// a few dozen. expat copies a URI into every name of its namespace, so a
// name costs at most about what the formats' own cost. A URI is a string of
// the formats, as the largest sheet's rows are a count of theirs: the fuzz
// build keeps its length, and holds the declarations on one tag to a
// sixteenth, as the counts above.
inline constexpr std::size_t kMaxNamespaceBytes = 128;
inline constexpr std::size_t kMaxDeclarations = 1'000 / kFuzzingDivisor;

struct NameBounds {
  std::size_t attributes = kMaxAttributes;          // on one start tag
  std::size_t names = kMaxNames;                    // distinct element and attribute names in the part
  std::size_t nameBytes = kMaxNameBytes;            // the bytes of those names
  std::size_t declarations = kMaxDeclarations;      // namespaces declared on one start tag
  std::size_t namespaceBytes = kMaxNamespaceBytes;  // the bytes of one namespace's URI
};

class XmlNameCounter {
 public:
  // `file` and `part` name the part in messages; both must outlive the counter.
  XmlNameCounter(const std::filesystem::path& file, std::string_view part, NameBounds bounds = {});
  XmlNameCounter(const XmlNameCounter&) = delete;
  XmlNameCounter& operator=(const XmlNameCounter&) = delete;

  // The next bytes of the part, before expat is given them. Throws
  // WorkbookError past a bound.
  void scan(std::string_view bytes);

  // Names compared whole while looking the distinct names up, for tests: a
  // file cannot make it grow faster than its names.
  std::size_t comparisons() const { return comparisons_; }

 private:
  enum class State : unsigned char {
    Text,         // character data: the next '<'
    Open,         // after '<'
    ElementName,  // a start tag's name
    InTag,        // between a start tag's attributes
    AttributeName,
    Value,        // an attribute value: its closing quote
    EndTag,       // an end tag: its '>'
    Instruction,  // <? ... ?>
    Bang,         // after "<!"
    CommentOpen,  // after "<!-": its second '-'
    Comment,      // <!-- ... -->
    CData,        // <![CDATA[ ... ]]>
    Declaration,  // <!DOCTYPE ... >, quotes followed
    DeclarationValue,
    Subset,  // a document type's internal subset, which the parser refuses
  };

  // The encoding a part of one byte a character declares, for what follows
  // its declaration.
  class XmlDeclaration {
   public:
    // The part's next bytes from its start: how many of them the
    // declaration takes (all while it goes on; none past its end).
    std::size_t take(std::string_view bytes);
    bool ended() const { return step_ == Step::Ended; }
    // The encoding the declaration names, "" for none.
    std::string_view encoding() const { return encoding_; }

   private:
    void inside(char c);

    enum class Step : unsigned char { Opening, Blank, Inside, Ended };
    Step step_ = Step::Opening;
    unsigned char opened_ = 0;  // of the bytes that open a declaration, those seen
    bool mark_ = false;         // '?' just before
    char quote_ = 0;            // the quote a value ends with
    bool named_ = false;        // the pseudo-attribute's name has ended
    std::string name_;          // its first bytes
    bool naming_ = false;       // the value in hand is that of "encoding"
    std::string encoding_;      // that value, its first bytes
  };

  // The encoding the part's declaration names, once it has ended. Throws
  // WorkbookError for one expat cannot read.
  void followDeclaration();
  // The bytes, or a unit of UTF-16, as the UTF-8 expat keeps names in,
  // into utf8_.
  void fromLatin1(std::string_view bytes);
  void fromUtf16(std::string_view bytes);
  void putUnit(unsigned unit);
  // The bytes in an encoding of one byte to an ASCII character.
  void scanBytes(std::string_view bytes);
  const char* past(const char* p, const char* end, char c, State next);
  const char* tags(const char* p, const char* end);
  const char* inTag(const char* p, const char* end);
  // Ends the name that ran up to `end` of the current piece (its start
  // `from` there, or in name_ when it began in an earlier piece).
  void endName(const char* from, const char* end);
  void countName(std::string_view name);
  // An attribute's name; a namespace declaration's value is measured next.
  void countAttribute(std::string_view name);
  // `bytes` more of the attribute value in hand.
  void countValue(std::size_t bytes);

  [[noreturn]] void tooManyAttributes() const;
  [[noreturn]] void tooManyDeclarations() const;
  [[noreturn]] void tooLongNamespace() const;
  [[noreturn]] void tooManyNames() const;
  [[noreturn]] void tooManyNameBytes() const;

  // Names hashed with a key of the process's own, which no file can know:
  // names chosen to share the hash of a fixed seed would have every new name
  // compared with all before it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
  };
  struct NameEqual {
    using is_transparent = void;
    std::size_t* comparisons;
    bool operator()(std::string_view a, std::string_view b) const { return ++*comparisons, a == b; }
  };

  const std::filesystem::path& file_;
  std::string_view part_;
  NameBounds bounds_;
  enum class Encoding : unsigned char { Unknown, Bytes, Latin1, Utf16LittleEndian, Utf16BigEndian };
  Encoding encoding_ = Encoding::Unknown;
  std::string start_;  // the first bytes, until they tell the encoding
  XmlDeclaration declaration_;
  unsigned half_ = 0;  // 0x100 and the first byte of a UTF-16 unit the piece cut, or 0
  unsigned high_ = 0;  // a high surrogate awaiting its low one, or 0
  std::string utf8_;   // a piece of UTF-16 or ISO-8859-1, converted
  State state_ = State::Text;
  char quote_ = 0;                // the quote an attribute value or a literal ends with
  unsigned marks_ = 0;            // '-', ']' or '?' seen just before, for the ends of comments and the like
  std::size_t attributes_ = 0;    // on the start tag in hand
  std::size_t declarations_ = 0;  // of them, namespace declarations
  bool declaring_ = false;        // the attribute in hand declares a namespace
  std::size_t uriBytes_ = 0;      // of its value, so far
  std::string name_;              // a name begun in an earlier piece
  std::size_t comparisons_ = 0;
  std::unordered_set<std::string, NameHash, NameEqual> names_;  // its strings stay where they are
  static constexpr std::size_t kRecent = 64;
  static std::size_t slotOf(std::string_view name);
  std::array<std::string_view, kRecent> recent_{};  // names of names_, by slotOf
  std::size_t nameBytes_ = 0;
};

}  // namespace qelm::platform::workbook::detail
