#pragma once
// Services that concern the statistics library itself rather than any data:
// its About window, its splash window and its help.
namespace odrin {

class ODRINobj_GeneralRoutines {
 public:
  // Shows the About window modal: returns when the user has closed it (at
  // once when the client program lends the library no window services).
  void Get_Info();
  // Shows the splash window modeless and returns at once.
  void Get_Splash();
  // Opens the library's help at its overview page, as the About window's
  // help button does; the About window is loaded for it but not shown.
  void Get_Help();
};

}  // namespace odrin
