// Every save replaces its file the one way (WholeFileReplacement.h), so each
// writer is run over the same targets: a file of mode 0600 stays 0600, a
// FIFO or a link to one is refused by name and stays what it was, a name of
// 250 bytes is saved, and a file-size limit gives a message and leaves the
// old file byte-identical with nothing beside it. A loop of links is refused
// as one, another user's link in a shared sticky folder is not followed, and
// a workbook save stopped by a size limit, a full disk or a signal leaves
// the old report and nothing beside it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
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
#include "platform/textfile/Utf8Cut.h"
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

// A season-sized sheet whose part, unpacked, is far larger than its package:
// under a limit between the two, only the library's own files of the parts
// reach the limit.
wb::Workbook compressibleBook() {
  wb::Workbook book;
  book.sheets.emplace_back();
  book.sheets[0].name = "QELM";
  for (std::size_t r = 0; r < 4000; ++r)
    for (std::size_t c = 0; c < 7; ++c) book.sheets[0].setCell(r, c, wb::Cell::fromNumber(static_cast<double>(c)));
  return book;
}

// The outcome of a step run in a child: its exit status, or 100 + the signal
// that ended it.
int inChild(const std::function<int()>& step) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    int code = 99;
    try {
      code = step();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Saves the workbook; 0 when it failed with a message holding `expected`,
// 1 when it was saved, 2 when it failed otherwise.
int failsSaying(const fs::path& file, const wb::Workbook& book, const std::string& expected) {
  try {
    wb::writeWorkbook(file, book);
    return 1;
  } catch (const wb::WorkbookError& e) {
    return std::string(e.what()).find(expected) != std::string::npos ? 0 : 2;
  }
}

TEST_F(WholeSaves, AWorkbookPastASizeLimitOfSomeKilobytesIsRefusedAndTheOldReportStays) {
  const wb::Workbook book = compressibleBook();
  const fs::path file = dir / "report.xlsx";
  const std::string old = "the user's previous report";
  for (const rlim_t kilobytes : {8, 16, 32, 64, 80}) {
    writeFile(file, old);
    const int outcome = inChild([&] {
      keepRunningPastFileSizeLimit();
      const rlimit limit{kilobytes * 1024, kilobytes * 1024};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
      return failsSaying(file, book, "it would be larger than the size limit on files");
    });
    EXPECT_EQ(outcome, 0) << kilobytes << " KiB";
    EXPECT_EQ(contentOf(file), old) << kilobytes << " KiB";
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"report.xlsx"}) << kilobytes << " KiB";
  }
}

// Run in a child with a mount namespace of its own (as root, or as a user
// who may make one): a small file system mounted at `folder`, which the
// child alone sees. False when none can be mounted.
bool mountSmallFileSystem(const fs::path& folder, const char* size) {
  if (::geteuid() != 0 && ::unshare(CLONE_NEWUSER) != 0) return false;
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

// Fills the file system of `file` to its last byte.
void fillUp(const fs::path& file) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return;
  const std::string block(4096, 'f');
  while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
  }
  std::fclose(out);
  std::ofstream more(file, std::ios::binary | std::ios::app);
  while (more.put('f') && more.flush()) {
  }
}

// The library's own files no longer go to TMPDIR: a full temporary folder
// changes nothing. A full disk where the report lies fails the save by its
// reason, and the old report stays byte for byte, nothing beside it.
TEST_F(WholeSaves, AFullDiskFailsAWorkbookSaveByNameAndAFullTemporaryFolderDoesNot) {
  const wb::Workbook book = compressibleBook();
  fs::create_directory(dir / "tmp");
  fs::create_directory(dir / "full");
  writeFile(dir / "report.xlsx", "old");
  const int outcome = inChild([&] {
    if (!mountSmallFileSystem(dir / "tmp", "64k") || !mountSmallFileSystem(dir / "full", "64k")) return 50;
    fillUp(dir / "tmp" / "filler");
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    if (failsSaying(dir / "report.xlsx", book, "") != 1) return 10;
    if (wb::readWorkbook(dir / "report.xlsx") != book) return 11;
    const std::string old = "the user's previous report";
    writeFile(dir / "full" / "report.xlsx", old);
    fillUp(dir / "full" / "filler");
    if (failsSaying(dir / "full" / "report.xlsx", book, "the disk is full") != 0) return 20;
    if (contentOf(dir / "full" / "report.xlsx") != old) return 21;
    if (namesIn(dir / "full") != std::set<std::string>{"filler", "report.xlsx"}) return 22;
    return 0;
  });
  if (outcome == 50 && ::geteuid() != 0) GTEST_SKIP() << "no file system may be mounted by this user";
  EXPECT_EQ(outcome, 0);
}

