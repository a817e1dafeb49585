// The index codes of fuzzy module entries as the library publishes them: by
// name to late-bound clients, and from C.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/component-c/qelm_component.h"
#include "statistics/core/Declarations.h"
#include "statistics/core/tests/TestData.h"
#include "statistics/indices/IndexCodes.h"
#include "statistics/indices/ODRINobj_Module.h"
#include "statistics/indices/tests/c_module_client.h"

using namespace odrin;
using namespace odrin::testing;

namespace {

struct PublishedMember {
  std::string name;
  std::int32_t value;
};

std::vector<PublishedMember> published(const char* enumeration) {
  std::vector<PublishedMember> out;
  const std::int32_t count = qelm_enum_member_count(enumeration);
  for (std::int32_t i = 0; i < count; ++i) {
    const char* name = nullptr;
    std::int32_t value = -1;
    EXPECT_EQ(qelm_enum_member(enumeration, i, &name, &value), 0);
    out.push_back({name ? name : "", value});
  }
  return out;
}

// The part and direction a decomposition code's name spells.
std::string suffixOf(const IndexEvaluation& e) {
  const std::string part = e.part == "Systematic_LS"      ? "_Sys_LS"
                           : e.part == "Unsystematic_LS"  ? "_Unsys_LS"
                           : e.part == "Systematic_RMA"   ? "_Sys_RMA"
                           : e.part == "Unsystematic_RMA" ? "_Unsys_RMA"
                                                          : "?";
  return part + (e.indVar == Measured_Variable ? "_EM" : "_ME");
}

}  // namespace

// Clients list the members in the order of their values, except that the two
// correlations follow the t-test codes and precede D; the values are the
// codes the module takes.
TEST(IndexCodes, TheEnumerationHas208MembersInThePublishedOrder) {
  const std::vector<PublishedMember> codes = published("ODRINconst_Index");
  ASSERT_EQ(codes.size(), 208u);
  std::vector<std::int32_t> expected;
  for (std::int32_t v = 0; v < 208; ++v) {
    if (v == r_Pearson || v == r_Spearman) continue;
    expected.push_back(v);
    if (v == Prob_t_Unsys_RMA_ME) expected.insert(expected.end(), {r_Pearson, r_Spearman});
  }
  std::set<std::string> names;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i].value, expected[i]) << "member " << i << ": " << codes[i].name;
    names.insert(codes[i].name);
  }
  EXPECT_EQ(names.size(), 208u) << "every name once";
  const struct {
    std::size_t position;
    const char* name;
    std::int32_t value;
  } cases[] = {{0, "none", 0},       {39, "MaxAbsEPerc_Sys_LS_EM", 39}, {156, "CD", 156},
               {157, "Prob_t", 158}, {166, "r_Pearson", 157},           {167, "r_Spearman", 207},
               {168, "D", 167},      {207, "Slope_RMA_ME", 206}};
  for (const auto& c : cases) {
    EXPECT_EQ(codes[c.position].name, c.name) << "member " << c.position;
    EXPECT_EQ(codes[c.position].value, c.value) << c.name;
  }
}

// Each name says what the module evaluates for its code.
TEST(IndexCodes, EachNameSaysWhatTheModuleEvaluates) {
  for (const PublishedMember& code : published("ODRINconst_Index")) {
    const IndexEvaluation e = evaluationOf(code.value);
    const std::string& name = code.name;
    switch (e.kind) {
      case EvaluatorKind::None:
        EXPECT_EQ(name, "none");
        break;
      case EvaluatorKind::Index:
      case EvaluatorKind::Correlation:
        EXPECT_EQ(name, e.member);
        break;
      case EvaluatorKind::IndexComponents: {
        const std::string suffix = suffixOf(e);
        ASSERT_GT(name.size(), suffix.size()) << name;
        EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix) << name;
        // The member is "<index>_components", the index spelled as in the name.
        EXPECT_EQ(name.substr(0, name.size() - suffix.size()) + "_components", e.member) << name;
        break;
      }
      case EvaluatorKind::Regression:
        EXPECT_EQ(name, e.field + (e.member == "Regression_LS" ? "_LS" : "_RMA") +
                            (e.indVar == Measured_Variable ? "_EM" : "_ME"));
        break;
      case EvaluatorKind::Pattern: {
        const std::string expected = std::string(e.patternType == PI_Fixed ? "PI_" : "PIv_") +
                                     (e.field == "Range_based_Value" ? "R_" : "F_") + std::to_string(e.groups) + "_" +
                                     std::to_string(e.minDataPerc);
        EXPECT_EQ(name, expected);
        break;
      }
    }
  }
}

