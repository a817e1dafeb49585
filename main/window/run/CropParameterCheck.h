#pragma once
// Crop values the model cannot work with: values that are not finite
// numbers, and values outside the range the daily processes need (a
// radiation-use efficiency, extinction coefficient, leaf area at emergence
// or specific leaf area that grows nothing, a leaf life that keeps leaves
// for ever, a partitioning fraction that is no fraction, zero phase lengths,
// thermal time or a temperature response without a rising limb, the
// pre-emergence one only for a crop that has a thermal time to emergence). The input
// reading shows these problems and starts no pass while there is one; the
// sample runs of a sensitivity analysis check every sample row the same way.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/window/run/RunState.h"

namespace qelm::window {

using CropField = float RunState::*;

// The limit one crop value must keep, whatever the other values are.
struct CropBound {
  enum class Rule { kGreaterThan, kNotBelow, kNotAbove };
  CropField field;
  const char* label;  // as the crop tab labels the field
  Rule rule;
  float limit;
  bool holds(float value) const;
  // "must be greater than 0", "must not be negative", ...
  std::string requirement() const;
};

// Every single-value limit, in the order of the crop tab.
const std::vector<CropBound>& CropBounds();

// The field as the crop tab labels it; empty for a field the tab does not show.
const char* CropFieldLabel(CropField field);

// A field's name in another window; null to keep the crop tab's label.
using CropFieldNamer = std::function<const char*(CropField)>;

// One problem of the crop values: the fields it concerns (one, or the two
// that must keep their order) and what they must be.
struct CropProblem {
  std::vector<CropField> fields;
  std::string subject;      // the field named first, as the crop tab labels it
  std::string requirement;  // "must be greater than 0", "is not a number", ...
  std::string text() const { return subject + " " + requirement + "."; }
  // The same with every field it names (both of an order) named by `name`.
  std::string textNaming(const CropFieldNamer& name) const;
};

// Every problem; empty when the crop values can be simulated. Values that are
// not finite numbers are reported alone. A limit that only matters while
// another value makes the season read it is checked only then.
std::vector<CropProblem> CropParameterFaults(const RunState& state);

// One message per problem, naming the field as the crop tab labels it;
// empty when the crop values can be simulated.
std::vector<std::string> CropParameterProblems(const RunState& state);

}  // namespace qelm::window
