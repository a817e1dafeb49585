#pragma once
// Builders and checks shared by the library's tests.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "statistics/core/Declarations.h"
#include "statistics/core/Errors.h"
#include "statistics/core/ODRINobj_DataObject.h"

namespace odrin::testing {

// A cell given as kMissing is left unset.
using Columns = std::vector<std::vector<double>>;

inline ODRINobj_DataObject makeData(const Columns& est, const Columns& meas, const std::vector<double>& ind = {}) {
  ODRINobj_DataObject d;
  for (std::size_t c = 0; c < est.size(); ++c)
    for (std::size_t r = 0; r < est[c].size(); ++r)
      if (est[c][r] != kMissing) d.Estimated(int(r + 1), int(c + 1), est[c][r]);
  for (std::size_t c = 0; c < meas.size(); ++c)
    for (std::size_t r = 0; r < meas[c].size(); ++r)
      if (meas[c][r] != kMissing) d.Measured(int(r + 1), int(c + 1), meas[c][r]);
  for (std::size_t r = 0; r < ind.size(); ++r)
    if (ind[r] != kMissing) d.Independent(int(r + 1), ind[r]);
  return d;
}

// The hand-worked set: measured 1 to 5, estimated 2, 4, 5, 4, 5.
inline ODRINobj_DataObject handSet() { return makeData({{2, 4, 5, 4, 5}}, {{1, 2, 3, 4, 5}}); }

// Expects a ComponentError with exactly this number, source and description.
inline void expectError(const std::function<void()>& call, long number, const std::string& source,
                        const std::string& description) {
  try {
    call();
    ADD_FAILURE() << "no error raised, expected " << number;
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), number);
    EXPECT_EQ(e.source(), source);
    EXPECT_EQ(e.description(), description);
  }
}

inline void expectErrorNumber(const std::function<void()>& call, long number) {
  try {
    call();
    ADD_FAILURE() << "no error raised, expected " << number;
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), number) << e.description();
  }
}

// Relative agreement to 1e-9 (absolute near zero).
#define EXPECT_REL(actual, expected) EXPECT_NEAR((actual), (expected), 1e-9 * std::max(1.0, std::abs(double(expected))))

// Two-tailed Student t probabilities in closed form for small df.
inline double tTwoTailed(double t, int df) {
  t = std::abs(t);
  switch (df) {
    case 1:
      return 1 - 2 * std::atan(t) / M_PI;
    case 2:
      return 1 - t / std::sqrt(t * t + 2);
    case 3: {
      const double u = t / std::sqrt(3.0);
      return 1 - 2 / M_PI * (std::atan(u) + u / (1 + u * u));
    }
    default:
      ADD_FAILURE() << "no closed form for df " << df;
      return 0;
  }
}

}  // namespace odrin::testing
