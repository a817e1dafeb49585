#pragma once
// Where the program and its working files live, and the making of folders
// for them.
#include <filesystem>

namespace qelm::platform {

// The folder of the running program (beside it: libraries, help, data).
std::filesystem::path programFolder();
// The folder for fixed-name working files: QELM_WORKDIR when set (a relative
// one taken from the current folder), else the program's folder when
// writable, else $XDG_DATA_HOME/qelm (created). Always a whole path.
std::filesystem::path workingFolder();

// Creates the folder when nothing of that name exists; false when it
// could not be created.
bool MakeFolderIfMissing(const std::filesystem::path& folder);

}  // namespace qelm::platform