// Ctrl-C, a closed terminal or a plain kill while a workbook is saved: the
// process ends by that signal, the report is the old one or the new one
// whole, and nothing of the save is left beside it.
TEST_F(WholeSaves, ASaveEndedByASignalLeavesNothingBesideTheReport) {
  const wb::Workbook book = compressibleBook();
  const fs::path file = dir / "report.xlsx";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    wb::writeWorkbook(file, book);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) wb::writeWorkbook(file, book);
    }
    // The signal is sent once the save's own file is seen beside the report.
    bool seen = false;
    for (int look = 0; look < 200000 && !seen; ++look) {
      for (const std::string& name : namesIn(dir)) seen = seen || name.ends_with(".part");
      if (!seen) ::usleep(50);
    }
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(seen) << signal;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"report.xlsx"}) << signal;
    EXPECT_EQ(wb::readWorkbook(file), book) << signal;
  }
}

// Every writer over a loop of links, and over links in a sticky folder
// anyone may write: one another user placed there is not followed (the
// root-only file it names stays as it was), one the process's user or the
// folder's owner placed is.
TEST_F(WholeSaves, ALoopOfLinksIsRefusedAsOne) {
  for (const Writer& w : kWriters) {
    const std::string a = std::string("a") + w.extension, b = std::string("b") + w.extension;
    fs::create_symlink(b, dir / a);
    fs::create_symlink(a, dir / b);
    const auto said = w.save(dir / a);
    ASSERT_TRUE(said.has_value()) << w.name;
    EXPECT_NE(said->find(a), std::string::npos) << *said;
    EXPECT_NE(said->find("is a loop of links"), std::string::npos) << *said;
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{a, b})) << w.name;
    fs::remove(dir / a);
    fs::remove(dir / b);
  }
}

TEST_F(WholeSaves, InAStickyFolderAnyoneMayWriteOnlyATrustedLinkIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can place a link as another user";
  const fs::path shared = dir / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(01777));
  const struct {
    const char* label;
    uid_t linkOwner;
    uid_t folderOwner;
    bool followed;
  } cases[] = {
      {"another user's link", qelm::platform::testing::kUnprivilegedUser, 0, false},
      {"the process's own link", 0, 0, true},
      {"the folder owner's link", qelm::platform::testing::kUnprivilegedUser,
       qelm::platform::testing::kUnprivilegedUser, true},
  };
  for (const Writer& w : kWriters) {
    for (const auto& c : cases) {
      const fs::path secret = dir / (std::string("secret") + w.extension);
      const fs::path link = shared / (std::string("report") + w.extension);
      writeFile(secret, "root only");
      fs::permissions(secret, fs::perms(0600));
      fs::create_symlink(secret, link);
      ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
      ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
      const auto said = w.save(link);
      if (c.followed) {
        EXPECT_EQ(said, std::nullopt) << w.name << ", " << c.label;
        EXPECT_NE(contentOf(secret), "root only") << w.name << ", " << c.label;
      } else {
        ASSERT_TRUE(said.has_value()) << w.name << ", " << c.label;
        EXPECT_NE(said->find(link.filename().string()), std::string::npos) << *said;
        EXPECT_NE(said->find("a link another user placed in a folder anyone may write"), std::string::npos) << *said;
        EXPECT_EQ(contentOf(secret), "root only") << w.name << ", " << c.label;
      }
      EXPECT_TRUE(fs::is_symlink(link)) << w.name << ", " << c.label;
      EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all, fs::perms(0600)) << w.name << ", " << c.label;
      EXPECT_EQ(namesIn(shared), std::set<std::string>{link.filename().string()}) << w.name << ", " << c.label;
      fs::remove(link);
      fs::remove(secret);
    }
  }
}

TEST(WholeCharacters, ACutEndsWhereACharacterEnds) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\xBE";  // a, e acute, euro, a rice ear
  const struct {
    std::size_t most, kept;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {50, 10}};
  for (const auto& c : cases) EXPECT_EQ(wholeCharactersWithin(text, c.most), c.kept) << c.most;
}

}  // namespace
