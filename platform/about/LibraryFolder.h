#pragma once
// The folder of the shared library (or program) that holds a given address:
// a library finds the files it ships beside itself (its help) through the
// address of something of its own.
#include <filesystem>

namespace qelm::platform::about {

// Empty when the address lies in no loaded file.
std::filesystem::path folderOfFileHolding(const void* address);

}  // namespace qelm::platform::about
