#pragma once
// For tests of texts under a user's region: a desktop toolkit sets the
// process locale from it, which C's number formatting then follows, and the
// window writes numbers with the region's decimal separator.
#include <clocale>
#include <string>

namespace qelm::platform::testing {

// While it lives, the process runs under a decimal-comma region (German, which
// scripts/setup-deps.sh generates); the locale before it comes back after.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() : before_(std::setlocale(LC_ALL, nullptr)) {
    installed_ = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE.utf8");
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // False when no such region is installed (nothing was switched then).
  bool installed() const { return installed_; }

 private:
  std::string before_;
  bool installed_ = false;
};

// A message's numbers as a decimal-comma region writes them: each point
// between two digits becomes a comma; the sentences' full stops stay.
inline std::string WithDecimalComma(std::string text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == '.' && digit(text[i - 1]) && digit(text[i + 1])) text[i] = ',';
  return text;
}

}  // namespace qelm::platform::testing
