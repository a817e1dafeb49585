#pragma once
// Tokenizer of the parameter files: tokens are separated by blanks only (a
// tab belongs to its token).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelm::driver {

// The next token of text, or nothing when only blanks remain. rest receives the
// text from the blank that ends the token, or nothing at the end of the text.
std::optional<std::string> nextToken(std::string_view text, std::optional<std::string_view>& rest);

// Every token of a line, in order.
std::vector<std::string> splitTokens(std::string_view line);

}  // namespace qelm::driver
