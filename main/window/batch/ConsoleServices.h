#pragma once
// Window services for a run without a display: messages are printed, no
// question is ever answered by a person (a Yes/No question is answered No,
// any other message box gives its first button, input boxes and file dialogs
// are cancelled), nothing is shown.
#include <cstddef>
#include <iosfwd>

#include "platform/services/Services.h"
#include "platform/services/SystemServices.h"

namespace qelm::window {

// The most bytes of a message printed, about what a message box shows on an
// 800x600 screen; a longer one is printed as its start and its length, as
// the window cuts it to its screen (platform/format/TextHead.h).
inline constexpr std::size_t kLongestConsoleMessage = 4000;

class ConsoleDialogs : public platform::Dialogs {
 public:
  explicit ConsoleDialogs(std::ostream& out) : out_(out) {}
  platform::MsgResult message(const platform::MessageRequest& request) override;
  platform::InputAnswer input(const platform::InputRequest& request) override;
  platform::FileAnswer file(const platform::FileRequest& request) override;

 private:
  std::ostream& out_;
};

struct ConsoleServices {
  ConsoleServices(std::ostream& out, char decimalSeparator) : dialogs(out), numbers(decimalSeparator) {}

  struct NoCursor : platform::BusyCursor {
    void setBusy(bool) override {}
  };
  struct NoHelp : platform::HelpOpener {
    bool open(const std::filesystem::path&) override { return false; }  // nothing is shown without a display
  };
  struct NoEvents : platform::EventLoop {
    void yield() override {}
  };
  struct NoWindows : platform::WindowManager {
    void show(platform::Window&, platform::Modality) override {}
    void close(platform::Window&) override {}
  };

  ConsoleDialogs dialogs;
  NoCursor cursor;
  NoHelp help;
  NoEvents events;
  platform::StdRandomSource random;
  platform::NumberFormat numbers;  // the user's regional rules, as in the window
  platform::PosixProcessStarter processes;
  NoWindows windows;

  platform::Services services() { return {dialogs, cursor, help, events, random, numbers, processes, windows}; }
};

}  // namespace qelm::window
