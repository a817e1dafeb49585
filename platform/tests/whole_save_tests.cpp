// Every save replaces its file the one way (WholeFileReplacement.h), so each
// writer is run over the same targets: a file of mode 0600 stays 0600, a
// FIFO or a link to one is refused by name and stays what it was, a name of
// 250 bytes is saved, and a file-size limit gives a message and leaves the
// old file byte-identical with nothing beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/chart/ChartPicture.h"
#include "platform/testing/FileBytes.h"
#include "platform/testing/Unprivileged.h"
#include "platform/textfile/SequentialFile.h"
#include "platform/textfile/WholeFileReplacement.h"
#include "platform/workbook/Workbook.h"

using namespace qelm::platform;
namespace fs = std::filesystem;
using qelm::platform::testing::contentOf;
using qelm::platform::testing::writeFile;
namespace wb = qelm::platform::workbook;

namespace {

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// What a writer said when it refused or failed; none when it saved.
using Save = std::function<std::optional<std::string>(const fs::path&)>;

struct Writer {
  const char* name;
  const char* extension;
  Save save;
};

// Some kilobytes of letters that do not compress away, so that a small
// file-size limit stops each writer.
std::string bulk() {
  std::string letters(20000, 'a');
  std::uint32_t state = 12345;
  for (char& c : letters) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>('a' + (state >> 16) % 26);
  }
  return letters;
}
const std::string kBulk = bulk();

std::optional<std::string> saveWorkbook(const fs::path& file) {
  wb::Workbook book;
  book.sheets.emplace_back();
  book.sheets[0].name = "QELM";
  for (std::size_t r = 0; r < 200; ++r) book.sheets[0].setCell(r, 0, wb::Cell::fromText(kBulk.substr(r * 100, 100)));
  try {
    wb::writeWorkbook(file, book);
    return std::nullopt;
  } catch (const wb::WorkbookError& e) {
    return std::string(e.what());
  }
}

const Writer kWriters[] = {
    {"text lines", ".sim",
     [](const fs::path& f) {
       return writeLinesReplacing(f, {kBulk, "last"});
     }},
    {"chart picture", ".png",
     [](const fs::path& f) {
       return writeChartPicture(f, [](PictureFormat) -> std::optional<std::string> { return kBulk; });
     }},
    {"workbook", ".xlsx", saveWorkbook},
};

class WholeSaves : public ::testing::Test {
 protected:
  qelm::platform::testing::ReachableFolder folder{"qelm-whole-saves"};
  const fs::path dir = folder.path();
};

TEST_F(WholeSaves, AReplacedFileKeepsItsPermissionBits) {
  for (const Writer& w : kWriters) {
    for (const auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604)}) {
      const fs::path file = dir / (std::string("kept") + w.extension);
      writeFile(file, "old");
      fs::permissions(file, mode);
      EXPECT_EQ(w.save(file), std::nullopt) << w.name;
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, mode) << w.name;
      EXPECT_NE(contentOf(file), "old") << w.name;
      EXPECT_EQ(namesIn(dir), std::set<std::string>{file.filename().string()}) << w.name;
      fs::remove(file);
    }
  }
}

