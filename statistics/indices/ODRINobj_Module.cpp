/*
 * Keeps a module's indices, each with its code, limits, expert weight and its own data set stored
 * under the key "1", "2", ... in the order of adding. Add_Index checks every failure before
 * storing anything. ModuleValue needs a name and at least one index; it evaluates each index by
 * creating an evaluator component for its code, invoking a member by name and reading one number
 * from the returned record, then grades that number by the index's group and combines the grades
 * through RuleBase_Value.
 */
#include "statistics/indices/ODRINobj_Module.h"

#include <cmath>

#include "platform/component/ComponentFactory.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/Errors.h"
#include "statistics/core/component/Dispatch.h"
#include "statistics/indices/FuzzyRules.h"
#include "statistics/indices/IndexCodes.h"

namespace odrin {

namespace {

using qelm::platform::DoubleArray;
using qelm::platform::ObjectRef;
using qelm::platform::Record;
using qelm::platform::RecordRef;
using qelm::platform::Variant;

constexpr std::int32_t kCodeCD = 156;

// The result must hold a record: a missing field raises subscript out of range, and a variant
// holding another alternative makes std::get throw std::bad_variant_access.
const Variant& fieldOf(const Variant& result, const std::string& name) {
  const RecordRef record = std::get<RecordRef>(result);
  const Variant* field = record->field(name);
  if (field == nullptr) raiseSubscriptOutOfRange();
  return *field;
}

// The favourable and the unfavourable membership of value v of an index.
std::pair<double, double> grade(std::int32_t code, double v, double F, double U) {
  double u = 0;
  switch (groupOf(code)) {
    case IndexGroup::SmallerIsBetter:  // CD by its distance from its ideal 0
      u = S_Membership(code == kCodeCD ? std::abs(v) : v, F, U);
      break;
    case IndexGroup::IdealZero:
      u = S_Membership(std::abs(v), std::abs(F), std::abs(U));
      break;
    case IndexGroup::SlopeIdealOne:
      u = S_Membership(std::abs(1 - v), std::abs(1 - F), std::abs(1 - U));
      break;
    default: {  // larger is better
      const double f = S_Membership(v, F, U);
      return {f, 1 - f};
    }
  }
  return {1 - u, u};
}

}  // namespace

bool ODRINobj_Module::Validate_Index(std::int32_t Index, double F, double U) {
  switch (groupOf(Index)) {
    case IndexGroup::SmallerIsBetter:
      return 0 <= F && F < U;
    case IndexGroup::IdealZero:  // graded by magnitude: the magnitudes must differ
      return std::abs(F) < std::abs(U);
    case IndexGroup::IdealOne:
      // Example: F = 0.9 and U = 1.3 pass, since F lies 0.1 and U 0.3 from 1; swapping them fails.
      return F != U && F >= 0 && U >= 0 && std::abs(F - 1) <= std::abs(U - 1);
    case IndexGroup::LargerWithinUnit:
      return 0 <= U && U < F && F <= 1;
    case IndexGroup::LargerUpToOne:
      return U < F && F <= 1 && F >= 0;
    case IndexGroup::SlopeIdealOne:
      return std::abs(F - 1) < std::abs(U - 1);
    case IndexGroup::None:
      break;
  }
  // Codes of no group accept any limits.
  return true;
}

void ODRINobj_Module::Add_Index(std::int32_t Index, double FavourableLimit, double UnfavourableLimit,
                                double ExpertWeight, std::shared_ptr<ODRINobj_DataObject> Sel) {
  if (!Validate_Index(Index, FavourableLimit, UnfavourableLimit))
    raise(errors::InvalidLimits, texts::ValidateIndexSource, texts::InvalidLimits);
  if (!Sel)
    raise(qelm::platform::runtime_errors::ObjectNotSet, "",
          qelm::platform::runtime_errors::text(qelm::platform::runtime_errors::ObjectNotSet));
  if (isPatternCode(Index) && Sel->Ind_RowCount() < 1)
    raise(errors::PatternNeedsIndependent, texts::AddIndexSource, texts::PatternNeedsIndependent);
  // Check every failure before changing anything.
  double weightSum = ExpertWeight;
  for (const Entry& e : indices_) weightSum += e.weight;
  // The sum includes the new weight; a zero total raises only when an index is already held, since
  // a lone index keeps its normalised weight 1 whatever its own weight.
  if (!indices_.empty() && weightSum == 0) raiseDivisionByZero();

  // Keys follow the count, so ModuleValue finds the k-th index's data set again under
  // std::to_string(k).
  const std::string key = std::to_string(indices_.size() + 1);
  if (indices_.empty()) Sel->Name(key);
  dataSets_.Add_DataObject(std::move(Sel), key);
  indices_.push_back({Index, FavourableLimit, UnfavourableLimit, ExpertWeight});
  if (indices_.size() == 1) return;  // a single index carries the whole weight
  // Example: weights 1 and 3 give 0.25 and 0.75; every entry is recomputed, so earlier ones change
  // with each addition.
  for (Entry& e : indices_) e.normalisedWeight = e.weight / weightSum;
}

double ODRINobj_Module::ShowIndexValue(std::int32_t Index) const {
  if (indices_.empty() && Index == 0) return 0;
  if (Index < 1 || Index > IndicesCount()) raiseSubscriptOutOfRange();
  return indices_[static_cast<std::size_t>(Index - 1)].value;
}

double ODRINobj_Module::Evaluate_Index(const std::shared_ptr<ODRINobj_DataObject>& data, std::int32_t code,
                                       std::int32_t ShiftN) {
  const IndexEvaluation how = evaluationOf(code);
  if (how.kind == EvaluatorKind::None) raiseSubscriptOutOfRange();  // no evaluator gives an array
  const ObjectRef evaluator = qelm::platform::ComponentFactory::instance().create(how.progId);
  const Variant sel = ObjectRef(std::make_shared<component::DataObjectComponent>(data));
  std::vector<Variant> args;
  switch (how.kind) {
    case EvaluatorKind::Index:
    case EvaluatorKind::Correlation:
      args = {sel, std::int32_t{Paired_Columns}, ShiftN};
      break;
    case EvaluatorKind::IndexComponents:
    case EvaluatorKind::Regression:
      args = {sel, std::int32_t{Paired_Columns}, how.indVar, ShiftN};
      break;
    default:  // pattern
      args = {sel, how.patternType, how.groups, std::int32_t{p_Level_01}, ShiftN, how.minDataPerc};
      break;
  }
  Variant result = evaluator->invoke(how.member, args);
  if (!how.part.empty()) result = fieldOf(result, how.part);
  const DoubleArray& values = std::get<DoubleArray>(fieldOf(result, how.field));
  std::vector<Variant> none;
  // Overwritten by every evaluation, so after ModuleValue it holds the count of the last index.
  nObservations_ = qelm::platform::toInt32(evaluator->invoke("Number_of_Observations", none));
  if (values.values.empty()) raiseSubscriptOutOfRange();
  return values.values.front();  // the first column pair
}

double ODRINobj_Module::ModuleValue(std::int32_t ShiftN) {
  if (name_.empty() || indices_.empty()) raise(errors::InvalidModule, texts::ModuleSource, texts::InvalidModule);
  std::vector<double> favourable, unfavourable, weights;
  for (std::size_t k = 0; k < indices_.size(); ++k) {
    Entry& e = indices_[k];
    // Each value is stored before it is graded, so an exception at a later index leaves earlier
    // entries with their new values.
    e.value = Evaluate_Index(dataSets_.Item(std::to_string(k + 1)), e.code, ShiftN);
    const auto [f, u] = grade(e.code, e.value, e.favourable, e.unfavourable);
    favourable.push_back(f);
    unfavourable.push_back(u);
    weights.push_back(e.normalisedWeight);
  }
  return RuleBase_Value(favourable, unfavourable, weights);
}

}  // namespace odrin
