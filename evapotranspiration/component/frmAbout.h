#pragma once
// The evapotranspiration library's About window (shown by get_info), built
// from the shared template with the library's own texts. It exists once per
// thread of the client; the first reference creates it.
#include <filesystem>

#include "platform/about/AboutWindow.h"

namespace qelm::evapotranspiration::component {

// The folder the library file lies in (its help lies beside it).
std::filesystem::path libraryFolder();
// The library's texts in the About template, its version from the build.
platform::about::AboutTexts aboutTexts();
platform::about::AboutWindow& frmAbout();

// Name of the logo the front end draws in the window's picture box.
inline constexpr const char* kLogoPicture = "zezav-logo";

}  // namespace qelm::evapotranspiration::component
