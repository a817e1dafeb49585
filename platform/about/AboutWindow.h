#pragma once
// The About window both in-process libraries carry, built from one template
// with each library's own texts: title, version, credits, disclaimer, an OK
// button, a help button that opens the library's help at its overview page
// and a button that starts the system's system-information program.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/about/AboutControls.h"
#include "platform/about/LibraryWindow.h"
#include "platform/about/SystemInformation.h"
#include "platform/controls/Controls.h"

namespace qelm::platform::about {

// A library's version as its build states it.
struct LibraryVersion {
  int majorNumber = 0;
  int minorNumber = 0;
  int revisionNumber = 0;
};

// "Version " followed by the three numbers joined by full stops.
std::string versionText(const LibraryVersion& version);

// What one library puts into the template.
struct AboutTexts {
  std::string libraryName;  // titles the window's message boxes
  std::string caption;
  std::string title;
  LibraryVersion version;
  std::string versionCaption;  // a fixed version text; empty: versionText(version)
  std::string description;     // lines joined by a carriage return
  std::string disclaimer;
  // The folder of the library's help pages; the help button opens its
  // overview page (kHelpTopic).
  std::filesystem::path helpFolder;
  std::string logo;           // picture of picIcon; empty: no picture
  std::string contactText;    // caption of the contact link; empty: no link
  std::string contactTarget;  // where the link leads
  bool centred = false;       // moved to the centre of the screen at load
};

class AboutWindow : public LibraryWindow {
 public:
  static constexpr const char* kWindowName = "frmAbout";
  static constexpr const char* kHelpTopic = "Abstract.htm";
  static constexpr const char* kSystemInformationUnavailable = "System Information Is Unavailable At This Time";

  using SystemInformationFinder = std::function<std::optional<std::filesystem::path>()>;

  // The window is created with its design-time captions; loading puts the
  // library's texts in.
  explicit AboutWindow(AboutTexts texts);
  ~AboutWindow() override { releaseView(); }

  Label lblTitle{"lblTitle", ""};
  Label lblVersion{"lblVersion", "Version 1.00"};
  Label lblDescription{"lblDescription", "Description"};
  Label lblDisclaimer{"lblDisclaimer", "Warning: ..."};
  Button cmdOK{"cmdOK", "OK"};  // default and cancel button
  Button cmdHelp{"cmdHelp", "&Help"};
  Button cmdSysInfo{"cmdSysInfo", "&System Info..."};
  PictureBox picIcon;
  HyperlinkLabel LindorTxt1{"LindorTxt1"};

  // Loads the window when it is not loaded and shows it through the host,
  // or without one through the library's own renderer (a modal show returns
  // when the window has been closed). Without a host, throws the library's
  // error when there is no display to show it on.
  void showWindow(Modality modality);
  // OK, Esc or the close box: the window closes and unloads; the next
  // showing loads it again.
  void closeByUser();
  // Opens the library's help at its overview page (the help button; also
  // used while the window is hidden); false when no viewer took it.
  bool openHelp();
  // Starts the system-information program, or tells the user there is none.
  void StartSysInfo();

  bool centred() const { return texts_.centred; }
  std::filesystem::path helpPage() const { return texts_.helpFolder / kHelpTopic; }
  // How the system-information program is found (tests put their own).
  void setSystemInformationFinder(SystemInformationFinder finder) { findSystemInformation_ = std::move(finder); }

 protected:
  void onLoad() override;

 private:
  AboutTexts texts_;
  SystemInformationFinder findSystemInformation_;
};

}  // namespace qelm::platform::about
