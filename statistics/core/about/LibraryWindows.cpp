#include "statistics/core/about/LibraryWindows.h"

#include "platform/about/LibraryFolder.h"

namespace odrin {

namespace about = qelm::platform::about;

namespace {
// Lies in the library file: its address tells where the file is.
const char kInsideTheLibrary = 0;
}  // namespace

std::filesystem::path libraryFolder() { return about::folderOfFileHolding(&kInsideTheLibrary); }

about::AboutTexts aboutTexts() {
  about::AboutTexts t;
  t.libraryName = "ODRIN_DLL";
  t.caption = "About ODRIN_DLL";
  t.title = "ODRIN Model Evaluation Statistics - Dynamic Link Library";
  t.version = {QELM_LIBRARY_VERSION_MAJOR, QELM_LIBRARY_VERSION_MINOR, QELM_LIBRARY_VERSION_REVISION};
  // The window has always shown this text, whatever the file's version.
  t.versionCaption = kVersionCaption;
  t.description =
      "development: the QELM crop modelling team\r"
      "and the QELM model evaluation group\r"
      "\r"
      "programming: the QELM developers";
  t.disclaimer =
      "Warning: the QELM developers cannot be held responsible for any inconvenience resulting from the use of "
      "this library.";
  t.helpFolder = libraryFolder() / "ODRIN_DLL.help";
  t.centred = true;
  return t;
}

about::AboutWindow& frmAbout() {
  thread_local about::AboutWindow window(aboutTexts());
  return window;
}

about::LibrarySplash& frmSplash() {
  thread_local about::LibrarySplash window(kSplashPicture, "ODRIN_DLL");
  return window;
}

}  // namespace odrin
