#include "toolbox-driver/TextNumbers.h"

#include <locale.h>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>

namespace qelm::driver {
namespace {

// The C locale as an object, so conversions ignore a locale set elsewhere.
locale_t classicLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

struct LeadingInteger {
  long long value = 0;
  bool found = false;     // digits were read
  bool overflow = false;  // they do not fit a long
};

LeadingInteger leadingInteger(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = strtoll_l(begin, &end, 10, classicLocale());
  return {v, end != begin, errno == ERANGE};
}

}  // namespace

std::optional<int> scanInteger(const std::string& line) {
  const LeadingInteger r = leadingInteger(line);
  if (!r.found || r.overflow || r.value < INT_MIN || r.value > INT_MAX) return std::nullopt;
  return static_cast<int>(r.value);
}

int toInteger(const std::string& text) {
  const LeadingInteger r = leadingInteger(text);
  if (r.value < INT_MIN) return INT_MIN;
  if (r.value > INT_MAX) return INT_MAX;
  return static_cast<int>(r.value);
}

double toDouble(const std::string& text) { return strtod_l(text.c_str(), nullptr, classicLocale()); }

}  // namespace qelm::driver
