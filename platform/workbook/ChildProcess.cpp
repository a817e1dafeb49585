#include "platform/workbook/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

// Present only when a sanitizer's runtime is linked in (checked builds).
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace qelm::platform::workbook::detail {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChildFailed = 70;
constexpr int kChildOutOfMemory = 71;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr auto kReapPause = std::chrono::milliseconds(2);

thread_local std::uint64_t started = 0;

[[noreturn]] void endChildAsFailed() { ::_exit(kChildFailed); }

// A report from a sanitizer, or a handler that a fuzzing engine left in
// place, would otherwise treat the child's fault as the whole program's (and
// write findings of its own): the child just fails.
void detachFromParentHandlers() {
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(endChildAsFailed);
  for (const int signal : {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGPIPE, SIGALRM, SIGTERM, SIGINT, SIGXCPU})
    std::signal(signal, SIG_DFL);
}

#if defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
constexpr bool kFuzzing = true;
#else
constexpr bool kFuzzing = false;
#endif

// The child's address space as it stands (the first field of
// /proc/self/statm, in pages); nothing when it cannot be read.
std::optional<std::size_t> addressSpace() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  std::size_t pages = 0;
  if (n <= 0 || std::from_chars(text, text + n, pages).ec != std::errc()) return std::nullopt;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return std::nullopt;
  return pages * static_cast<std::size_t>(pageSize);
}

// Foreign code that allocates without end makes the child, not the machine,
// run out of memory. Never above a ceiling the child already has.
void limitAddressSpace(std::size_t extra) {
  if (extra == 0 || kAddressSanitizer || kFuzzing) return;
  const auto now = addressSpace();
  rlimit limit{};
  if (!now || ::getrlimit(RLIMIT_AS, &limit) != 0) return;
  const rlim_t ceiling = std::min<rlim_t>(*now + extra, limit.rlim_cur);
  limit.rlim_cur = limit.rlim_max = ceiling;
  ::setrlimit(RLIMIT_AS, &limit);
}

// The system ends the child with SIGXCPU once it has used `time` of the
// processor itself, and with SIGKILL a second later should the signal be
// caught; no core is written for it.
void limitProcessorTime(std::chrono::milliseconds time) {
  const auto seconds =
      static_cast<rlim_t>(std::max<long long>(std::chrono::ceil<std::chrono::seconds>(time).count(), 1));
  rlimit limit{};
  if (::getrlimit(RLIMIT_CPU, &limit) == 0) {
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = std::min(seconds, hard);
    limit.rlim_max = hard == RLIM_INFINITY ? seconds + 1 : std::min(seconds + 1, hard);
    ::setrlimit(RLIMIT_CPU, &limit);
  }
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
}

std::terminate_handler parentTerminate = nullptr;

// A std::bad_alloc that reaches std::terminate (out of a noexcept function
// or a destructor) is told from other faults by its exit status; anything
// else ends the child as it would have.
[[noreturn]] void terminateChild() {
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      ::_exit(kChildOutOfMemory);
    } catch (...) {
    }
  }
  if (parentTerminate) parentTerminate();
  std::abort();
}

[[noreturn]] void runChild(const std::function<void(int)>& work, int fd, const ChildLimits& limits) {
  detachFromParentHandlers();
  limitAddressSpace(limits.extraAddressSpace);
  limitProcessorTime(limits.time);
  parentTerminate = std::set_terminate(terminateChild);
  int status = kChildFailed;
  try {
    work(fd);
    status = 0;
  } catch (const std::bad_alloc&) {
    status = kChildOutOfMemory;
  } catch (...) {
  }
  ::close(fd);
  ::_exit(status);
}

// Reads the child's reply until it closes the pipe, the time is up or the
// reply outgrows the limit.
ChildOutcome collect(int fd, const ChildLimits& limits, Clock::time_point deadline,
                     const std::function<void(std::string_view)>& take) {
  char buffer[kReadChunk];
  std::size_t received = 0;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return ChildOutcome::TimedOut;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
    if (ready < 0 && errno != EINTR) return ChildOutcome::Failed;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return ChildOutcome::Failed;
    if (n == 0) return ChildOutcome::Finished;
    if (static_cast<std::size_t>(n) > limits.replyBytes - received) return ChildOutcome::TooLarge;
    received += static_cast<std::size_t>(n);
    take(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

struct Exit {
  int status;
  std::chrono::microseconds processorTime;  // the child's own, user and system
};

std::chrono::microseconds processorTime(const rusage& usage) {
  const auto of = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

// Waits for the child's exit until the deadline, then kills it. Returns its
// wait status, or nothing when it had to be killed. A program that ignores
// SIGCHLD has its children reaped for it: their status is unknown, and the
// reply's own end marks whether the work finished.
std::optional<Exit> reap(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) return Exit{status, processorTime(usage)};
    if (done < 0 && errno == ECHILD) return Exit{0, {}};
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(kReapPause);
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return std::nullopt;
}

// SIGXCPU, or SIGKILL at the hard limit a second later.
bool usedUpProcessorTime(int status, std::chrono::microseconds used, std::chrono::milliseconds time) {
  if (!WIFSIGNALED(status)) return false;
  return WTERMSIG(status) == SIGXCPU ||
         (WTERMSIG(status) == SIGKILL && used >= std::chrono::ceil<std::chrono::seconds>(time));
}

}  // namespace

std::uint64_t childrenStarted() { return started; }

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

ChildResult runInChild(const std::function<void(int fd)>& work, const ChildLimits& limits) {
  std::string reply;
  ChildResult result = runInChild(work, limits, [&](std::string_view bytes) { reply += bytes; });
  if (result.outcome == ChildOutcome::Finished) result.reply = std::move(reply);
  return result;
}

ChildResult runInChild(const std::function<void(int fd)>& work, const ChildLimits& limits,
                       const std::function<void(std::string_view)>& take) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  const auto deadline = Clock::now() + limits.wall();
  ++started;
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::system_error(err, std::generic_category(), "fork");
  }
  if (pid == 0) {
    ::close(fds[0]);
    runChild(work, fds[1], limits);
  }
  ::close(fds[1]);
  ChildResult result{ChildOutcome::Finished, {}};
  result.outcome = collect(fds[0], limits, deadline, take);
  ::close(fds[0]);
  const auto exit = reap(pid, result.outcome == ChildOutcome::Finished ? deadline : Clock::now());
  if (result.outcome == ChildOutcome::Finished) {
    const int status = exit ? exit->status : 0;
    if (!exit)
      result.outcome = ChildOutcome::TimedOut;
    else if (usedUpProcessorTime(status, exit->processorTime, limits.time))
      result.outcome = ChildOutcome::TooSlow;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == kChildOutOfMemory)
      result.outcome = ChildOutcome::OutOfMemory;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      result.outcome = ChildOutcome::Failed;
  }
  if (result.outcome != ChildOutcome::Finished) result.reply.clear();
  return result;
}

}  // namespace qelm::platform::workbook::detail
