// Root of every uncertain factor: name, note, type text, its own error text
// and the head of its text record.
#pragma once

#include "toolbox/core/Heap.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

namespace pelmux {

// Numeric type codes answered by getType.
enum FactorType : int {
  kNormal = 0,
  kLogNormal = 1,
  kUniform = 2,
  kLogUniform = 3,
  kWeibull = 4,
  kConstant = 5,
  kExponential = 6,
  kGamma = 7,
  kBeta = 8,
  kTriangular = 9,
  kRelation = 10,
  kDiscrete = 11,
  kDummy = 100,
};

inline constexpr const char *kNoErrors = "No errors";
// Longest name, note or expression line a record reader keeps.
inline constexpr std::size_t kLongestLine = 65535;

// The characters a factor name may not hold (code page 1252 bytes).
bool isForbiddenNameCharacter(unsigned char c);
// Accepts a name word that does not start with a digit and holds no
// forbidden character.
bool isValidNameWord(std::string_view word);
// The characters that end a name word on its line: blank, tab and the line
// and page breaks.
bool isWordBreak(char c);
// The first run of non-blank characters of a line (empty when none).
std::string_view firstWord(std::string_view line);
// The name rule of the factor creators, on a name as the caller gave it: no
// leading blank, no leading digit and no forbidden character before any
// trailing blanks. 0 with the refusal in the last-error text when refused.
int checkFactorName(const char *name);

class Factor : public HeapObject {
 public:
  virtual ~Factor() = default;
  virtual int getType() const = 0;
  // Writes the whole text record (head and the class's lines).
  virtual void print(std::ostream &out) const = 0;
  // Reads the record written by print from the name line on; a refused
  // record fails the stream.
  virtual std::istream &read(std::istream &in) = 0;
  // A copy made through the factor's own class (flag 1, no table).
  virtual Factor *clone() const = 0;

  void setError(std::string_view text) { errorText = Text(text); }
  void setTypeName(std::string_view text) { typeName = Text(text); }
  void setName(std::string_view text) { name = Text(text); }
  void setNote(const char *text) { note = text ? Text(text) : Text(); }

  Text errorText{kNoErrors};
  Text typeName{"Factor"};
  Text name{"Noname"};
  Text note;
  std::uint32_t flag = 1;

 protected:
  Factor() = default;
  Factor(const char *type, const char *defaultName) : typeName(type), name(defaultName) {}
  // Copy: name and note; error, type and flag start afresh.
  Factor(const Factor &other, const char *type) : typeName(type), name(other.name), note(other.note) {}
  Factor &operator=(const Factor &) = delete;

  // Stores v in field when ok, else keeps the field and takes the error
  // text; answers 1 or 0 as the setters do.
  int assignChecked(bool ok, double &field, double v, std::string_view error) {
    if (!ok) {
      setError(error);
      return 0;
    }
    field = v;
    return 1;
  }

  void printHead(std::ostream &out) const;
  // Name and note lines; fails the stream on a refused name.
  bool readHead(std::istream &in);
};

// Writes the factor's text record, as print does.
std::ostream &operator<<(std::ostream &out, const Factor &factor);

// Writes "number TAB number ... number\n" (flag first).
void printClassLine(std::ostream &out, std::uint32_t flag, std::initializer_list<double> numbers);

}  // namespace pelmux