// A FIFO (and a device node, when the tests may make one) is no file to
// rename over: the save names it and leaves it, and a link to it, as it was.
TEST_F(WholeSaves, AFifoOrDeviceIsRefusedByNameAndStaysWhatItWas) {
  for (const Writer& w : kWriters) {
    const std::string fifo = std::string("pipe") + w.extension, link = std::string("link") + w.extension;
    const std::string node = std::string("null") + w.extension;
    ASSERT_EQ(::mkfifo((dir / fifo).c_str(), 0600), 0);
    fs::create_symlink(fifo, dir / link);
    std::vector<std::string> targets = {fifo, link};
    // Our own node of the null device, never the system's: run as root in CI.
    if (::mknod((dir / node).c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0) targets.push_back(node);
    const auto before = namesIn(dir);
    for (const std::string& target : targets) {
      const auto said = w.save(dir / target);
      ASSERT_TRUE(said.has_value()) << w.name << " " << target;
      EXPECT_NE(said->find(target), std::string::npos) << *said;
      EXPECT_NE(said->find("is not a regular file"), std::string::npos) << *said;
    }
    struct stat status {};
    ASSERT_EQ(::lstat((dir / fifo).c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << w.name;
    EXPECT_TRUE(fs::is_symlink(dir / link)) << w.name;
    if (targets.size() == 3) {
      ASSERT_EQ(::lstat((dir / node).c_str(), &status), 0);
      EXPECT_TRUE(S_ISCHR(status.st_mode)) << w.name;
    }
    EXPECT_EQ(namesIn(dir), before) << w.name;
    for (const std::string& target : targets) fs::remove(dir / target);
  }
}

// The name beside a target is cut to fit, so every name the file system
// takes can be saved, and the file beside it is gone afterwards.
TEST_F(WholeSaves, NamesUpToTheSystemsLongestAreSaved) {
  for (const Writer& w : kWriters) {
    for (const std::size_t length : {240u, 241u, 250u, 255u}) {
      const std::string extension = w.extension;
      const fs::path file = dir / (std::string(length - extension.size(), 'n') + extension);
      EXPECT_EQ(w.save(file), std::nullopt) << w.name << " " << length;
      EXPECT_EQ(namesIn(dir), std::set<std::string>{file.filename().string()}) << w.name << " " << length;
      fs::remove(file);
    }
  }
}

TEST(NameBeside, FitsTheSystemsLimitAndKeepsWholeCharacters) {
  const struct {
    std::string target;
    std::string expectedStart;
  } cases[] = {
      {"r.xlsx", ".r.xlsx.4242.7.part"},
      // 1 + 242 + 12 bytes: the 255 a name may have.
      {std::string(255, 'a'), "." + std::string(242, 'a') + ".4242.7.part"},
      // A two-byte character across the cut is left out whole.
      {std::string(241, 'a') + "\xC3\xA9" + std::string(13, 'b'), "." + std::string(241, 'a') + ".4242.7.part"},
  };
  for (const auto& c : cases) {
    const std::string name = nameBeside(c.target, 4242, 7);
    EXPECT_EQ(name, c.expectedStart);
    EXPECT_LE(name.size(), 255u);
  }
  EXPECT_NE(nameBeside("r.xlsx", 4242, 7), nameBeside("r.xlsx", 4242, 8));
}

// The new file is made with the old one's bits, so that while it is written
// it shows no one what the old file hid; a folder's or a FIFO's save makes
// none.
TEST_F(WholeSaves, TheFileBesideIsNoMoreOpenThanTheFileItReplaces) {
  for (const auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604)}) {
    writeFile(dir / "kept.txt", "old");
    fs::permissions(dir / "kept.txt", mode);
    WholeFileReplacement replacement(dir / "kept.txt");
    ASSERT_TRUE(replacement.ready());
    EXPECT_EQ(fs::status(replacement.temporary()).permissions() & fs::perms::all, mode);
    EXPECT_EQ(namesIn(dir).size(), 2u);
  }
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"kept.txt"});  // removed when not committed
  fs::create_directory(dir / "folder.txt");
  const std::string tooLongName = std::string(296, 'n') + ".txt";
  ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  const std::pair<const char*, WholeFileReplacement::Refusal> refused[] = {
      {"folder.txt", WholeFileReplacement::Refusal::Folder},
      {"pipe.txt", WholeFileReplacement::Refusal::NotRegular},
      {"", WholeFileReplacement::Refusal::NoName},
      {"absent/new.txt", WholeFileReplacement::Refusal::CannotCreate},
      // Names no file can have, though the file beside them could be made.
      {"kept.txt/new.txt", WholeFileReplacement::Refusal::CannotCreate},
      {tooLongName.c_str(), WholeFileReplacement::Refusal::CannotCreate},
  };
  for (const auto& [name, refusal] : refused) {
    WholeFileReplacement replacement(*name ? dir / name : fs::path());
    EXPECT_EQ(replacement.refusal(), refusal) << name;
    EXPECT_FALSE(replacement.commit()) << name;
  }
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"folder.txt", "kept.txt", "pipe.txt"}));
}

// Run in a child under a file-size limit: the save fails with a message in
// the program's words, no more is printed, and the old file stays whole.
TEST_F(WholeSaves, AFileSizeLimitGivesAMessageAndLeavesTheOldFile) {
  const std::string old = std::string("the user's own\r\n") + '\0' + "bytes";
  for (const Writer& w : kWriters) {
    const fs::path file = dir / (std::string("limited") + w.extension);
    const fs::path printed = dir / "printed";
    writeFile(file, old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{4096, 4096};
      std::FILE* out = std::freopen(printed.c_str(), "w", stderr);
      keepRunningPastFileSizeLimit();
      if (!out || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
      const auto said = w.save(file);
      std::fflush(stderr);
      ::_exit(said && said->find("larger than the size limit on files") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << w.name << " ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << w.name;
    EXPECT_EQ(contentOf(file), old) << w.name;
    EXPECT_EQ(fs::file_size(printed), 0u) << w.name << ": " << contentOf(printed);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{file.filename().string(), "printed"})) << w.name;
    fs::remove(file);
    fs::remove(printed);
  }
}

}  // namespace
