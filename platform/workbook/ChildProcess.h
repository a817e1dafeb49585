#pragma once

// Runs a piece of work in a forked child process and collects what it writes
// to a pipe. A fault in the foreign code the work calls (a crash, a sanitizer
// report, a hang, a runaway reply) then ends the child only; the caller sees
// how the child ended and decides what to tell the user.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

struct ChildLimits {
  std::chrono::milliseconds time;  // from the fork to the child's end
  std::size_t replyBytes;          // the most the child may write
};

enum class ChildOutcome {
  Finished,  // wrote its reply, closed it and exited with 0
  Failed,    // any other exit: an error, a signal, a sanitizer report
  TimedOut,  // still running at the time limit (killed)
  TooLarge,  // wrote more than the limit (killed)
};

struct ChildResult {
  ChildOutcome outcome;
  std::string reply;  // whole only when Finished
};

// Forks; the child calls work(fd) with the write end of a pipe, then ends with
// _exit (no exit handlers or leak check: its memory goes with it). A work that
// throws, or a sanitizer report in the child, ends it as Failed. The caller's
// threads are not copied into the child, so the work must not wait on them.
// Throws std::system_error when no pipe or process can be made.
ChildResult runInChild(const std::function<void(int fd)>& work, const ChildLimits& limits);

// Writes all of data to fd, retrying short writes; false when the reader is
// gone or the write fails.
bool writeAll(int fd, std::string_view data);

}  // namespace qelm::platform::workbook::detail
