#include "main/sensitivity/DriverCall.h"

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/format/NumberFormat.h"
#include "platform/services/Paths.h"
#include "platform/textfile/WholeFileReplacement.h"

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

namespace {

// Which file a name reaches, and which version of it: the driver writes a
// new file and renames it over the old one (or over the file a link names),
// so a file it wrote is another file than the one there before.
struct FileVersion {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const FileVersion& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileVersion versionOf(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return {true, status.st_dev, status.st_ino, status.st_mtim};
}

// What the ended driver leaves for its caller to judge.
DriverOutcome Judge(const platform::ProcessOutcome& ended, const fs::path& driver, const fs::path& expectedFile,
                    const FileVersion& before, const std::string& said) {
  using End = platform::ProcessOutcome::End;
  const auto withWords = [&](std::string text) {
    return DriverOutcome{false, false, said.empty() ? text : text + platform::kLineBreak + said};
  };
  switch (ended.end) {
    case End::NotStarted:
      return {false, false, "The console driver " + driver.string() + " could not be started."};
    case End::Cancelled:
      return {false, true, "The console driver was cancelled."};
    case End::Crashed: {
      const char* name = ended.code > 0 ? ::strsignal(ended.code) : nullptr;
      return withWords("The console driver crashed (signal " + std::to_string(ended.code) +
                       (name ? std::string(", ") + name : std::string()) + ").");
    }
    case End::Exited:
      break;
  }
  if (ended.code != 0) return withWords("The console driver ended with status " + std::to_string(ended.code) + ".");
  const FileVersion after = versionOf(expectedFile);
  if (!after.exists || after == before)
    return withWords("The console driver did not write " + expectedFile.string() + ".");
  return {true, false, {}};
}

}  // namespace

DriverOutcome RunDriver(platform::Services& services, const fs::path& driver, int mode, const fs::path& parameterFile,
                        const fs::path& expectedFile, const fs::path& logFile,
                        const std::function<bool()>& keepWaiting) {
  std::error_code ec;
  if (!fs::is_regular_file(driver, ec))
    return {false, false, "The console driver " + driver.string() + " was not found."};
  // The earlier file stays where it is: the driver replaces it only once its
  // own is whole, keeping its permissions, its link and its owner, and
  // refuses what may not be replaced. So a failed or cancelled driver leaves
  // the earlier file as it was, and nothing is moved aside.
  // What the driver would refuse to replace is refused here, by name.
  const std::string refused =
      platform::refusedTargetOrReadOnlyText(platform::WholeFileReplacement::refusalFor(expectedFile));
  if (!refused.empty())
    return {false, false, "The file " + expectedFile.string() + " " + refused + "; it is left as it is."};
  const FileVersion before = versionOf(expectedFile);
  fs::remove(logFile, ec);

  services.cursor.setBusy(true);
  const platform::ProcessOutcome ended = services.processes.runWatched(
      driver, {std::to_string(mode), parameterFile.generic_string()}, platform::workingFolder(), logFile, keepWaiting);
  services.cursor.setBusy(false);

  return Judge(ended, driver, expectedFile, before, DriverComplaint(readAll(logFile)));
}

}  // namespace qelm::sensitivity
