#pragma once
// A library installed beside the program, loaded when first wanted: the
// program starts without it (and without the libraries it needs).
#include <string>

namespace qelm::app {

class ProgramLibrary {
 public:
  // Loads `fileName` from the program's folder; `what` names it in messages
  // ("The desktop library"). Kept loaded for the life of the process.
  ProgramLibrary(const char* fileName, const char* what);

  // The named entry point, or null with the reason in problem().
  template <class Function>
  Function entry(const char* name) {
    return reinterpret_cast<Function>(symbol(name));
  }

  const std::string& problem() const { return problem_; }

 private:
  void* symbol(const char* name);

  void* handle_ = nullptr;
  std::string path_;
  std::string what_;
  std::string problem_;
};

}  // namespace qelm::app
