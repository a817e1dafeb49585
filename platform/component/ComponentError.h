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
}  // namespace runtime_errors

}  // namespace qelm::platform
