#include "platform/testing/ScriptedServices.h"

namespace qelm::platform::scripted {

MsgResult ScriptedDialogs::message(const MessageRequest& request) {
  messages.push_back(request);
  if (!messageAnswers.empty()) {
    const MsgResult r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  }
  switch (request.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
      return MsgResult::Yes;
    default:
      return MsgResult::OK;
  }
}

InputAnswer ScriptedDialogs::input(const InputRequest& request) {
  inputs.push_back(request);
  if (inputAnswers.empty()) return {true, {}};
  InputAnswer a = inputAnswers.front();
  inputAnswers.pop_front();
  return a;
}

FileAnswer ScriptedDialogs::file(const FileRequest& request) {
  files.push_back(request);
  if (fileAnswers.empty()) return {true, {}};
  FileAnswer a = fileAnswers.front();
  fileAnswers.pop_front();
  return a;
}

double ScriptedRandomSource::next() {
  if (!values.empty()) {
    last_ = values.front();
    values.pop_front();
  }
  return last_;
}

}  // namespace qelm::platform::scripted
