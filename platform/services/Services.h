#pragma once
// Services a window reaches outside itself, injected so that every command
// runs the same with real dialogs (the desktop program) and with scripted
// ones (tests, batch use).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/format/NumberFormat.h"

namespace qelm::platform {

// The title of every message box that has none of its own.
inline constexpr const char* kApplicationTitle = "QELM";

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgResult { OK, Cancel, Yes, No };

struct MessageRequest {
  MessageRequest() = default;
  MessageRequest(std::string t, MsgButtons b = MsgButtons::OK, MsgIcon i = MsgIcon::None, std::string ti = {})
      : text(std::move(t)), buttons(b), icon(i), title(std::move(ti)) {}
  std::string text;  // lines joined by a carriage return
  MsgButtons buttons = MsgButtons::OK;
  MsgIcon icon = MsgIcon::None;
  std::string title;  // empty: the application title
};

struct InputRequest {
  InputRequest() = default;
  InputRequest(std::string p, std::string t = {}, std::string d = {})
      : prompt(std::move(p)), title(std::move(t)), defaultAnswer(std::move(d)) {}
  std::string prompt;
  std::string title;
  std::string defaultAnswer;
};

struct InputAnswer {
  bool cancelled = false;
  std::string text;  // empty after a cancel
};

enum class FileDialogKind { Open, Save };

struct FileRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;
  std::string filter;    // "Description (*.a;*.b)|*.a;*.b|..." pairs
  std::string fileName;  // proposed name, may be a pattern such as "*.xlsx"
  std::string folder;    // where the dialog starts; empty: the dialog's own choice
};

struct FileAnswer {
  bool cancelled = true;
  std::string fileName;  // the chosen file when not cancelled
};

// Message boxes, input boxes and file dialogs; all modal.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MsgResult message(const MessageRequest& request) = 0;
  virtual InputAnswer input(const InputRequest& request) = 0;
  virtual FileAnswer file(const FileRequest& request) = 0;

  // Shorthand for a message with an OK button.
  void show(std::string text, std::string title = {}) {
    message({std::move(text), MsgButtons::OK, MsgIcon::None, std::move(title)});
  }
};

// Busy (hourglass) and normal mouse pointer.
class BusyCursor {
 public:
  virtual ~BusyCursor() = default;
  virtual void setBusy(bool busy) = 0;
};

// Opens a help document at its default topic; does not wait. False when
// the document could not be handed to a viewer (none is set up to open it).
class HelpOpener {
 public:
  virtual ~HelpOpener() = default;
  virtual bool open(const std::filesystem::path& helpFile) = 0;
};

// Lets the window repaint and handle input during a long command.
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  virtual void yield() = 0;
};

// Uniform numbers in [0, 1); seeded from the clock unless seeded.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void seed(std::uint32_t seed) = 0;
  virtual double next() = 0;
};

// How a watched program ended: its exit status, the signal that ended it,
// or the user's cancel.
struct ProcessOutcome {
  enum class End { NotStarted, Exited, Crashed, Cancelled };
  End end = End::NotStarted;
  int code = 0;  // the exit status (Exited) or the signal's number (Crashed)
};

// Starts a program with an argument vector (never through a shell), waits
// for it and returns its exit status (-1 when it could not start).
class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  virtual int run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& workingFolder = {}) = 0;
  // Starts a program with an argument vector and leaves it running on its
  // own, without waiting; false when it could not start. A starter that
  // cannot leave programs running starts none.
  virtual bool start(const std::filesystem::path& /*program*/, const std::vector<std::string>& /*arguments*/) {
    return false;
  }
  // As start, watching the program while keepWaiting answers true (asked
  // every few hundredths of a second): how it ended when it ended meanwhile,
  // NotStarted when it could not start, Cancelled once keepWaiting answered
  // false, the program then left running on its own. A starter that cannot
  // watch answers as start does, without waiting.
  virtual ProcessOutcome startWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                      const std::function<bool()>& keepWaiting) {
    (void)keepWaiting;
    return {start(program, arguments) ? ProcessOutcome::End::Cancelled : ProcessOutcome::End::NotStarted, 0};
  }
  // As run, with the program's standard output and error written to
  // outputFile (created or emptied), so a caller can quote what the program
  // said. A starter that cannot capture runs the program all the same.
  virtual int runCapturing(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder, const std::filesystem::path& outputFile) {
    (void)outputFile;
    return run(program, arguments, workingFolder);
  }
  // As runCapturing, calling keepWaiting again and again (every few
  // hundredths of a second) while the program runs, so that the window can
  // answer; when it answers false the program is ended by its process id
  // (asked to terminate, killed when it has not within a second) and the
  // outcome is Cancelled. A starter that cannot watch runs the program to its
  // end without asking.
  virtual ProcessOutcome runWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                    const std::filesystem::path& workingFolder, const std::filesystem::path& outputFile,
                                    const std::function<bool()>& keepWaiting) {
    (void)keepWaiting;
    const int status = runCapturing(program, arguments, workingFolder, outputFile);
    if (status < 0) return {ProcessOutcome::End::NotStarted, 0};
    return {ProcessOutcome::End::Exited, status};
  }
};

class Window;

enum class Modality { Modeless, Modal };

// Shows and closes windows; each window class has a single instance.
class WindowManager {
 public:
  virtual ~WindowManager() = default;
  virtual void show(Window& window, Modality modality) = 0;
  virtual void close(Window& window) = 0;
};

// Everything a window needs from outside, by reference.
struct Services {
  Dialogs& dialogs;
  BusyCursor& cursor;
  HelpOpener& help;
  EventLoop& events;
  RandomSource& random;
  const NumberFormat& numbers;
  ProcessStarter& processes;
  WindowManager& windows;
};

}  // namespace qelm::platform
