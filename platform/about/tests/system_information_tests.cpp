// Finding the system-information program: the configured one, else a known
// one on PATH; only executable files count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/about/SystemInformation.h"
#include "platform/services/Paths.h"

namespace fs = std::filesystem;
using namespace qelm::platform::about;

namespace {

// Each test gets its own folder under workingFolder()/sysinfo named after the test. It is emptied
// on construction and removed on destruction, so files from one test cannot be found by another.
class SystemInformationTest : public ::testing::Test {
 protected:
  SystemInformationTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = qelm::platform::workingFolder() / "sysinfo" / info->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~SystemInformationTest() override { fs::remove_all(root_); }

  fs::path folder(const std::string& name) {
    fs::create_directories(root_ / name);
    return root_ / name;
  }
  // A file in `dir`, executable or not.
  fs::path file(const fs::path& dir, const std::string& name, bool executable) {
    const fs::path p = dir / name;
    std::ofstream(p) << "#!/bin/sh\n";
    // Without the owner's run permission the file exists but must not count as a program.
    fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return p;
  }
  Environment environment() const {
    // The lambda captures a copy of variables, so each change to variables needs a fresh
    // environment() call, as every test makes.
    return [vars = variables](const std::string& name) -> std::optional<std::string> {
      const auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  }

  std::map<std::string, std::string> variables;
  fs::path root_;
};

}  // namespace

// Both a PATH folder holding no known program and no PATH at all give nothing.
TEST_F(SystemInformationTest, NothingConfiguredAndNothingKnownOnThePath) {
  variables["PATH"] = folder("bin").string();
  EXPECT_EQ(findSystemInformation(environment()), std::nullopt);
  variables.erase("PATH");
  EXPECT_EQ(findSystemInformation(environment()), std::nullopt);
}

// A configured full path is taken even though hardinfo lies on PATH.
TEST_F(SystemInformationTest, TheConfiguredProgramByPathComesFirst) {
  const fs::path bin = folder("bin");
  file(bin, "hardinfo", true);
  const fs::path mine = file(folder("tools"), "my-inventory", true);
  variables["PATH"] = bin.string();
  variables[kSystemInformationVariable] = mine.string();
  EXPECT_EQ(findSystemInformation(environment()), mine);
}

// A configured bare name is searched along PATH: the first folder lacks it and the second has it.
TEST_F(SystemInformationTest, TheConfiguredProgramByNameIsLookedUpOnThePath) {
  const fs::path first = folder("first"), second = folder("second");
  const fs::path mine = file(second, "my-inventory", true);
  variables["PATH"] = first.string() + ":" + second.string();
  variables[kSystemInformationVariable] = "my-inventory";
  EXPECT_EQ(findSystemInformation(environment()), mine);
}

// A name not on PATH, a path to a missing file and an empty setting all fall back to the known
// programs.
TEST_F(SystemInformationTest, AConfiguredProgramThatCannotBeFoundFallsBackToAKnownOne) {
  const fs::path bin = folder("bin");
  const fs::path known = file(bin, "lshw-gtk", true);
  variables["PATH"] = bin.string();
  const std::vector<std::string> configurations{"no-such-program", (root_ / "missing" / "tool").string(), ""};
  for (const std::string& configured : configurations) {
    variables[kSystemInformationVariable] = configured;
    EXPECT_EQ(findSystemInformation(environment()), known) << configured;
  }
}

// The order of the known list beats the order of PATH: the list's first program in the later
// folder is chosen over lshw-gtk in the earlier one.
TEST_F(SystemInformationTest, KnownProgramsAreTriedInTheirOrderAcrossThePath) {
  const fs::path first = folder("first"), second = folder("second");
  file(first, "lshw-gtk", true);
  const fs::path preferred = file(second, knownSystemInformationPrograms().front(), true);
  variables["PATH"] = first.string() + ":" + second.string();
  EXPECT_EQ(findSystemInformation(environment()), preferred);
}

// A hardinfo that cannot run and a folder named kinfocenter in the first folder are both skipped.
// Configuring the unrunnable file by path also falls back to the search.
TEST_F(SystemInformationTest, OnlyExecutableFilesCount) {
  const fs::path first = folder("first"), second = folder("second");
  file(first, "hardinfo", false);                 // not executable
  fs::create_directories(first / "kinfocenter");  // a folder
  const fs::path found = file(second, "hardinfo", true);
  variables["PATH"] = first.string() + ":" + second.string();
  EXPECT_EQ(findSystemInformation(environment()), found);
  variables[kSystemInformationVariable] = (first / "hardinfo").string();
  EXPECT_EQ(findSystemInformation(environment()), found) << "a configured file that cannot run is passed over";
}

// "/nonexistent-folder::" holds two empty entries, each taken as the current folder, so the result
// is the relative "./here-tool". An empty name finds nothing.
TEST(FindProgram, AnEmptyEntryOfThePathIsTheCurrentFolder) {
  const fs::path here = fs::current_path();
  const fs::path tool = here / "here-tool";
  std::ofstream(tool) << "#!/bin/sh\n";
  fs::permissions(tool, fs::perms::owner_all);
  const Environment env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "PATH") return "/nonexistent-folder::";
    return std::nullopt;
  };
  EXPECT_EQ(findProgram("here-tool", env), fs::path(".") / "here-tool");
  EXPECT_EQ(findProgram("", env), std::nullopt);
  fs::remove(tool);
}
