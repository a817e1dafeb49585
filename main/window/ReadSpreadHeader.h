#pragma once
// Collects the non-empty titles of a grid's first row into a one-based list.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/grid/Grid.h"

namespace qelm::window {

class ReadSpreadHeader {
 public:
  // headerText is one-based: its capacity is size() - 1 titles; titles
  // beyond the capacity are not taken. NofHeaders gets the count.
  void ReadHeader(const platform::Grid& Inputspread, std::vector<std::string>& headerText, std::int32_t& NofHeaders);
};

}  // namespace qelm::window
