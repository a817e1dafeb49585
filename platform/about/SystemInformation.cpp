/*
 * Resolves program names by splitting PATH into folders and testing each for an executable file,
 * reading variables through an injectable Environment so tests can supply their own. The
 * system-information program is the configured QELM_SYSINFO one when found, else the first of the
 * known list found on PATH.
 */
#include "platform/about/SystemInformation.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace qelm::platform::about {

namespace {

bool isExecutableFile(const std::filesystem::path& path) {
  std::error_code error;
  // A folder, a missing path or a file without execute permission all give false; the error code
  // keeps the check from throwing.
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// The folders of a PATH value; an empty entry is the current folder.
std::vector<std::filesystem::path> searchFolders(const std::string& path) {
  std::vector<std::filesystem::path> folders;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = path.find(':', start);
    const std::string entry = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // For example "/usr/bin::/bin" gives /usr/bin, "." and /bin, and a trailing colon likewise
    // adds ".".
    folders.emplace_back(entry.empty() ? "." : entry);
    if (colon == std::string::npos) return folders;
    start = colon + 1;
  }
}

}  // namespace

const std::vector<std::string>& knownSystemInformationPrograms() {
  // The first of these found on PATH wins.
  static const std::vector<std::string> programs{"hardinfo2", "hardinfo", "kinfocenter", "lshw-gtk"};
  return programs;
}

std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> findProgram(const std::string& program, const Environment& environment) {
  if (program.empty()) return std::nullopt;
  // A name with a slash is never searched on PATH; a relative one such as "./tool" is tested
  // against the current folder.
  if (program.find('/') != std::string::npos) {
    if (isExecutableFile(program)) return std::filesystem::path(program);
    return std::nullopt;
  }
  const auto path = environment("PATH");
  // With PATH unset or empty nothing is found; no default folders are tried.
  if (!path || path->empty()) return std::nullopt;
  for (const auto& folder : searchFolders(*path))
    if (isExecutableFile(folder / program)) return folder / program;
  return std::nullopt;
}

std::optional<std::filesystem::path> findSystemInformation(const Environment& environment) {
  if (const auto configured = environment(kSystemInformationVariable))
    if (auto found = findProgram(*configured, environment)) return found;
  for (const auto& known : knownSystemInformationPrograms())
    if (auto found = findProgram(known, environment)) return found;
  return std::nullopt;
}

}  // namespace qelm::platform::about
