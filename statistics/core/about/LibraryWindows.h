#pragma once
// The statistics library's own windows: its About window and its splash.
// Each exists once per thread of the client; the first reference creates it.
#include <filesystem>

#include "platform/about/AboutWindow.h"
#include "platform/about/LibrarySplash.h"

namespace odrin {

// The folder the library file lies in (its help and tables lie beside it).
std::filesystem::path libraryFolder();
// The library's texts in the About template, its version from the build.
qelm::platform::about::AboutTexts aboutTexts();

qelm::platform::about::AboutWindow& frmAbout();
qelm::platform::about::LibrarySplash& frmSplash();

// The About window's version text, fixed apart from the file's version.
inline constexpr const char* kVersionCaption = "Version 1.05";

// Name of the splash artwork the front end draws.
inline constexpr const char* kSplashPicture = "odrin-splash";

}  // namespace odrin
