#include "statistics/core/Errors.h"

#include "statistics/core/BasedArrays.h"

namespace odrin {

using qelm::platform::runtime_errors::DivisionByZero;
using qelm::platform::runtime_errors::DuplicateKey;
using qelm::platform::runtime_errors::InvalidArgument;
using qelm::platform::runtime_errors::Overflow;
using qelm::platform::runtime_errors::SubscriptOutOfRange;

void raise(long number, const std::string& source, const std::string& description) {
  throw Error(number, source.empty() ? kDefaultSource : source, description);
}

void raiseInvalidArgument(const std::string& detail) {
  raise(InvalidArgument, "",
        detail.empty() ? "Invalid procedure call or argument"
                       : "Invalid procedure call or argument: " + detail);
}

void raiseOverflow() { raise(Overflow, "", "Overflow"); }
void raiseDivisionByZero() { raise(DivisionByZero, "", "Division by zero"); }
void raiseSubscriptOutOfRange() { raise(SubscriptOutOfRange, "", "Subscript out of range"); }
void raiseDuplicateKey() {
  raise(DuplicateKey, "", "This key is already associated with an element of this collection");
}

}  // namespace odrin
