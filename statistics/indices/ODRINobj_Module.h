#pragma once
// A fuzzy module: several agreement indices, each on its own data set with a
// favourable and an unfavourable limit and an expert weight, combined through
// a rule base into one value from 0 (every index favourable) to 1 (every
// index unfavourable). Each evaluation creates a fresh evaluator per index
// and calls its member by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "statistics/core/ODRINobj_DataObject.h"
#include "statistics/core/ODRINobj_DataObjects.h"

namespace odrin {

class ODRINobj_Module {
 public:
  // Index: an ODRINconst_Index code. Refuses limits that do not fit the
  // index (1012) and pattern indices on data without an independent series
  // (1011); a failed call changes nothing. The first index renames its data
  // set "1".
  void Add_Index(std::int32_t Index, double FavourableLimit, double UnfavourableLimit, double ExpertWeight,
                 std::shared_ptr<ODRINobj_DataObject> Sel);
  double ModuleValue(std::int32_t ShiftN = 0);
  const std::string& Name() const { return name_; }
  void Name(const std::string& name) { name_ = name; }
  double ModuleExpWeight() const { return expertWeight_; }
  void ModuleExpWeight(double weight) { expertWeight_ = weight; }
  // Value of the index at this position (1-based) found by the last
  // ModuleValue; position 0 of a module without indices reads 0.
  double ShowIndexValue(std::int32_t Index) const;
  std::int32_t IndicesCount() const { return static_cast<std::int32_t>(indices_.size()); }
  std::int32_t Number_of_Observations() const { return nObservations_; }

  // Whether the limits fit the index.
  static bool Validate_Index(std::int32_t Index, double FavourableLimit, double UnfavourableLimit);

 private:
  struct Entry {
    std::int32_t code;
    double favourable, unfavourable, weight;
    double normalisedWeight = 1;
    double value = 0;
  };
  double Evaluate_Index(const std::shared_ptr<ODRINobj_DataObject>& data, std::int32_t code, std::int32_t ShiftN);

  std::string name_;
  std::vector<Entry> indices_;
  ODRINobj_DataObjects dataSets_;
  double expertWeight_ = 0;
  std::int32_t nObservations_ = 0;
};

}  // namespace odrin
