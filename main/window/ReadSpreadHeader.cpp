#include "main/window/ReadSpreadHeader.h"

namespace qelm::window {

void ReadSpreadHeader::ReadHeader(const platform::Grid& Inputspread, std::vector<std::string>& headerText,
                                  std::int32_t& NofHeaders) {
  NofHeaders = 0;
  const auto capacity = headerText.empty() ? 0 : static_cast<std::int32_t>(headerText.size() - 1);
  for (int col = 1; col <= Inputspread.maxCols(); ++col) {
    std::string title = Inputspread.text(col, 1);
    if (title.empty() || NofHeaders >= capacity) continue;
    ++NofHeaders;
    headerText[static_cast<std::size_t>(NofHeaders)] = std::move(title);
  }
}

}  // namespace qelm::window
