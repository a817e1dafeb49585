// qelmQuorvi <mode> <filename>: one step of a sensitivity analysis through the
// toolbox. Exit status 0 after a successful step, 1 after a failed one, 2 after
// the usage text.
#include <iostream>

#include "platform/textfile/WholeFileReplacement.h"
#include "toolbox-driver/Control.h"
#include "toolbox-driver/TextNumbers.h"

namespace {

constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

void writeUsage(std::ostream& out) {
  out << "error reading input parameters \n"
      << "usage: qelmQuorvi <mode> <filename>\n"
      << "\twhere <mode> is the quorvi switch \n"
      << "\t1 for sample generation, 2 for sensitivity analysis \n"
      << "\tand <file> is the quorvi parameter file";
}

}  // namespace

int main(int argc, char** argv) {
  qelm::platform::keepRunningPastFileSizeLimit();
  std::ostream& out = std::cout;
  if (argc != 3) {
    writeUsage(out);
    out.flush();
    return exitUsage;
  }
  const int mode = qelm::driver::toInteger(argv[1]);
  out << "prima di creare control " << mode << ' ' << argv[2] << '\n';
  qelm::driver::Control control(mode, argv[2], out);
  out << "control creato\n";
  const int succeeded = control.run();
  if (!succeeded) out << "error creating sample\n";
  out.flush();
  return succeeded ? exitSuccess : exitFailure;
}
