#pragma once
// The console driver's one object: reads the parameter file of its mode and
// runs that step through the toolbox.
#include <cstddef>
#include <iosfwd>
#include <string>

#include "toolbox-driver/RunSettings.h"

namespace qelm::driver {

class Control {
 public:
  // Mode 1 generates a sample; every other mode computes sensitivity indices.
  Control(int mode, const std::string& fileName, std::ostream& out);

  // 1 when the step succeeded, 0 when it failed (the reason already written).
  int run();

  bool parsed() const { return parsed_; }
  const RunSettings& settings() const { return settings_; }
  // Doubles taken for the analysis' index tables (for tests that bound them).
  std::size_t indexValuesTaken() const { return indexValuesTaken_; }

 private:
  int generateSample();
  int analyse();
  int loadedSobolOrder();
  int loadedOutputCount();
  bool outputsFitSample();
  int toolboxFailure();

  RunSettings settings_;
  int mode_;
  std::ostream& out_;
  bool parsed_ = false;
  std::string parseFailure_;
  std::size_t indexValuesTaken_ = 0;
};

}  // namespace qelm::driver
