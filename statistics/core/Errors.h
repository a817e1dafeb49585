#pragma once
// The library's numbered errors and the run-time faults its computations
// raise. Every error is a qelm::platform::ComponentError (number, source,
// description), so late-bound and direct C++ clients see the same thing.
#include <string>

#include "platform/component/ComponentError.h"

namespace odrin {

using Error = qelm::platform::ComponentError;

// Source shown for errors raised without a source of their own.
inline constexpr const char* kDefaultSource = "ODRIN_DLL";

namespace errors {
inline constexpr long IndependentVariableRequired = 1001;
inline constexpr long InsufficientData = 1002;
inline constexpr long UnpairedTestColumns = 1003;
inline constexpr long PairedTestColumns = 1004;
inline constexpr long MinimumDataPercentage = 1007;
inline constexpr long InvalidModule = 1008;
inline constexpr long WrongColumnLayout = 1010;
inline constexpr long PatternNeedsIndependent = 1011;
inline constexpr long InvalidLimits = 1012;
inline constexpr long LofitLayout = 1014;
}  // namespace errors

namespace texts {
inline constexpr const char* AssignXandYSource = "Class: ODRINobj_Regression; Method: Assign_XandY";
inline constexpr const char* IndependentVariableRequired =
    "Specification of the Independent Variable is required in Paired-Mode";
// The same condition as reported by the index decompositions.
inline constexpr const char* IndependentVariableRequiredIndex =
    "Specification of the Independent Variable is \r\nrequired in Paired_Mode";
inline constexpr const char* InsufficientDataRegression = "Insufficient number of data for regression computing";
inline constexpr const char* InsufficientDataComputing = "Insufficient number of data for computing regression";
inline constexpr const char* NoIndependentSeries =
    "The input ODRINobj_dataobject does not contain an Independent series.";
inline constexpr const char* UnpairedTestColumns =
    "The Unpaired test is executed if at least two columns\r\n"
    "  are selected either for the measured or estimated series";
inline constexpr const char* PairedTestColumns =
    "Paired_test requires at least three columns either for the measured or estimated series.";
inline constexpr const char* MinimumDataPercentage =
    "Variable-type pattern requires specification of the minimum data percentage";
// Details of the run time's invalid-argument and subscript faults when a
// searched pattern is asked for a percentage or a level its table lacks.
inline constexpr const char* MinimumDataPercentageRange =
    "the minimum data percentage must lie between 5 and 20 (perc_5 to perc_20), the range of the critical-value table";
inline constexpr const char* ProbabilityLevel = "the probability level must be p_Level_01, p_Level_05 or p_Level_10";
inline constexpr const char* ModuleSource = "Class: Module; Method: ModuleValue";
inline constexpr const char* InvalidModule = "Invalid module specifications";
inline constexpr const char* InitializeSource = "Class : ODRINobj_Regression; Method: Initialize";
inline constexpr const char* WrongColumnLayout =
    "The user has selected the wrong number of columns for this computation mode.";
inline constexpr const char* AddIndexSource = "Class: Module; Method: Add_Index";
inline constexpr const char* PatternNeedsIndependent =
    "To add a Pattern Index in a module, you need to \r\n"
    "have selected an Indipendent variable in the \r\nODRINobj_dataobject object.";
inline constexpr const char* ValidateIndexSource = "Class: Module; Method: Validate_Index";
inline constexpr const char* InvalidLimits = "Invalid assignement of Favourable or Unfavourable limit.";
inline constexpr const char* LofitSource = "Class: ODRINobj_index; Method: LOFIT";
inline constexpr const char* LofitLayout =
    "LOFIT is computed only with a non-replicated \r\nseries against a replicated one.";
}  // namespace texts

// Raises one of the library's own errors; an empty source stands for the
// library's default source.
[[noreturn]] void raise(long number, const std::string& source, const std::string& description);

// Run-time faults, numbered as the component runtime numbers them.
[[noreturn]] void raiseInvalidArgument(const std::string& detail = {});
[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseDivisionByZero();
[[noreturn]] void raiseDuplicateKey();
// raiseSubscriptOutOfRange() is declared with the based arrays; this one
// adds a detail to the standard text.
[[noreturn]] void raiseSubscriptOutOfRange(const std::string& detail);

}  // namespace odrin
