#include "statistics/core/Errors.h"

#include "statistics/core/BasedArrays.h"

namespace odrin {

using qelm::platform::runtime_errors::DivisionByZero;
using qelm::platform::runtime_errors::DuplicateKey;
using qelm::platform::runtime_errors::InvalidArgument;
using qelm::platform::runtime_errors::Overflow;
using qelm::platform::runtime_errors::SubscriptOutOfRange;
using qelm::platform::runtime_errors::text;

void raise(long number, const std::string& source, const std::string& description) {
  throw Error(number, source.empty() ? kDefaultSource : source, description);
}

void raiseInvalidArgument(const std::string& detail) {
  raise(InvalidArgument, "", qelm::platform::runtime_errors::describe(InvalidArgument, detail));
}

void raiseOverflow() { raise(Overflow, "", text(Overflow)); }
void raiseDivisionByZero() { raise(DivisionByZero, "", text(DivisionByZero)); }
void raiseSubscriptOutOfRange() { raise(SubscriptOutOfRange, "", text(SubscriptOutOfRange)); }
void raiseSubscriptOutOfRange(const std::string& detail) {
  raise(SubscriptOutOfRange, "", qelm::platform::runtime_errors::describe(SubscriptOutOfRange, detail));
}
void raiseDuplicateKey() { raise(DuplicateKey, "", text(DuplicateKey)); }

}  // namespace odrin
