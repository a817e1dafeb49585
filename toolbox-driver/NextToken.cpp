#include "toolbox-driver/NextToken.h"

namespace qelm::driver {

std::optional<std::string> nextToken(std::string_view text, std::optional<std::string_view>& rest) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) {
    rest.reset();
    return std::nullopt;
  }
  const std::size_t end = text.find(' ', begin);
  if (end == std::string_view::npos) {
    rest.reset();
    return std::string(text.substr(begin));
  }
  rest = text.substr(end);
  return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> splitTokens(std::string_view line) {
  std::vector<std::string> tokens;
  std::optional<std::string_view> rest = line;
  while (rest) {
    std::optional<std::string> token = nextToken(*rest, rest);
    if (!token) break;
    tokens.push_back(std::move(*token));
  }
  return tokens;
}

}  // namespace qelm::driver
