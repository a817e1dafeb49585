#include "statistics/core/about/ODRINobj_GeneralRoutines.h"

#include "platform/about/OwnRenderer.h"
#include "statistics/core/about/LibraryWindows.h"

namespace odrin {

void ODRINobj_GeneralRoutines::Get_Info() { frmAbout().showWindow(qelm::platform::Modality::Modal); }

void ODRINobj_GeneralRoutines::Get_Splash() { frmSplash().showWindow(); }

void ODRINobj_GeneralRoutines::Get_Help() {
  auto& about = frmAbout();
  if (!about.loaded()) about.load();
  if (!about.openHelp())
    throw qelm::platform::about::window_errors::raise(qelm::platform::about::window_errors::HelpNotOpened,
                                                      about.libraryName(), about.helpPage().string());
}

}  // namespace odrin
