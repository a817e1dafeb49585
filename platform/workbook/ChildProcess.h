#pragma once

// Runs a piece of work in a forked child process and collects what it writes
// to a pipe. A fault in the foreign code the work calls (a crash, a sanitizer
// report, a hang, a runaway reply) then ends the child only; the caller sees
// how the child ended and decides what to tell the user.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qelm::platform::workbook::detail {

// True where the address sanitizer runs: its shadow memory reserves
// terabytes of address space, so no ceiling on it can hold.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// How many times slower the checked builds (address sanitizer) run the same
// work: their time bounds are scaled by it, so that no test hangs on it.
inline constexpr int kCheckedBuildSlowdown = kAddressSanitizer ? 4 : 1;

// A child that stops using the processor (waits on something that never
// comes) is ended by the clock, this many times its processor time after the
// fork unless a wall time is given.
inline constexpr int kWallTimesProcessorTime = 4;

struct ChildLimits {
  // The processor time the child may use itself (RLIMIT_CPU, in whole seconds
  // rounded up): the work it does, not how busy the machine is.
  std::chrono::milliseconds time;
  std::size_t replyBytes;  // the most the child may write
  // The address space the child may take beyond what it has at the fork
  // (RLIMIT_AS); 0 for no ceiling. Not applied in builds with the address
  // sanitizer or for fuzzing.
  std::size_t extraAddressSpace = 0;
  // From the fork to the child's end; 0 for kWallTimesProcessorTime times
  // `time`.
  std::chrono::milliseconds wallTime{0};

  std::chrono::milliseconds wall() const { return wallTime.count() > 0 ? wallTime : time * kWallTimesProcessorTime; }
};

enum class ChildOutcome {
  Finished,     // wrote its reply, closed it and exited with 0
  Failed,       // any other exit: an error, a signal, a sanitizer report
  TimedOut,     // still running at the wall time limit (killed)
  TooSlow,      // used up its processor time (ended by the system)
  TooLarge,     // wrote more than the limit (killed)
  OutOfMemory,  // std::bad_alloc ended the work, thrown out of it or into std::terminate
};

struct ChildResult {
  ChildOutcome outcome;
  std::string reply;  // whole only when Finished
};

// Forks; the child calls work(fd) with the write end of a pipe, then ends with
// _exit (no exit handlers or leak check: its memory goes with it). A work that
// throws std::bad_alloc ends it as OutOfMemory; one that throws anything else,
// or a sanitizer report in the child, as Failed. The caller's
// threads are not copied into the child, so the work must not wait on them.
// Throws std::system_error when no pipe or process can be made.
ChildResult runInChild(const std::function<void(int fd)>& work, const ChildLimits& limits);
// The same, handing each piece of the reply to `take` as it comes rather
// than keeping it (the result's reply stays empty): a large reply is then
// never held whole. The pieces are the reply whole only when Finished.
ChildResult runInChild(const std::function<void(int fd)>& work, const ChildLimits& limits,
                       const std::function<void(std::string_view)>& take);

// The child processes this thread has started so far: for tests, which
// show that a file refused beforehand starts none.
std::uint64_t childrenStarted();

// Writes all of data to fd, retrying short writes; false when the reader is
// gone or the write fails.
bool writeAll(int fd, std::string_view data);

}  // namespace qelm::platform::workbook::detail
