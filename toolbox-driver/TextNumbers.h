#pragma once
// Number conversions of the parameter files. Every file the toolbox and the
// driver exchange uses the classic "C" notation, whatever the user's locale.
#include <optional>
#include <string>

namespace qelm::driver {

// "%d" scanning of a line: leading white space, optional sign, digits; the rest
// of the line is ignored. Nothing when the line does not begin with an integer
// or the integer does not fit 32 bits.
std::optional<int> scanInteger(const std::string& line);

// Standard text-to-integer conversion: the longest leading integer, 0 when the
// text does not begin with one ("2.7" gives 2). Values beyond 32 bits are
// clamped to the nearest 32-bit value.
int toInteger(const std::string& text);

// Standard text-to-double conversion: the longest leading number, 0 when the
// text does not begin with one.
double toDouble(const std::string& text);

}  // namespace qelm::driver
