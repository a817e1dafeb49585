#pragma once
// One step of the console driver: started with an argument vector (no
// shell), waited for while the window answers, and judged by how it ended and
// by the file it was to write. The driver replaces an earlier file of that
// name only once its own is whole, so a step that fails or is cancelled
// leaves it as it was; only a file this step wrote counts.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/Services.h"

namespace qelm::sensitivity {

struct DriverOutcome {
  bool succeeded = false;
  bool cancelled = false;  // the user ended the driver
  // Why it failed, with what the driver said about it.
  std::string failure;
};

// Runs `driver mode parameterFile` in the working folder, writing what it
// says to `logFile`; succeeds when it exits with 0 and has written
// `expectedFile` (another file than the one there before, if any).
// keepWaiting is asked again and again while the driver runs; false ends it.
DriverOutcome RunDriver(platform::Services& services, const std::filesystem::path& driver, int mode,
                        const std::filesystem::path& parameterFile, const std::filesystem::path& expectedFile,
                        const std::filesystem::path& logFile, const std::function<bool()>& keepWaiting = {});

// The lines of the driver's output that tell what went wrong: everything but
// its echo of the parameter file and its progress lines; the last lines
// when nothing else is left.
std::string DriverComplaint(const std::string& output);

}  // namespace qelm::sensitivity