TEST(IndexCodes, TheOtherEnumerationsArePublishedToo) {
  struct Case {
    const char* enumeration;
    const char* member;
    std::int32_t value;
  } cases[] = {
      {"ODRINconst_Mode", "Unpaired_One_to_One", Unpaired_One_to_One},
      {"ODRINconst_IndependentVariable", "Measured_Variable", Measured_Variable},
      {"ODRINconst_Index", "PIv_F_5_20", PIv_F_5_20},
      {"odrinconst_index", "rmse_sys_ls_em", RMSE_Sys_LS_EM},
      {"ODRINconst_PatternType", "PI_Variable", PI_Variable},
      {"ODRINconst_p_Level", "p_Level_10", p_Level_10},
      {"ODRINconst_GroupsNumber", "five_groups", five_groups},
      {"ODRINconst_MinDataPerc", "perc_15", perc_15},
  };
  for (const Case& c : cases) {
    std::int32_t value = -1;
    EXPECT_EQ(qelm_enum_value(c.enumeration, c.member, &value), 0) << c.member;
    EXPECT_EQ(value, c.value) << c.member;
  }
  std::int32_t value = 0;
  EXPECT_EQ(qelm_enum_value("ODRINconst_Index", "RMSE_Total", &value), 438);
  EXPECT_EQ(qelm_enum_value("ODRINconst_Colour", "RMSE", &value), 429);
  EXPECT_EQ(qelm_enum_member_count("ODRINconst_Colour"), -1);
}

// A C client names the index; the module it builds agrees with one built here
// with the enumeration's constant.
TEST(IndexCodes, ACClientAddsAnIndexByName) {
  const std::vector<double> est{2, 4, 5, 4, 5, 7, 6, 9}, meas{1, 2, 3, 4, 5, 6, 7, 8}, ind{1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* name;
    ODRINconst_Index code;
    double favourable, unfavourable;
  } cases[] = {
      {"RMSE", RMSE, 0.5, 3},
      {"MAE", MAE, 0.5, 3},
      {"RMSE_Sys_LS_EM", RMSE_Sys_LS_EM, 0.1, 2},
      {"r_Pearson", r_Pearson, 0.99, 0.5},
      {"Slope_RMA_ME", Slope_RMA_ME, 1.05, 1.6},
      {"PI_F_3_0", PI_F_3_0, 1, 30},
      {"PIv_R_2_20", PIv_R_2_20, 0.1, 3},
  };
  for (const Case& c : cases) {
    std::int32_t code = -1;
    double fromC = -1;
    ASSERT_EQ(c_client_module_value(c.name, est.data(), meas.data(), ind.data(), std::int32_t(est.size()), c.favourable,
                                    c.unfavourable, &code, &fromC),
              0)
        << c.name << ": " << qelm_error_description();
    EXPECT_EQ(code, c.code) << c.name;
    ODRINobj_Module module;
    module.Name("yield");
    module.Add_Index(c.code, c.favourable, c.unfavourable, 1,
                     std::make_shared<ODRINobj_DataObject>(makeData({est}, {meas}, ind)));
    EXPECT_DOUBLE_EQ(fromC, module.ModuleValue()) << c.name;
  }
}
