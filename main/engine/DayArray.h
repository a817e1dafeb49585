#pragma once
// Day-of-year arrays as the engine receives them: 366 slots, indexed 0 to 365
// by day of year, slot 0 being the day before 1 January.
#include <array>

namespace qelm::engine {

inline constexpr int DaySlots = 366;
inline constexpr int LastDayOfYear = 365;

template <class T>
using DayArray = std::array<T, DaySlots>;

}  // namespace qelm::engine
