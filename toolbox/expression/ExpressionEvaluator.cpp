#include "toolbox/expression/ExpressionEvaluator.h"

#include "toolbox/expression/ExpressionParser.h"

namespace pelmux {

std::string describeExpressionError(const ExpressionError &error) {
  return std::string(error.message) + " at line " + std::to_string(error.line) + ", column " +
         std::to_string(error.column);
}

ExpressionEvaluator::ExpressionEvaluator(std::pmr::memory_resource *memory)
    : symbols_(memory), lastError_{std::pmr::string(memory), 0, 0} {}

int ExpressionEvaluator::run(std::string_view text, ExpressionMode mode) { return runAssignment({}, text, mode); }

int ExpressionEvaluator::runAssignment(std::string_view resultName, std::string_view text, ExpressionMode mode) {
  status_ = ExpressionStatus::running;
  ExpressionParser parser(*this, text, mode);
  if (!parser.parse(resultName)) {
    return 1;
  }
  status_ = ExpressionStatus::accepted;
  return 0;
}

}  // namespace pelmux
