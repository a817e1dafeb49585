#pragma once
// The codes that name an index in a fuzzy module, and what each code asks of
// which evaluator.
#include <cstdint>
#include <string>

#include "statistics/core/Declarations.h"

namespace odrin {

// Groups of codes by how their values are judged.
enum class IndexGroup {
  None,              // no index: any limits
  SmallerIsBetter,   // never negative, 0 ideal
  IdealZero,         // either sign, 0 ideal: judged by magnitude
  IdealOne,          // probabilities: 1 ideal
  LargerWithinUnit,  // correlations, agreement: larger is better, 0..1
  LargerUpToOne,     // efficiencies: larger is better, at most 1
  SlopeIdealOne,     // slopes: distance from 1
};

IndexGroup groupOf(std::int32_t code);

enum class EvaluatorKind { None, Index, IndexComponents, Correlation, Regression, Pattern };

// What evaluating a code means: the evaluator's ProgID, the member called by
// name, its further arguments and the field of the result taken.
struct IndexEvaluation {
  EvaluatorKind kind = EvaluatorKind::None;
  std::string progId;
  std::string member;
  std::int32_t indVar = 0;       // regressions and decompositions
  std::string part;              // decompositions: the part's field
  std::string field = "Value";   // the result array taken
  std::int32_t patternType = 0;  // patterns
  std::int32_t groups = 0;
  std::int32_t minDataPerc = 0;
};

IndexEvaluation evaluationOf(std::int32_t code);

inline bool isPatternCode(std::int32_t code) { return code >= PI_R_2_0 && code <= PIv_F_5_20; }

}  // namespace odrin
