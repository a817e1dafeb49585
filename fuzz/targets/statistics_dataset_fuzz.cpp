// The statistics library's data set and the computations on it, driven by name
// through the plain C interface as a client in another language drives them.
// The input is a script, one call a line:
//   <object>.<member> <argument>...
// <object> is one of data (the data set), sets (a data-set collection),
// regression, distr (distribution functions), tests, index (agreement
// indices), pattern (residual patterns), module (a fuzzy module) or indicator
// (a fuzzy indicator). An argument is "@" (the data set), "@<object>" (that
// object, e.g. "@module"), "-" (left out), a whole number that fits 32 bits,
// another number, or else a text. Every call's result is read and released; a
// refused call must say why.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/support/InputFile.h"
#include "platform/component-c/qelm_component.h"

#ifndef QELM_FUZZ_STATISTICS_LIBRARY
#error "QELM_FUZZ_STATISTICS_LIBRARY is the path of ODRIN_DLL.so"
#endif

namespace {

// Scripts longer than this add nothing a shorter one cannot reach.
constexpr std::size_t kMaxCalls = 256;
constexpr std::size_t kMaxArguments = 8;

const std::map<std::string, std::string>& classes() {
  static const std::map<std::string, std::string> byObject{
      {"data", "ODRIN_DLL.ODRINobj_DataObject"},       {"sets", "ODRIN_DLL.ODRINobj_DataObjects"},
      {"regression", "ODRIN_DLL.ODRINobj_Regression"}, {"distr", "ODRIN_DLL.ODRINobj_DistrFunctions"},
      {"tests", "ODRIN_DLL.ODRINobj_Tests"},           {"index", "ODRIN_DLL.ODRINobj_Index"},
      {"pattern", "ODRIN_DLL.ODRINobj_Pattern"},       {"module", "ODRIN_DLL.ODRINobj_Module"},
      {"indicator", "ODRIN_DLL.ODRINobj_Indicator"},
  };
  return byObject;
}

[[noreturn]] void stop(const std::string& why) {
  std::fprintf(stderr, "statistics fuzz: %s\n", why.c_str());
  std::abort();
}

class Objects {
 public:
  Objects() {
    for (const auto& [name, progId] : classes()) {
      qelm_object o = nullptr;
      if (qelm_create(progId.c_str(), &o) != 0) stop("cannot create " + progId);
      objects_[name] = o;
    }
  }
  ~Objects() {
    for (auto& [name, o] : objects_) qelm_object_release(o);
  }
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;

  qelm_object find(const std::string& name) const {
    const auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, qelm_object> objects_;
};

qelm_variant argument(const std::string& token, const Objects& objects, std::vector<std::string>& texts) {
  qelm_variant v{};
  if (token == "@" || (token.size() > 1 && token[0] == '@' && objects.find(token.substr(1)))) {
    v.type = QELM_OBJECT;
    v.value.o = objects.find(token == "@" ? "data" : token.substr(1));
    return v;
  }
  if (token == "-") return v;  // QELM_EMPTY
  char* end = nullptr;
  errno = 0;
  const long whole = std::strtol(token.c_str(), &end, 10);
  if (*end == '\0' && errno == 0 && whole >= INT32_MIN && whole <= INT32_MAX) {
    v.type = QELM_INT32;
    v.value.i = static_cast<std::int32_t>(whole);
    return v;
  }
  const double number = std::strtod(token.c_str(), &end);
  if (*end == '\0') {
    v.type = QELM_DOUBLE;
    v.value.d = number;
    return v;
  }
  texts.push_back(token);
  v.type = QELM_STRING;
  v.value.s = texts.back().data();
  return v;
}

// Reads every field of a returned record, as a client lists them.
void readRecord(qelm_record record) {
  const std::int32_t fields = qelm_record_field_count(record);
  for (std::int32_t k = 0; k < fields; ++k) {
    qelm_variant field{};
    if (qelm_record_field(record, k, &field) == 0) qelm_variant_clear(&field);
  }
}

// One line's call; its status (0 when it succeeded or is no call).
int call(const Objects& objects, const std::string& line) {
  std::istringstream words(line);
  std::string target;
  if (!(words >> target)) return 0;
  const std::size_t dot = target.find('.');
  if (dot == std::string::npos) return 0;
  const qelm_object object = objects.find(target.substr(0, dot));
  if (!object) return 0;
  const std::string member = target.substr(dot + 1);

  std::vector<std::string> texts;
  texts.reserve(kMaxArguments);  // arguments point into it
  std::vector<qelm_variant> args;
  for (std::string token; args.size() < kMaxArguments && words >> token;)
    args.push_back(argument(token, objects, texts));

  qelm_variant result{};
  const int status = qelm_invoke(object, member.c_str(), args.data(), static_cast<std::int32_t>(args.size()), &result);
  if (status != 0) {
    if (qelm_error_number() != status) stop("a refused call left another error number: " + line);
    qelm_error_clear();
    return status;
  }
  if (result.type == QELM_RECORD) readRecord(result.value.r);
  qelm_variant_clear(&result);
  return 0;
}

// The searched pattern reads its critical value from the table beside the
// library before it searches: without the table every searched call would be
// refused there and the search would go unfuzzed.
void requireSearchedPattern() {
  Objects objects;
  for (int row = 1; row <= 10; ++row) {
    const std::string r = std::to_string(row);
    call(objects, "data.Estimated " + r + " 1 " + std::to_string(row * row % 7));
    call(objects, "data.Measured " + r + " 1 " + r);
    call(objects, "data.Independent " + r + " " + r);
  }
  if (const int status = call(objects, "pattern.Pattern @ 2 2 2 0 20"))
    stop("a searched pattern on ten rows is refused with error " + std::to_string(status) +
         " (is the critical-value table beside " QELM_FUZZ_STATISTICS_LIBRARY "?)");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (qelm_load_library(QELM_FUZZ_STATISTICS_LIBRARY) != 0) stop("cannot load " QELM_FUZZ_STATISTICS_LIBRARY);
  requireSearchedPattern();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Objects objects;
  std::istringstream script{std::string(qelm::fuzz::asText(data, size))};
  std::size_t calls = 0;
  for (std::string line; calls < kMaxCalls && std::getline(script, line); ++calls) call(objects, line);
  return 0;
}
