#pragma once
// The error a component member raises: a number, a source and a description,
// as a late-bound client sees them.
#include <stdexcept>
#include <string>

namespace qelm::platform {

class ComponentError : public std::runtime_error {
 public:
  ComponentError(long number, std::string source, std::string description)
      : std::runtime_error(description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  long number() const { return number_; }
  const std::string& source() const { return source_; }
  const std::string& description() const { return description_; }

 private:
  long number_;
  std::string source_;
  std::string description_;
};

// Numbers of the runtime's own faults, kept apart from any library's numbers.
namespace runtime_errors {
inline constexpr long InvalidArgument = 5;
inline constexpr long Overflow = 6;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long DivisionByZero = 11;
inline constexpr long TypeMismatch = 13;
inline constexpr long ObjectNotSet = 91;
inline constexpr long DuplicateKey = 457;
inline constexpr long MemberNotFound = 438;
inline constexpr long ClassNotRegistered = 429;
inline constexpr long WrongArgumentCount = 450;

// The runtime's own text for one of its numbers, as clients have always seen it.
inline const char* text(long number) {
  switch (number) {
    case InvalidArgument:
      return "Invalid procedure call or argument";
    case Overflow:
      return "Overflow";
    case SubscriptOutOfRange:
      return "Subscript out of range";
    case DivisionByZero:
      return "Division by zero";
    case TypeMismatch:
      return "Type mismatch";
    case ObjectNotSet:
      return "Object variable or With block variable not set";
    case DuplicateKey:
      return "This key is already associated with an element of this collection";
    case MemberNotFound:
      return "Object doesn't support this property or method";
    case WrongArgumentCount:
      return "Wrong number of arguments or invalid property assignment";
    default:
      return "Application-defined or object-defined error";
  }
}

// The standard text, followed by ": " and the detail when one is given.
inline std::string describe(long number, const std::string& detail = {}) {
  return detail.empty() ? std::string(text(number)) : std::string(text(number)) + ": " + detail;
}
}  // namespace runtime_errors

// A runtime fault raised with its standard text.
inline ComponentError runtimeError(long number, std::string source, const std::string& detail = {}) {
  return ComponentError(number, std::move(source), runtime_errors::describe(number, detail));
}

}  // namespace qelm::platform
