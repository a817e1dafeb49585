#pragma once
// The file dialog control a window keeps: file name, title and filter are
// its properties and stay between uses. A cancel is reported as a cancel
// and leaves the file name as it was set before showing. Each dialog starts
// in the folder of the file last chosen (or opened by other means), not in
// the process's working folder.
#include <filesystem>
#include <string>

#include "platform/services/Services.h"

namespace qelm::platform {

class FileDialog {
 public:
  explicit FileDialog(Dialogs& dialogs) : dialogs_(&dialogs) {}

  std::string fileName;
  std::string dialogTitle;
  std::string filter;
  // Where the next dialog starts; empty until a file is chosen or remembered.
  std::string initialFolder;

  // True when the user chose a file (then in fileName).
  bool showOpen() { return show(FileDialogKind::Open); }
  bool showSave() { return show(FileDialogKind::Save); }

  // A file opened or saved without the dialog (a name given on the command
  // line, say) is where the next dialog starts as well.
  void rememberFolderOf(const std::string& file) {
    const auto folder = std::filesystem::path(file).parent_path();
    if (!folder.empty()) initialFolder = folder.string();
  }

 private:
  bool show(FileDialogKind kind) {
    const FileAnswer a = dialogs_->file({kind, dialogTitle, filter, fileName, initialFolder});
    if (a.cancelled) return false;
    fileName = a.fileName;
    rememberFolderOf(fileName);
    return true;
  }
  Dialogs* dialogs_;
};

}  // namespace qelm::platform
