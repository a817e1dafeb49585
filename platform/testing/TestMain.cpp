// The main of every GoogleTest program. CTest runs the cases of one program
// as separate processes in parallel, so each case works in a folder of its
// own below the program's (QELM_WORKDIR): files with fixed names (the
// combination files, the calibration log, saved pictures) cannot be written
// by two cases at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class WorkFolderPerCase : public testing::EmptyTestEventListener {
 public:
  explicit WorkFolderPerCase(std::filesystem::path base) : base_(std::move(base)) {}

  void OnTestStart(const testing::TestInfo& info) override {
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised names
    const std::filesystem::path folder = base_ / name;
    std::filesystem::create_directories(folder);
    ::setenv("QELM_WORKDIR", folder.c_str(), 1);
  }

 private:
  std::filesystem::path base_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (const char* base = std::getenv("QELM_WORKDIR"); base && *base)
    testing::UnitTest::GetInstance()->listeners().Append(new WorkFolderPerCase(base));
  return RUN_ALL_TESTS();
}
