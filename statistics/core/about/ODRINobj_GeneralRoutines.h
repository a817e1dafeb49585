#pragma once
// Services that concern the statistics library itself rather than any data:
// its About window, its splash window and its help.
namespace odrin {

class ODRINobj_GeneralRoutines {
 public:
  // Shows the About window modal: returns when the user has closed it. The
  // window goes through the host program's window services when it lent
  // some, else through the library's own renderer. Without a display each
  // member throws the library's error (platform/about/OwnRenderer.h).
  void Get_Info();
  // Shows the splash window modeless and returns at once.
  void Get_Splash();
  // Opens the library's help at its overview page, as the About window's
  // help button does; the About window is loaded for it but not shown. The
  // error is thrown when no viewer could be started.
  void Get_Help();
};

}  // namespace odrin
