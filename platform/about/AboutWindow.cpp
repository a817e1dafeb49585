/*
 * Fills the About window from one library's texts and wires its three buttons: OK closes and
 * unloads through closeThroughHost, Help opens helpPage() through whichever services withServices
 * yields, and System Info starts the program the finder returns. showWindow hands present() a step
 * that loads the window on its first showing, where onLoad copies the texts into the controls, and
 * then shows it.
 */
#include "platform/about/AboutWindow.h"

#include <exception>

namespace qelm::platform::about {

std::string versionText(const LibraryVersion& v) {
  // For a version of 2, 1 and 0 this gives "Version 2.1.0".
  return "Version " + std::to_string(v.majorNumber) + "." + std::to_string(v.minorNumber) + "." +
         std::to_string(v.revisionNumber);
}

AboutWindow::AboutWindow(AboutTexts texts)
    : LibraryWindow(kWindowName, "", texts.libraryName),
      picIcon("picIcon", texts.logo),
      texts_(std::move(texts)),
      findSystemInformation_([] { return findSystemInformation(); }) {
  picIcon.setVisible(!texts_.logo.empty());
  LindorTxt1.setVisible(!texts_.contactText.empty());
  cmdOK.onClick = [this] { closeByUser(); };
  cmdHelp.onClick = [this] { openHelp(); };
  cmdSysInfo.onClick = [this] { StartSysInfo(); };
}

void AboutWindow::onLoad() {
  setCaption(texts_.caption);
  // A non-empty versionCaption is shown as it stands and the three numbers are ignored.
  lblVersion.setCaption(texts_.versionCaption.empty() ? versionText(texts_.version) : texts_.versionCaption);
  lblTitle.setCaption(texts_.title);
  lblDescription.setCaption(texts_.description);
  lblDisclaimer.setCaption(texts_.disclaimer);
  LindorTxt1.setCaption(texts_.contactText);
  LindorTxt1.setTarget(texts_.contactTarget);
}

void AboutWindow::showWindow(Modality modality) {
  present(modality, [this, modality] {
    if (!loaded()) load();
    showThroughHost(modality);
  });
}

void AboutWindow::closeByUser() { closeThroughHost(); }

bool AboutWindow::openHelp() {
  bool opened = false;
  // Stays false when the viewer refuses the page; without a host and a display, withServices
  // throws instead.
  withServices([&](Services& s) { opened = s.help.open(helpPage()); });
  return opened;
}

void AboutWindow::StartSysInfo() {
  // Pressed in a window on screen, so services exist to show it through.
  withServices([this](Services& s) {
    try {
      // A finder giving nullopt, a start that returns false and a thrown exception all reach the
      // message below.
      if (const auto program = findSystemInformation_())
        if (s.processes.start(*program, {})) return;
    } catch (const std::exception&) {
      // Any failure to find or start the program ends in the message below.
    }
    s.dialogs.message({kSystemInformationUnavailable, MsgButtons::OK, MsgIcon::None, texts_.libraryName});
  });
}

}  // namespace qelm::platform::about
