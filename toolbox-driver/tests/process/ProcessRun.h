#pragma once
// Runs a program as a separate process with an argument vector (no shell) and
// collects what it writes and how it exits.
#include <string>
#include <vector>

namespace qelm::driver::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments);

// The driver under test (built beside the tests).
ProcessResult runQuorvi(const std::vector<std::string>& arguments);

// Standard output without the line the toolbox writes when it is unloaded at exit.
std::string withoutUnloadLine(const std::string& out);

}  // namespace qelm::driver::testing
