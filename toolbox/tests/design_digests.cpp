// Prints the digests of the design sessions (DesignSessions.h), one line per
// session and seed: label, seed, then the digests of the sample, the saved
// sample file, the analysed results, the saved UA/SA file, and of the sample
// file saved again, the results and the UA/SA file saved again after each
// file was read back. The stored fixture toolbox/tests/data/design-digests.txt
// is this program's output: build the target pelmux_design_digests and run
//   pelmux_design_digests > toolbox/tests/data/design-digests.txt
#include "toolbox/tests/DesignSessions.h"

#include <unistd.h>

#include <fstream>
#include <iostream>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: pelmux_design_digests <output file>\n";
    return 2;
  }
  std::ofstream out(argv[1]);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pelmux-design-digests-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto &s : pelmux::testing::designSessions())
    for (int seed : pelmux::testing::designSeeds(s))
      out << s.label << " " << seed << " " << pelmux::testing::runDesignSession(s, seed, dir).line() << "\n";
  fs::remove_all(dir);
  out.close();
  return out ? 0 : 1;
}
