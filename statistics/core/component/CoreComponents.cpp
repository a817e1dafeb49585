// Component faces of the core classes and their registration when the
// library is loaded.
#include <cstddef>
#include <map>
#include <memory>
#include <utility>

#include "statistics/core/ODRINobj_DataObjects.h"
#include "statistics/core/ODRINobj_DistrFunctions.h"
#include "statistics/core/ODRINobj_Regression.h"
#include "statistics/core/ODRINobj_Tests.h"
#include "statistics/core/component/Dispatch.h"
#include "statistics/core/component/Records.h"

namespace odrin::component {

namespace {

// A computation on a data set: (data set, Longs whole numbers[, ShiftN]) in,
// its result record out.
template <auto Method, std::size_t Longs, class Face>
Variant analysis(Face& o, Args& a) {
  a.expect(1 + Longs, 2 + Longs);
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return toRecord((o.core().*Method)(*a.DataObject(0), a.Long(1 + I)..., a.optLong(1 + Longs, kDefaultShiftN)));
  }
  (std::make_index_sequence<Longs>{});
}

// Usable rows of the last computation.
template <class Face>
Variant observations(Face& o, Args& a) {
  a.expect(0, 0);
  return o.core().Number_of_Observations();
}
}  // namespace

// A face holding one computation object of the library.
template <class Self, class Core>
class CoreFace : public Dispatched<Self> {
 public:
  Core& core() { return core_; }

 private:
  Core core_;
};

// --- ODRINobj_DataObject ---------------------------------------------------

// A cell property: (Row, Col) reads, (Row, Col, value) writes.
#define ODRIN_CELL(member)                                                      \
  {                                                                             \
#member, [](DataObjectComponent& o, Args& a) -> Variant {                     \
     a.expect(2, 3);                                                             \
     if (a.count() == 2) return o.data().member(a.Long(0), a.Long(1));           \
     o.data().member(a.Long(0), a.Long(1), a.Double(2));                         \
     return kNothing;                                                            \
   } \
  }
#define ODRIN_HEADING(member)                                                   \
  {                                                                             \
#member, [](DataObjectComponent& o, Args& a) -> Variant {                     \
     a.expect(1, 2);                                                             \
     if (a.count() == 1) return o.data().member(a.Long(0));                      \
     o.data().member(a.Long(0), a.String(1));                                    \
     return kNothing;                                                            \
   } \
  }
#define ODRIN_GET0(member)                                                      \
  {                                                                             \
#member, [](DataObjectComponent& o, Args& a) -> Variant {                     \
     a.expect(0, 0);                                                             \
     return o.data().member();                                                   \
   } \
  }
#define ODRIN_GET1(member)                                                      \
  {                                                                             \
#member, [](DataObjectComponent& o, Args& a) -> Variant {                     \
     a.expect(1, 1);                                                             \
     return o.data().member(a.Long(0));                                          \
   } \
  }
#define ODRIN_METHOD0(member)                                                   \
  {                                                                             \
#member, [](DataObjectComponent& o, Args& a) -> Variant {                     \
     a.expect(0, 0);                                                             \
     o.data().member();                                                          \
     return kNothing;                                                            \
   } \
  }

const DataObjectComponent::Table& DataObjectComponent::members() {
  static const Table table = makeTable({
      {"Name",
       [](DataObjectComponent& o, Args& a) -> Variant {
         a.expect(0, 1);
         if (a.count() == 0) return o.data().Name();
         o.data().Name(a.String(0));
         return kNothing;
       }},
      ODRIN_CELL(Estimated),
      ODRIN_CELL(Measured),
      {"Independent",
       [](DataObjectComponent& o, Args& a) -> Variant {
         a.expect(1, 2);
         if (a.count() == 1) return o.data().Independent(a.Long(0));
         o.data().Independent(a.Long(0), a.Double(1));
         return kNothing;
       }},
      ODRIN_GET0(Est_RowCount),
      ODRIN_GET0(Meas_RowCount),
      ODRIN_GET0(Ind_RowCount),
      ODRIN_GET0(Est_ColCount),
      ODRIN_GET0(Meas_ColCount),
      ODRIN_METHOD0(RemoveAll),
      ODRIN_METHOD0(RemoveEstimated),
      ODRIN_METHOD0(RemoveMeasured),
      ODRIN_METHOD0(RemoveIndependent),
      ODRIN_HEADING(Estimated_Heading),
      ODRIN_HEADING(Measured_Heading),
      ODRIN_HEADING(Independent_Heading),
      ODRIN_GET1(Sum_Estimated),
      ODRIN_GET1(Sum_Measured),
      ODRIN_GET0(Sum_Independent),
      ODRIN_GET1(Average_Estimated),
      ODRIN_GET1(Average_Measured),
      ODRIN_GET0(Average_Independent),
      ODRIN_GET1(Maximum_Estimated),
      ODRIN_GET0(Maximum_Independent),
      ODRIN_GET1(Maximum_Measured),
      ODRIN_GET1(Minimum_Estimated),
      ODRIN_GET1(Minimum_Measured),
      ODRIN_GET0(Minimum_Independent),
      ODRIN_GET1(NumberOfEstimated),
      ODRIN_GET1(NumberOfMeasured),
      ODRIN_GET0(NumberOfIndependent),
      ODRIN_GET1(StDev_Estimated),
      ODRIN_GET1(Skewness_Estimated),
      ODRIN_GET1(Curtosis_Estimated),
      ODRIN_GET1(Variance_Estimated),
      ODRIN_GET1(Curtosis_Measured),
      ODRIN_GET0(Curtosis_Independent),
      ODRIN_GET1(Skewness_Measured),
      ODRIN_GET1(Variance_Measured),
      ODRIN_GET0(Skewness_Independent),
      ODRIN_GET0(Variance_Independent),
      ODRIN_GET1(StDev_Measured),
      ODRIN_GET0(StDev_Independent),
      ODRIN_GET1(Mediane_Estimated),
      ODRIN_GET1(Mediane_Measured),
      ODRIN_GET0(Mediane_Independent),
      ODRIN_GET1(Measured_Number),
      ODRIN_GET0(Independent_Number),
      ODRIN_GET1(Estimated_Number),
  });
  return table;
}

