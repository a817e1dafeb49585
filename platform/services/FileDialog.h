#pragma once
// The file dialog control a window keeps: file name, title and filter are
// its properties and stay between uses. A cancel is reported as a cancel
// and leaves the file name as it was set before showing.
#include <string>

#include "platform/services/Services.h"

namespace qelm::platform {

class FileDialog {
 public:
  explicit FileDialog(Dialogs& dialogs) : dialogs_(&dialogs) {}

  std::string fileName;
  std::string dialogTitle;
  std::string filter;

  // True when the user chose a file (then in fileName).
  bool showOpen() { return show(FileDialogKind::Open); }
  bool showSave() { return show(FileDialogKind::Save); }

 private:
  bool show(FileDialogKind kind) {
    const FileAnswer a = dialogs_->file({kind, dialogTitle, filter, fileName});
    if (a.cancelled) return false;
    fileName = a.fileName;
    return true;
  }
  Dialogs* dialogs_;
};

}  // namespace qelm::platform
