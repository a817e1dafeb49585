#include "toolbox/factors/Factor.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/core/LastError.h"

#include <cstring>

namespace pelmux {
namespace {

constexpr const char *kWrongName =
    "Wrong factor name, the name must begin with a letter and can contain only numbers and letters";

}  // namespace

bool isForbiddenNameCharacter(unsigned char c) {
  static constexpr unsigned char kForbidden[] = {
      '|', '\\', '!', '"',  0xA3, '$', '%',  '&',  '/', '(',  ')',  '=', '?', '\'', '^', 0xEC, 0xE8, 0xE9, '[',
      ']', '+',  '*', 0xE7, 0xF2, '@', 0xE0, 0xB0, '#', 0xF9, 0xA7, ';', ',', ':',  '.', '_',  '-',  ' '};
  for (unsigned char f : kForbidden)
    if (c == f) return true;
  return false;
}

bool isValidNameWord(std::string_view word) {
  if (word.empty()) return false;
  if (word.front() >= '0' && word.front() <= '9') return false;
  for (char c : word)
    if (isForbiddenNameCharacter(static_cast<unsigned char>(c))) return false;
  return true;
}

void Factor::printHead(std::ostream &out) const { out << typeName << "\n" << name << "\n" << note << "\n"; }

bool isWordBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view firstWord(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isWordBreak(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !isWordBreak(line[end])) ++end;
  return line.substr(start, end - start);
}

int checkFactorName(const char *name) {
  // Only the head of a long name decides.
  char buffer[1024] = {};
  if (name) std::strncpy(buffer, name, 1023);
  std::string_view text(buffer);
  // The first word must start the name: a leading blank is refused.
  std::string_view word = firstWord(text);
  if (word.empty() || word.data() != text.data() || !isValidNameWord(word))
    return fail(PELMUX_E_FACTOR_NAME, kWrongName);
  return 1;
}

bool Factor::readHead(std::istream &in) {
  // The whole name line is read, so names of any length come back intact;
  // one past the longest a factor may have is refused, not cut.
  Text line;
  readLine(in, line, kLongestLine + 1);
  std::string_view word = firstWord(line);
  if (!in.fail() && word.size() > kLongestLine) return refuseLongLine(in, WholeLine::kFactorName, kLongestLine);
  if (in.fail() || !isValidNameWord(word)) {
    in.clear();
    in.setstate(std::ios::failbit);
    return false;
  }
  setName(word);
  // The whole note line too: a cut note would lose its end on a round trip.
  if (!readWholeLine(in, line, kLongestLine, WholeLine::kFactorNote)) return false;
  note = line;
  return true;
}

std::ostream &operator<<(std::ostream &out, const Factor &factor) {
  factor.print(out);
  return out;
}

void printClassLine(std::ostream &out, std::uint32_t flag, std::initializer_list<double> numbers) {
  out << flag;
  for (double v : numbers) {
    out << '\t';
    putNumber(out, v);
  }
  out << "\n";
}

}  // namespace pelmux
