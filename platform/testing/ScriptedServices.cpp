#include "platform/testing/ScriptedServices.h"

namespace qelm::platform::scripted {

namespace {

// The next scripted answer, or `unscripted` when none is left.
template <class Answer>
Answer nextAnswer(std::deque<Answer>& answers, Answer unscripted) {
  if (answers.empty()) return unscripted;
  Answer a = std::move(answers.front());
  answers.pop_front();
  return a;
}

// An unscripted message box answers with its first button.
MsgResult firstButton(MsgButtons buttons) {
  return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes : MsgResult::OK;
}

}  // namespace

MsgResult ScriptedDialogs::message(const MessageRequest& request) {
  messages.push_back(request);
  return nextAnswer(messageAnswers, firstButton(request.buttons));
}

InputAnswer ScriptedDialogs::input(const InputRequest& request) {
  inputs.push_back(request);
  return nextAnswer(inputAnswers, InputAnswer{true, {}});
}

FileAnswer ScriptedDialogs::file(const FileRequest& request) {
  files.push_back(request);
  return nextAnswer(fileAnswers, FileAnswer{true, {}});
}

double ScriptedRandomSource::next() {
  if (!values.empty()) {
    last_ = values.front();
    values.pop_front();
  }
  return last_;
}

}  // namespace qelm::platform::scripted
