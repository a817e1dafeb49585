#pragma once
// Services that need no display: the clock-seeded random source and the
// process starter.
#include <random>

#include "platform/services/Services.h"

namespace qelm::platform {

class StdRandomSource : public RandomSource {
 public:
  StdRandomSource();
  void seed(std::uint32_t s) override { engine_.seed(s); }
  double next() override { return dist_(engine_); }

 private:
  std::mt19937 engine_;
  std::uniform_real_distribution<double> dist_{0.0, 1.0};
};

class PosixProcessStarter : public ProcessStarter {
 public:
  int run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& workingFolder = {}) override;
  // The program runs in a session of its own; a thread of ours collects its
  // exit status when it ends, so it leaves no zombie behind.
  bool start(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
  ProcessOutcome startWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const std::function<bool()>& keepWaiting) override;
  int runCapturing(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder, const std::filesystem::path& outputFile) override;
  ProcessOutcome runWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingFolder, const std::filesystem::path& outputFile,
                            const std::function<bool()>& keepWaiting) override;

 private:
  int spawnAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder, const std::filesystem::path* outputFile);
};

}  // namespace qelm::platform
