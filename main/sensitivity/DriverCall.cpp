#include "main/sensitivity/DriverCall.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/format/NumberFormat.h"
#include "platform/services/Paths.h"

namespace qelm::sensitivity {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLastLines = 5;

// Lines the driver writes on every run, failed or not.
bool isRoutineLine(const std::string& line) {
  static constexpr std::array<std::string_view, 14> prefixes{"row read",
                                                             "prima di creare control",
                                                             "control creato",
                                                             "creazione",
                                                             "num fac read",
                                                             "read num tokens",
                                                             "factors read",
                                                             "method read",
                                                             "sample file read",
                                                             "num facs vars read",
                                                             "fine",
                                                             "error creating sample",
                                                             "error reading input parameters",
                                                             "usage:"};
  for (std::string_view p : prefixes)
    if (line.starts_with(p)) return true;
  return line.empty() || line.find_first_not_of("0123456789") == std::string::npos;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += (text.empty() ? "" : std::string(1, platform::kLineBreak)) + l;
  return text;
}

}  // namespace

std::string DriverComplaint(const std::string& output) {
  std::vector<std::string> all, telling;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    all.push_back(line);
    if (!isRoutineLine(line)) telling.push_back(line);
  }
  if (!telling.empty()) return joined(telling);
  const std::size_t from = all.size() > kLastLines ? all.size() - kLastLines : 0;
  return joined(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()));
}

DriverOutcome RunDriver(platform::Services& services, const fs::path& driver, int mode, const fs::path& parameterFile,
                        const fs::path& expectedFile, const fs::path& logFile) {
  std::error_code ec;
  if (!fs::is_regular_file(driver, ec)) return {false, "The console driver " + driver.string() + " was not found."};
  fs::remove(expectedFile, ec);
  if (fs::exists(expectedFile, ec)) return {false, "The old file " + expectedFile.string() + " cannot be removed."};
  fs::remove(logFile, ec);

  services.cursor.setBusy(true);
  const int status = services.processes.runCapturing(driver, {std::to_string(mode), parameterFile.generic_string()},
                                                     platform::workingFolder(), logFile);
  services.cursor.setBusy(false);

  const std::string said = DriverComplaint(readAll(logFile));
  const auto withWords = [&](std::string text) { return said.empty() ? text : text + platform::kLineBreak + said; };
  if (status < 0) return {false, "The console driver " + driver.string() + " could not be started."};
  if (status != 0) return {false, withWords("The console driver ended with status " + std::to_string(status) + ".")};
  if (!fs::is_regular_file(expectedFile, ec))
    return {false, withWords("The console driver did not write " + expectedFile.string() + ".")};
  return {true, {}};
}

}  // namespace qelm::sensitivity
