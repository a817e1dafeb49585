/*
 * Tests the platform services: a file dialog driven by scripted dialogs, the defaults of the
 * scripted dialogs, the POSIX process starter (run, start, captured output and watched runs), the
 * working and program folders, and the seeded random source. The process tests write their files
 * into workingFolder(), which reads QELM_WORKDIR, so the test run needs that variable set. The
 * tests for QELM_WORKDIR show that a relative value is resolved against the current folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/services/FileDialog.h"
#include "platform/services/Paths.h"
#include "platform/services/SystemServices.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::platform;

// The scripted dialogs record each file request with its kind and title. A cancel leaves fileName
// as the pattern it held, and a chosen file replaces it.
TEST(FileDialog, ACancelIsReportedAndKeepsTheFileName) {
  scripted::ScriptedDialogs dialogs;
  FileDialog dlg(dialogs);
  dlg.fileName = "*.xlsx";
  dlg.dialogTitle = "QELM - Open a Weather file";
  dialogs.cancelFile();
  EXPECT_FALSE(dlg.showOpen());
  EXPECT_EQ(dlg.fileName, "*.xlsx");
  dialogs.chooseFile("/tmp/w.xlsx");
  EXPECT_TRUE(dlg.showSave());
  EXPECT_EQ(dlg.fileName, "/tmp/w.xlsx");
  ASSERT_EQ(dialogs.files.size(), 2u);
  EXPECT_EQ(dialogs.files[0].kind, FileDialogKind::Open);
  EXPECT_EQ(dialogs.files[0].title, "QELM - Open a Weather file");
  EXPECT_EQ(dialogs.files[1].kind, FileDialogKind::Save);
}

// With no answer scripted, a YesNoCancel box returns Yes, and an input box returns cancelled. The
// two message boxes are recorded in messages, but the input box is not counted there.
TEST(ScriptedDialogs, UnscriptedBoxesTakeTheFirstButtonOrCancel) {
  scripted::ScriptedDialogs d;
  EXPECT_EQ(d.message({"q", MsgButtons::YesNoCancel}), MsgResult::Yes);
  d.answerMessage(MsgResult::Cancel);
  EXPECT_EQ(d.message({"q", MsgButtons::OKCancel}), MsgResult::Cancel);
  EXPECT_TRUE(d.input({"prompt"}).cancelled);
  EXPECT_EQ(d.messages.size(), 2u);
}

// With -c, the word "sh" becomes $0, so "a b" and "; rm -rf x" arrive as $1 and $2. printf writes
// each one followed by "|", and exit 3 becomes the status that run returns. A program that cannot
// be started gives -1.
TEST(ProcessStarter, RunsAProgramWithItsArgumentsAndNoShell) {
  PosixProcessStarter p;
  const std::filesystem::path dir = workingFolder();
  const auto out = dir / "args.txt";
  // A blank and a shell operator in an argument stay one literal argument.
  const int status = p.run("/bin/sh", {"-c", "printf '%s|' \"$@\" > args.txt; exit 3", "sh", "a b", "; rm -rf x"}, dir);
  EXPECT_EQ(status, 3);
  std::ifstream in(out);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "a b|; rm -rf x|");
  EXPECT_EQ(p.run("/nonexistent/program", {}), -1);
}

TEST(ProcessStarter, StartsAProgramThatRunsOnWithoutWaitingForIt) {
  PosixProcessStarter p;
  const std::filesystem::path dir = workingFolder();
  const auto go = dir / "go", done = dir / "done.txt";
  std::filesystem::remove(go);
  std::filesystem::remove(done);
  // The program waits for a file that the test writes only after start has
  // returned: a start that waited would never come back.
  ASSERT_TRUE(p.start("/bin/sh", {"-c", "while [ ! -e \"$1\" ]; do sleep 0.02; done; printf '%s' \"$3\" > \"$2\"", "sh",
                                  go.string(), done.string(), "a b; c"}));
  // The file is written only after start has returned, which releases the waiting program.
  std::ofstream(go) << "go";
  std::string text;
  // Polls up to 500 times at 20 ms intervals, about 10 seconds, until the program has written its
  // output.
  for (int i = 0; i < 500 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(done);
    std::getline(in, text);
  }
  EXPECT_EQ(text, "a b; c");
  EXPECT_FALSE(p.start("/nonexistent/program", {}));
}

TEST(ProcessStarter, CapturesWhatTheProgramWritesWithItsStatus) {
  PosixProcessStarter p;
  const std::filesystem::path dir = workingFolder();
  const auto log = dir / "captured.log";
  // Both stdout and stderr go into the one log, in the order the program wrote them.
  const int status = p.runCapturing("/bin/sh", {"-c", "echo said; echo complained >&2; exit 4"}, dir, log);
  EXPECT_EQ(status, 4);
  std::ifstream in(log);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "said");
  EXPECT_EQ(second, "complained");
  EXPECT_EQ(p.runCapturing("/nonexistent/program", {}, dir, log), -1);
}

// How a watched program ends: its status, the signal that ended it, the
// cancel (also of a program that ignores the request to terminate), or not at
// all when it cannot start.
TEST(ProcessStarter, WatchedProgramsEndWithTheirStatusTheirSignalOrTheCancel) {
  using End = ProcessOutcome::End;
  PosixProcessStarter p;
  const std::filesystem::path dir = workingFolder();
  const auto log = dir / "watched.log";
  const struct {
    const char* label;
    std::string program;
    std::vector<std::string> arguments;
    int askedBeforeCancel;  // -1: never cancel
    End end;
    int code;
  } cases[] = {
      {"exits", "/bin/sh", {"-c", "echo said; exit 5"}, -1, End::Exited, 5},
      {"crashes", "/bin/sh", {"-c", "kill -SEGV $$"}, -1, End::Crashed, SIGSEGV},
      {"never ends", "/bin/sh", {"-c", "while :; do sleep 0.05; done"}, 3, End::Cancelled, 0},
      {"ignores the request to end",
       "/bin/sh",
       {"-c", "trap '' TERM; while :; do sleep 0.05; done"},
       2,
       End::Cancelled,
       0},
      {"cannot start", "/nonexistent/program", {}, -1, End::NotStarted, 0},
  };
  for (const auto& c : cases) {
    int asked = 0;
    // The callback returns true to let the program go on. With askedBeforeCancel 3, calls 1 to 3
    // return true and call 4 returns false, so asked ends at 4, which is askedBeforeCancel + 1.
    // With -1 the callback always returns true.
    const ProcessOutcome o = p.runWatched(c.program, c.arguments, dir, log, [&] {
      ++asked;
      return c.askedBeforeCancel < 0 || asked <= c.askedBeforeCancel;
    });
    EXPECT_EQ(o.end, c.end) << c.label;
    // Exited carries the exit status, Crashed carries the signal number, and Cancelled and
    // NotStarted carry 0.
    EXPECT_EQ(o.code, c.code) << c.label;
    if (c.askedBeforeCancel >= 0) {
      EXPECT_EQ(asked, c.askedBeforeCancel + 1) << c.label;
    }
  }
}

TEST(Paths, WorkingFolderFollowsTheEnvironment) {
  const char* work = std::getenv("QELM_WORKDIR");
  // QELM_WORKDIR must be set by whatever runs the tests, or this test stops here.
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(workingFolder(), std::filesystem::path(work));
  EXPECT_TRUE(std::filesystem::exists(programFolder()));
}

TEST(Paths, ARelativeWorkingFolderIsTakenFromTheCurrentFolder) {
  const char* before = std::getenv("QELM_WORKDIR");
  const std::string work = before ? before : "";
  // The variable is changed for the whole process, so its earlier value is restored, or the
  // variable removed, at the end for the tests that follow.
  setenv("QELM_WORKDIR", "relative work", 1);
  EXPECT_EQ(workingFolder(), std::filesystem::current_path() / "relative work");
  EXPECT_TRUE(workingFolder().is_absolute());
  if (before)
    setenv("QELM_WORKDIR", work.c_str(), 1);
  else
    unsetenv("QELM_WORKDIR");
}

// Two sources given the same seed produce the same sequence, and each value lies in [0, 1).
TEST(RandomSource, SeededSourcesRepeat) {
  StdRandomSource a, b;
  a.seed(42), b.seed(42);
  for (int i = 0; i < 5; ++i) {
    const double x = a.next();
    EXPECT_EQ(x, b.next());
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
  }
}
