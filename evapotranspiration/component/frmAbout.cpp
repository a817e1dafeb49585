#include "evapotranspiration/component/frmAbout.h"

#include "evapotranspiration/PAVU_dll.h"
#include "platform/about/LibraryFolder.h"

namespace qelm::evapotranspiration {

namespace component {

namespace about = platform::about;

namespace {
// Lies in the library file: its address tells where the file is.
const char kInsideTheLibrary = 0;
}  // namespace

std::filesystem::path libraryFolder() { return about::folderOfFileHolding(&kInsideTheLibrary); }

about::AboutTexts aboutTexts() {
  about::AboutTexts t;
  t.libraryName = "PAVU_dll";
  t.caption = "About ZE_ZAV - evapotranspiration routines of the QELM rice crop model";
  t.title = "ZE_ZAV evapotranspiration routines of the QELM rice crop model";
  t.version = {QELM_LIBRARY_VERSION_MAJOR, QELM_LIBRARY_VERSION_MINOR, QELM_LIBRARY_VERSION_REVISION};
  t.description =
      "development: the QELM crop modelling team\r"
      "\r"
      "programming: the QELM developers";
  t.disclaimer =
      "Warning: neither the QELM Crop Modelling Group nor the QELM Software Laboratory can be held responsible "
      "for any inconvenience resulting from the use of this library.";
  t.helpFolder = libraryFolder() / "RE_DUZIV.help";
  t.logo = kLogoPicture;
  t.contactText = "qelm-team@example.org";
  t.contactTarget = "mailto:qelm-team@example.org";
  t.centred = false;
  return t;
}

about::AboutWindow& frmAbout() {
  thread_local about::AboutWindow window(aboutTexts());
  return window;
}

}  // namespace component

// Modeless: the caller goes on at once, whatever the user does with the window.
void PAVU_dll::get_info() const { component::frmAbout().showWindow(platform::Modality::Modeless); }

}  // namespace qelm::evapotranspiration
