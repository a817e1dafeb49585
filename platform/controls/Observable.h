#pragma once
// Change notification from a headless control to whoever renders it. The
// model never knows its viewers; a front end subscribes and re-reads.
#include <functional>
#include <map>

namespace qelm::platform {

class Observable {
 public:
  using Handler = std::function<void()>;
  Observable() = default;
  // Copies start with no viewers: a viewer watches one object.
  Observable(const Observable&) {}
  Observable& operator=(const Observable&) { return *this; }

  int subscribe(Handler h) {
    handlers_[next_] = std::move(h);
    return next_++;
  }
  void unsubscribe(int id) { handlers_.erase(id); }

 protected:
  void notify() const {
    // A handler may unsubscribe itself; iterate over a copy of the ids.
    const auto copy = handlers_;
    for (const auto& [id, h] : copy) h();
  }

 private:
  std::map<int, Handler> handlers_;
  int next_ = 1;
};

}  // namespace qelm::platform
