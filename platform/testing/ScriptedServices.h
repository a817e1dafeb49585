#pragma once
// Test doubles of the window services: answers are scripted in advance and
// every call is recorded, so a test states what the user saw and answered.
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::platform::scripted {

class ScriptedDialogs : public Dialogs {
 public:
  std::vector<MessageRequest> messages;
  std::vector<InputRequest> inputs;
  std::vector<FileRequest> files;

  // Answers in the order they will be asked for. An unscripted message box
  // answers with its first button (OK or Yes); an unscripted input box and
  // file dialog are cancelled.
  std::deque<MsgResult> messageAnswers;
  std::deque<InputAnswer> inputAnswers;
  std::deque<FileAnswer> fileAnswers;

  void answerMessage(MsgResult r) { messageAnswers.push_back(r); }
  void answerInput(std::string text) { inputAnswers.push_back({false, std::move(text)}); }
  void cancelInput() { inputAnswers.push_back({true, {}}); }
  void chooseFile(std::string name) { fileAnswers.push_back({false, std::move(name)}); }
  void cancelFile() { fileAnswers.push_back({true, {}}); }

  // The texts of the message boxes shown so far, in order.
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages) texts.push_back(m.text);
    return texts;
  }

  MsgResult message(const MessageRequest& request) override;
  InputAnswer input(const InputRequest& request) override;
  FileAnswer file(const FileRequest& request) override;
};

class RecordingBusyCursor : public BusyCursor {
 public:
  std::vector<bool> calls;  // true busy, false normal
  void setBusy(bool busy) override { calls.push_back(busy); }
  bool busy() const { return !calls.empty() && calls.back(); }
};

// Records every document asked for; `succeeds` false plays a computer with
// no viewer for it.
class RecordingHelpOpener : public HelpOpener {
 public:
  std::vector<std::filesystem::path> opened;
  bool succeeds = true;
  bool open(const std::filesystem::path& helpFile) override {
    opened.push_back(helpFile);
    return succeeds;
  }
};

class CountingEventLoop : public EventLoop {
 public:
  int yields = 0;
  // What the user does while the window answers.
  std::function<void()> onYield;
  void yield() override {
    ++yields;
    if (onYield) onYield();
  }
};

// Gives the scripted numbers in turn, then repeats the last (0.5 if none).
class ScriptedRandomSource : public RandomSource {
 public:
  std::deque<double> values;
  std::vector<std::uint32_t> seeds;
  void seed(std::uint32_t s) override { seeds.push_back(s); }
  double next() override;

 private:
  double last_ = 0.5;
};

class RecordingProcessStarter : public ProcessStarter {
 public:
  struct Call {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path workingFolder;
  };
  std::vector<Call> calls;
  int status = 0;
  // Programs left running (start), and whether they start.
  std::vector<Call> started;
  bool starts = true;
  bool start(const std::filesystem::path& program, const std::vector<std::string>& arguments) override {
    started.push_back({program, arguments, {}});
    return starts;
  }
  int run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& workingFolder = {}) override {
    calls.push_back({program, arguments, workingFolder});
    return status;
  }
};

class RecordingWindowManager : public WindowManager {
 public:
  struct Call {
    std::string window;
    enum Kind { Show, Close } kind;
    Modality modality;
  };
  std::vector<Call> calls;
  void show(Window& window, Modality modality) override {
    calls.push_back({window.name(), Call::Show, modality});
    window.setVisible(true);
  }
  void close(Window& window) override {
    calls.push_back({window.name(), Call::Close, Modality::Modeless});
    window.setVisible(false);
  }
};

// A full set of doubles, handed out as the Services bundle.
struct ScriptedServices {
  ScriptedDialogs dialogs;
  RecordingBusyCursor cursor;
  RecordingHelpOpener help;
  CountingEventLoop events;
  ScriptedRandomSource random;
  NumberFormat numbers;
  RecordingProcessStarter processes;
  RecordingWindowManager windows;

  explicit ScriptedServices(char decimalSeparator = '.') : numbers(decimalSeparator) {}
  Services services() { return {dialogs, cursor, help, events, random, numbers, processes, windows}; }
};

}  // namespace qelm::platform::scripted
