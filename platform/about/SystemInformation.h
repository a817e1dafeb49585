#pragma once
// Where this system's system-information program is: the one the user
// configured, else a known one installed on the search path.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelm::platform::about {

// The environment variable that names the system-information program (a
// path, or a name looked up on PATH).
inline constexpr const char* kSystemInformationVariable = "QELM_SYSINFO";

// Known system-information programs, in the order they are tried on PATH.
const std::vector<std::string>& knownSystemInformationPrograms();

// Reads an environment variable; nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
// The process's own environment.
std::optional<std::string> processEnvironment(const std::string& name);

// `program` when it names an executable file (a path with a "/"), else the
// first executable file of that name in the folders of PATH.
std::optional<std::filesystem::path> findProgram(const std::string& program, const Environment& environment);

// The configured program when it can be found, else the first known one on
// PATH; nullopt when there is none.
std::optional<std::filesystem::path> findSystemInformation(const Environment& environment = processEnvironment);

}  // namespace qelm::platform::about
