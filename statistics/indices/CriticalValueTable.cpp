/*
 * Looks up a critical F value. The table file is parsed field by field as list input would. The
 * values for the requested group count and p level are gathered into an 8 × 4 grid over the pair
 * and percentage classes. A two-dimensional spline through that grid is then evaluated at the pair
 * count and minimum data percentage. The file is located beside the loaded library, and each fault
 * is raised with the run time's error number.
 */
#include "statistics/indices/CriticalValueTable.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "statistics/core/BasedArrays.h"
#include "statistics/core/Errors.h"
#include "statistics/indices/Spline.h"

namespace odrin {

namespace {

constexpr std::int32_t kFieldsPerRecord = 6;
// 8 pair classes × 4 percentage classes × 4 group counts = 128 records.
constexpr std::int32_t kRecords = 8 * 4 * 4;

// The run time's numbers of the file faults.
constexpr long kFileNotFound = 53;
constexpr long kPastEndOfFile = 62;
constexpr long kPathNotFound = 76;
constexpr long kTypeMismatch = 13;

// One field as list input reads it: a number, a quoted text, or empty (0).
struct Field {
  // Empty marks a text field; reading one as a table value raises a type mismatch.
  std::optional<double> number;
};

// White space is trimmed at both ends and an empty field reads as 0. A field counts as a number
// only when strtod consumes all of it, so "1.5 " is 1.5 but "1.5x" is text.
Field parseField(std::string text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(static_cast<unsigned char>(text[start]))) ++start;
  text.erase(0, start);
  if (text.empty()) return {0.0};
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() + text.size()) return {v};
  return {};  // text
}

// The first `count` fields of the file: separated by commas or line ends,
// quoted texts kept whole, blank lines skipped. The stream closes when it
// goes out of scope, whatever the outcome.
std::vector<Field> readFields(const std::filesystem::path& table, std::size_t count) {
  // The folder is checked first, so a missing folder raises 76 rather than 53.
  if (!std::filesystem::is_directory(table.parent_path()))
    raise(kPathNotFound, "", "Path not found: " + table.parent_path().string());
  std::ifstream in(table);
  if (!in) raise(kFileNotFound, "", "File not found: " + table.string());
  std::vector<Field> fields;
  std::string line;
  while (fields.size() < count && std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string field;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        // Quote marks toggle quoting and are dropped. A comma inside quotes stays in the field,
        // and a quoted number still parses as a number.
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.push_back(parseField(field));
        field.clear();
      } else {
        field += c;
      }
    }
    fields.push_back(parseField(field));
  }
  // Too few fields raise 62; surplus fields read from the last line are cut off.
  if (fields.size() < count) raise(kPastEndOfFile, "", "Input past end of file: " + table.string());
  fields.resize(count);
  return fields;
}

Array1 knots(const std::int32_t* values, std::int32_t n) {
  Array1 a(n);
  for (std::int32_t i = 1; i <= n; ++i) a(i) = values[i - 1];
  return a;
}

}  // namespace

// dladdr on this function names the shared object that holds it. If that fails, the path stays
// relative to the working folder.
std::filesystem::path criticalValueTablePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&criticalValueTablePath), &info) == 0 || info.dli_fname == nullptr)
    return std::filesystem::path(kTableFolder) / kTableFile;
  return std::filesystem::absolute(info.dli_fname).parent_path() / kTableFolder / kTableFile;
}

double Read_CriticalValue_PLvF(std::int32_t n, std::int32_t Groups, std::int32_t MinDataPerc, double p) {
  return Read_CriticalValue_PLvF(criticalValueTablePath(), n, Groups, MinDataPerc, p);
}

double Read_CriticalValue_PLvF(const std::filesystem::path& table, std::int32_t n, std::int32_t Groups,
                               std::int32_t MinDataPerc, double p) {
  // The file is read before p and Groups are checked, so file errors come first.
  const std::vector<Field> fields = readFields(table, kRecords * kFieldsPerRecord);
  std::int32_t q = 0;
  // p must equal a level exactly; q becomes 1, 2 or 3.
  for (std::int32_t i = 0; i < 3; ++i)
    if (p == kTableLevels[i]) q = i + 1;
  if (q == 0 || Groups < 2 || Groups > 5) raiseSubscriptOutOfRange();

  const std::int32_t pairClasses = 8, percClasses = 4;
  Array2 ya(pairClasses, percClasses);
  for (std::int32_t i = 1; i <= pairClasses; ++i)
    for (std::int32_t j = 1; j <= percClasses; ++j) {
      // Example: pair class 2, percentage class 3 and Groups 4 give record (4 + 2) · 4 + 2 = 26.
      // With q 2 the field index is 26 · 6 + 4 = 160, the fifth field of that record.
      const std::int32_t record = ((i - 1) * percClasses + (j - 1)) * 4 + (Groups - 2);
      const Field& f = fields[static_cast<std::size_t>(record * kFieldsPerRecord + 2 + q)];
      if (!f.number) raise(kTypeMismatch, "", "Type mismatch");
      ya(i, j) = *f.number;
    }
  const Array1 x1a = knots(kTablePairs, pairClasses), x2a = knots(kTablePercentages, percClasses);
  // n is capped at the largest pair class, 200; no lower cap is applied.
  const double x1 = n > 200 ? 200 : n;
  const Array2 y2a = Spline2D_Prepare(x1a, x2a, ya, pairClasses, percClasses);
  return Spline2D_Evaluate(x1a, x2a, ya, y2a, pairClasses, percClasses, x1, MinDataPerc);
}

}  // namespace odrin
