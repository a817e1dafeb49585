// What the factor tests share: a factor's record as text, and weighted
// intervals or points made through the checking setters.
#pragma once

#include "toolbox/factors/Uniform.h"

#include <sstream>
#include <string>

namespace pelmux {

inline std::string printed(const Factor &f) {
  std::ostringstream out;
  f.print(out);
  return out.str();
}

// The record as the factors-file reader sees it: the type line already read.
inline std::istringstream afterTypeLine(const Factor &f) {
  std::string text = printed(f);
  return std::istringstream(text.substr(text.find('\n') + 1));
}

// An interval of the given class; a point of Discrete is (value, value + 1).
template <class I = Interval>
Owned<Interval> interval(double left, double right, double weight = 1) {
  Owned<Interval> i(new I);
  i->setBounds(left, right);
  i->weight = weight;
  return i;
}

}  // namespace pelmux