#undef ODRIN_CELL
#undef ODRIN_HEADING
#undef ODRIN_GET0
#undef ODRIN_GET1
#undef ODRIN_METHOD0

// --- ODRINobj_DataObjects ----------------------------------------------------

class DataObjectsComponent : public Dispatched<DataObjectsComponent> {
 public:
  static const ClassIdentity& identity() { return kDataObjects; }
  static const Table& members() {
    static const Table table = makeTable({
        {"Count",
         [](DataObjectsComponent& o, Args& a) -> Variant {
           a.expect(0, 0);
           return o.c_.Count();
         }},
        {"New_DataObject",
         [](DataObjectsComponent& o, Args& a) -> Variant {
           a.expect(1, 1);
           o.c_.New_DataObject(a.String(0));
           return kNothing;
         }},
        {"Add_DataObject",
         [](DataObjectsComponent& o, Args& a) -> Variant {
           a.expect(2, 2);
           const std::shared_ptr<DataObjectComponent> face = a.DataObjectFace(0);
           o.c_.Add_DataObject(face->object(), a.String(1));
           o.faces_[face->object().get()] = face;
           return kNothing;
         }},
        {"Item",
         [](DataObjectsComponent& o, Args& a) -> Variant {
           a.expect(1, 1);
           auto d = o.c_.Item(a.String(0));
           return d ? ObjectRef(o.faceOf(d)) : ObjectRef{};
         }},
        {"Remove_DataObject",
         [](DataObjectsComponent& o, Args& a) -> Variant {
           a.expect(1, 1);
           o.c_.Remove_DataObject(a.String(0));
           return kNothing;
         }},
        {"Remove_All",
         [](DataObjectsComponent& o, Args& a) -> Variant {
           a.expect(0, 0);
           o.c_.Remove_All();
           return kNothing;
         }},
    });
    return table;
  }

 private:
  // Item answers with the very object the client added (or one lasting
  // face for a data set the collection created), not a new wrapper.
  std::shared_ptr<DataObjectComponent> faceOf(const std::shared_ptr<ODRINobj_DataObject>& d) {
    std::erase_if(faces_, [](const auto& entry) { return entry.second.expired(); });
    if (auto face = faces_[d.get()].lock()) return face;
    auto face = std::make_shared<DataObjectComponent>(d);
    faces_[d.get()] = face;
    return face;
  }

  ODRINobj_DataObjects c_;
  // Weak, so a face lives only as long as a client holds it; a live face
  // keeps its data set, so its address is never reused meanwhile.
  std::map<const ODRINobj_DataObject*, std::weak_ptr<DataObjectComponent>> faces_;
};

// --- ODRINobj_DistrFunctions -------------------------------------------------

class DistrFunctionsComponent : public CoreFace<DistrFunctionsComponent, ODRINobj_DistrFunctions> {
 public:
  static const ClassIdentity& identity() { return kDistrFunctions; }
  static const Table& members() {
    static const Table table = makeTable({
        {"CumDistFunctions", analysis<&ODRINobj_DistrFunctions::CumDistFunctions, 0>},
        {"Probability_Density", analysis<&ODRINobj_DistrFunctions::Probability_Density, 1>},
        {"Number_of_Observations", observations},
    });
    return table;
  }
};

// --- ODRINobj_Regression -----------------------------------------------------

class RegressionComponent : public CoreFace<RegressionComponent, ODRINobj_Regression> {
 public:
  static const ClassIdentity& identity() { return kRegression; }
  static const Table& members() {
    static const Table table = makeTable({
        {"r_Pearson", analysis<&ODRINobj_Regression::r_Pearson, 1>},
        {"Regression_RMA", analysis<&ODRINobj_Regression::Regression_RMA, 2>},
        {"Number_of_Observations", observations},
        {"r_Spearman", analysis<&ODRINobj_Regression::r_Spearman, 1>},
        {"Regression_LS", analysis<&ODRINobj_Regression::Regression_LS, 2>},
    });
    return table;
  }
};

// --- ODRINobj_Tests ----------------------------------------------------------

class TestsComponent : public CoreFace<TestsComponent, ODRINobj_Tests> {
 public:
  static const ClassIdentity& identity() { return kTests; }
  static const Table& members() {
    static const Table table = makeTable({
        {"Unpaired_Test", analysis<&ODRINobj_Tests::Unpaired_Test, 0>},
        {"Paired_Test", analysis<&ODRINobj_Tests::Paired_Test, 0>},
        {"Number_of_Observations", observations},
    });
    return table;
  }
};

// --- Registration ------------------------------------------------------------

namespace {
[[maybe_unused]] const bool coreClassesRegistered = [] {
  registerComponent<DataObjectComponent>(kDataObject);
  registerComponent<DataObjectsComponent>(kDataObjects);
  registerComponent<DistrFunctionsComponent>(kDistrFunctions);
  registerComponent<RegressionComponent>(kRegression);
  registerComponent<TestsComponent>(kTests);
  return true;
}();
}  // namespace

}  // namespace odrin::component
