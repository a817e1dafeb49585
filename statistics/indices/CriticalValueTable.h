#pragma once
// Critical F values of the searched residual pattern grouping, read from the
// table file "Statistical Tables/tab_PLv_F.txt" beside the library and
// interpolated over the number of pairs and the minimum data percentage.
//
// The file holds 128 records of six fields (commas or line ends between
// fields): pairs 10, 20, 30, 40, 50, 75, 100, 200 outermost, percentage 5,
// 10, 15, 20 in the middle, groups 2 to 5 innermost. Fields 1 to 3 are not
// read (the table writes pairs, percentage and groups there); fields 4, 5
// and 6 are the critical F at p = 0.01, 0.05 and 0.10.
#include <cstdint>
#include <filesystem>

namespace odrin {

inline constexpr const char* kTableFolder = "Statistical Tables";
inline constexpr const char* kTableFile = "tab_PLv_F.txt";

// The classes of the table, in file order.
inline constexpr std::int32_t kTablePairs[] = {10, 20, 30, 40, 50, 75, 100, 200};
inline constexpr std::int32_t kTablePercentages[] = {5, 10, 15, 20};
inline constexpr std::int32_t kTableGroups[] = {2, 3, 4, 5};
inline constexpr double kTableLevels[] = {0.01, 0.05, 0.10};

// The table file beside the loaded library.
std::filesystem::path criticalValueTablePath();

// Groups 2 to 5; p exactly 0.01, 0.05 or 0.10. The table is read afresh on
// every call; a missing or short file raises the run time's file errors.
double Read_CriticalValue_PLvF(std::int32_t n, std::int32_t Groups, std::int32_t MinDataPerc, double p);
double Read_CriticalValue_PLvF(const std::filesystem::path& table, std::int32_t n, std::int32_t Groups,
                               std::int32_t MinDataPerc, double p);

}  // namespace odrin
