#include "platform/about/AboutWindow.h"

#include <exception>

#include "platform/about/Host.h"

namespace qelm::platform::about {

std::string versionText(const LibraryVersion& v) {
  return "Version " + std::to_string(v.majorNumber) + "." + std::to_string(v.minorNumber) + "." +
         std::to_string(v.revisionNumber);
}

AboutWindow::AboutWindow(AboutTexts texts)
    : LibraryWindow(kWindowName, ""),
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
  lblVersion.setCaption(versionText(texts_.version));
  lblTitle.setCaption(texts_.title);
  lblDescription.setCaption(texts_.description);
  lblDisclaimer.setCaption(texts_.disclaimer);
  LindorTxt1.setCaption(texts_.contactText);
  LindorTxt1.setTarget(texts_.contactTarget);
}

bool AboutWindow::showWindow(Modality modality) {
  if (!Host::services()) return false;
  if (!loaded()) load();
  return showThroughHost(modality);
}

void AboutWindow::closeByUser() { closeThroughHost(); }

void AboutWindow::openHelp() {
  if (Services* host = Host::services()) host->help.open(helpPage());
}

void AboutWindow::StartSysInfo() {
  Services* host = Host::services();
  if (!host) return;
  try {
    if (const auto program = findSystemInformation_())
      if (host->processes.start(*program, {})) return;
  } catch (const std::exception&) {
    // Any failure to find or start the program ends in the message below.
  }
  host->dialogs.message({kSystemInformationUnavailable, MsgButtons::OK, MsgIcon::None, texts_.libraryName});
}

}  // namespace qelm::platform::about
