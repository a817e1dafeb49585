#include "main/window/batch/ConsoleServices.h"

#include <ostream>

#include "platform/format/TextHead.h"

namespace qelm::window {

platform::MsgResult ConsoleDialogs::message(const platform::MessageRequest& request) {
  std::string text = request.text;
  for (char& c : text)
    if (c == platform::kLineBreak) c = '\n';
  const std::string title = request.title.empty() ? platform::kApplicationTitle : request.title;
  out_ << title << ": " << platform::textHead(text, kLongestConsoleMessage) << '\n';
  // Nobody is there to agree: a question is answered No, so the run stops
  // where the window would have let the user decide.
  switch (request.buttons) {
    case platform::MsgButtons::YesNo:
    case platform::MsgButtons::YesNoCancel:
      return platform::MsgResult::No;
    default:
      return platform::MsgResult::OK;
  }
}

platform::InputAnswer ConsoleDialogs::input(const platform::InputRequest&) { return {true, {}}; }

platform::FileAnswer ConsoleDialogs::file(const platform::FileRequest&) { return {true, {}}; }

}  // namespace qelm::window
