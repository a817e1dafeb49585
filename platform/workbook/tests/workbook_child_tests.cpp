// The child process that legacy workbooks are read in, and the framed reply
// it sends back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/workbook/ChildProcess.h"
#include "platform/workbook/Readers.h"
#include "platform/workbook/XlsReply.h"
#include "platform/workbook/tests/WorkbookTesting.h"

namespace wb = qelm::platform::workbook;
namespace detail = wb::detail;

namespace {

using namespace std::chrono_literals;

// Work that ends by itself gets time to spare on a busy machine (a
// sanitizer's report of a crash takes seconds); only a hang meets the short
// limit.
constexpr auto kAmpleTime = 120s, kHangTime = 2s;

// Spins on the processor without end.
void spin() {
  volatile unsigned long k = 0;
  for (;;) k = k + 1;
}

const char* outcomeName(detail::ChildOutcome outcome) {
  switch (outcome) {
    case detail::ChildOutcome::Finished:
      return "Finished";
    case detail::ChildOutcome::Failed:
      return "Failed";
    case detail::ChildOutcome::TimedOut:
      return "TimedOut";
    case detail::ChildOutcome::TooSlow:
      return "TooSlow";
    case detail::ChildOutcome::TooLarge:
      return "TooLarge";
    case detail::ChildOutcome::OutOfMemory:
      return "OutOfMemory";
  }
  return "?";
}

TEST(ChildProcess, AFinishedChildHandsItsWholeReplyBack) {
  const std::string reply(100'000, 'x');
  const auto result = detail::runInChild([&](int fd) { detail::writeAll(fd, reply); }, {kAmpleTime, reply.size()});
  EXPECT_STREQ(outcomeName(result.outcome), "Finished");
  EXPECT_EQ(result.reply, reply);
}

// An exception out of a noexcept function goes to std::terminate.
template <class F>
void throughNoexcept(const F& f) noexcept {
  f();
}

// Each way a child can go wrong ends it alone, as the outcome says; the test
// program goes on.
TEST(ChildProcess, EveryFaultOfTheChildEndsOnlyTheChild) {
  const struct {
    const char* what;
    void (*work)(int fd);
    detail::ChildLimits limits;
    detail::ChildOutcome outcome;
  } cases[] = {
      {"throws", [](int) { throw std::runtime_error("refused"); }, {kAmpleTime, 1024}, detail::ChildOutcome::Failed},
      {"terminates",
       [](int) { throughNoexcept([] { throw std::runtime_error("refused"); }); },
       {kAmpleTime, 1024},
       detail::ChildOutcome::Failed},
      {"exits with an error", [](int) { std::_Exit(3); }, {kAmpleTime, 1024}, detail::ChildOutcome::Failed},
      {"aborts",
       [](int fd) { detail::writeAll(fd, "part"), std::abort(); },
       {kAmpleTime, 1024},
       detail::ChildOutcome::Failed},
      {"is killed by a signal", [](int) { std::raise(SIGSEGV); }, {kAmpleTime, 1024}, detail::ChildOutcome::Failed},
      {"hangs",
       [](int) { std::this_thread::sleep_for(60s); },
       {kAmpleTime, 1024, 0, kHangTime},
       detail::ChildOutcome::TimedOut},
      {"hangs after closing its reply",
       [](int fd) { ::close(fd), std::this_thread::sleep_for(60s); },
       {kAmpleTime, 1024, 0, kHangTime},
       detail::ChildOutcome::TimedOut},
      {"writes without end",
       [](int fd) {
         while (detail::writeAll(fd, std::string(4096, 'x'))) {
         }
       },
       {kAmpleTime, 1024},
       detail::ChildOutcome::TooLarge},
  };
  for (const auto& c : cases) {
    const auto result = detail::runInChild(c.work, c.limits);
    EXPECT_STREQ(outcomeName(result.outcome), outcomeName(c.outcome)) << c.what;
    EXPECT_TRUE(result.reply.empty()) << c.what;
  }
}

// Takes `bytes` of address space in pieces, untouched, so that a child
// without a ceiling takes no memory for it.
void takeAddressSpace(std::size_t bytes) {
  constexpr std::size_t kPiece = std::size_t{64} << 20;
  static std::vector<std::unique_ptr<char[]>> taken;
  for (std::size_t k = 0; k < bytes / kPiece; ++k) taken.push_back(std::make_unique_for_overwrite<char[]>(kPiece));
}

// A child whose work runs out of memory ends as out of memory, whether its
// std::bad_alloc leaves the work or ends the program.
TEST(ChildProcess, AChildThatRunsOutOfMemoryEndsAsOutOfMemory) {
  const struct {
    const char* what;
    void (*work)(int fd);
  } cases[] = {
      {"throws std::bad_alloc", [](int) { throw std::bad_alloc(); }},
      {"terminates on std::bad_alloc", [](int) { throughNoexcept([] { throw std::bad_alloc(); }); }},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(outcomeName(detail::runInChild(c.work, {kAmpleTime, 1024}).outcome), "OutOfMemory") << c.what;
}

// A child that takes more address space than its ceiling allows runs out of
// memory. The address sanitizer reserves terabytes of address space for its
// shadow, so its builds set no ceiling: there the same child takes what it
// asks for and finishes.
TEST(ChildProcess, AChildPastItsAddressSpaceCeilingEndsAsOutOfMemory) {
  constexpr std::size_t kCeiling = std::size_t{256} << 20;
  const auto past = detail::kAddressSanitizer ? detail::ChildOutcome::Finished : detail::ChildOutcome::OutOfMemory;
  const struct {
    const char* what;
    void (*work)(int fd);
    std::size_t extraAddressSpace;
    detail::ChildOutcome outcome;
  } cases[] = {
      {"takes past its ceiling", [](int fd) { takeAddressSpace(kCeiling * 2), detail::writeAll(fd, "done"); }, kCeiling,
       past},
      {"takes past it through a noexcept function",
       [](int fd) { throughNoexcept([] { takeAddressSpace(kCeiling * 2); }), detail::writeAll(fd, "done"); }, kCeiling,
       past},
      {"stays below its ceiling", [](int fd) { takeAddressSpace(kCeiling / 2), detail::writeAll(fd, "done"); },
       kCeiling, detail::ChildOutcome::Finished},
      {"has no ceiling", [](int fd) { takeAddressSpace(kCeiling * 2), detail::writeAll(fd, "done"); }, 0,
       detail::ChildOutcome::Finished},
  };
  for (const auto& c : cases) {
    const auto result = detail::runInChild(c.work, {kAmpleTime, 1024, c.extraAddressSpace});
    EXPECT_STREQ(outcomeName(result.outcome), outcomeName(c.outcome)) << c.what;
  }
}

// What the reader tells of each way its child ends: only a crash or a
// malformed reply is a damaged file.
TEST(XlsReply, AChildThatHangsOrRunsOutOfMemoryIsNoDamagedFile) {
  const wb::WorkbookError damaged("The file \"a.xls\" is damaged.");
  const struct {
    const char* what;
    std::function<detail::XlsReply()> read;
    std::optional<detail::ChildLimits> limits;
    bool needsCeiling;  // the reader's own ceiling, which builds with the address sanitizer do not set
    std::string refusal;
  } cases[] = {
      {"hangs", [] { return std::this_thread::sleep_for(60s), detail::XlsReply{}; },
       detail::ChildLimits{kAmpleTime, 1024, 0, 3s}, false,
       "The file \"a.xls\" took more than 3 seconds to read, more than a workbook of these data."},
      {"spins", [] { return spin(), detail::XlsReply{}; }, detail::ChildLimits{2s, 1024, 0, kAmpleTime}, false,
       "The file \"a.xls\" took more than 2 seconds to read, more than a workbook of these data."},
      {"crashes", [] { return std::raise(SIGSEGV), detail::XlsReply{}; }, std::nullopt, false, damaged.what()},
      {"answers malformed",
       [] {
         detail::XlsReply reply;
         reply.sheets = {{"Crop", {}}};
         reply.formulas.cells = {{0, 0, 0, 7, 0, 0, false}};  // of a text not sent
         return reply;
       },
       std::nullopt, false, damaged.what()},
      {"answers too much",
       [] {
         return detail::XlsReply{{{std::string(100, 'x'), {}}}, {}, {}, {}};
       },
       detail::ChildLimits{kAmpleTime, 64}, false, "The file \"a.xls\" is too large to import."},
      {"runs out of memory", []() -> detail::XlsReply { throw std::bad_alloc(); }, std::nullopt, false,
       "The file \"a.xls\" is too large to read in the memory available."},
      {"takes past the reader's ceiling of 4 GiB",
       [] {
         takeAddressSpace(std::size_t{5} << 30);
         return detail::XlsReply{};
       },
       std::nullopt, true, "The file \"a.xls\" is too large to read in the memory available."},
  };
  for (const auto& c : cases) {
    // No ceiling in that build: AChildPastItsAddressSpaceCeilingEndsAsOutOfMemory tells.
    if (c.needsCeiling && detail::kAddressSanitizer) continue;
    EXPECT_EQ(wb::testing::refusalFrom([&] { detail::readInChild("a.xls", c.read, damaged, c.limits); }), c.refusal)
        << c.what;
  }
}

wb::Cell N(double v) { return wb::Cell::fromNumber(v); }
wb::Cell T(const char* s) { return wb::Cell::fromText(s); }

detail::XlsReply sampleReply() {
  detail::XlsReply reply;
  reply.sheets = {{"Crop", {{T("DOY"), T("Rain, mm")}, {}, {N(121), wb::Cell{}, N(-0.25)}}},
                  {"Empty", {}},
                  {"Text", {{wb::Cell{}, T(std::string("nul\0inside", 10).c_str()), wb::Cell::fromError("#N/A")}}}};
  reply.formulas.texts = {"A1*2", "SUM(A1:A3)"};
  reply.formulas.cells = {{0, 3, 0, 1, 3, 0, false}, {2, 1, 0, 0, 1, 0, true}};
  reply.formulas.emptyTexts = {{0, 2, 5, 1048575}, {2, 16383, 0, 0}};
  return reply;
}

TEST(XlsReply, SheetsAndRefusalsComeBackAsSent) {
  detail::XlsReply opening;
  opening.openingError = "The file \"a.xls\" holds no sheet.";
  detail::XlsReply partial = sampleReply();
  partial.sheetError = "The file \"a.xls\" is damaged: a sheet cannot be read.";
  for (const auto& sent : {sampleReply(), opening, partial}) {
    const auto received = detail::decodeXlsReply("a.xls", detail::encodeXlsReply(sent));
    EXPECT_EQ(received.sheets, sent.sheets);
    EXPECT_EQ(received.formulas, sent.formulas);
    EXPECT_EQ(received.openingError, sent.openingError);
    EXPECT_EQ(received.sheetError, sent.sheetError);
  }
}

// Formulas and empty texts come back with their sheet, in their order
// within it, however the reply lists them.
TEST(XlsReply, FormulasAndEmptyTextsComeBackBySheet) {
  detail::XlsReply sent;
  sent.sheets = {{"A", {}}, {"B", {}}, {"C", {}}};
  sent.formulas.texts = {"1", "2"};
  sent.formulas.cells = {
      {2, 0, 0, 0, 0, 0, false}, {0, 1, 0, 1, 1, 0, false}, {2, 5, 1, 1, 5, 1, true}, {0, 3, 0, 0, 3, 0, false}};
  sent.formulas.emptyTexts = {{1, 0, 0, 9}, {0, 4, 2, 2}, {1, 0, 20, 29}, {2, 7, 0, 0}};
  const auto received = detail::decodeXlsReply("a.xls", detail::encodeXlsReply(sent));
  EXPECT_EQ(
      received.formulas.cells,
      (std::vector<detail::FormulaCell>{
          {0, 1, 0, 1, 1, 0, false}, {0, 3, 0, 0, 3, 0, false}, {2, 0, 0, 0, 0, 0, false}, {2, 5, 1, 1, 5, 1, true}}));
  EXPECT_EQ(received.formulas.emptyTexts,
            (std::vector<detail::EmptyTexts>{{0, 4, 2, 2}, {1, 0, 0, 9}, {1, 0, 20, 29}, {2, 7, 0, 0}}));
}

// A reply of many sheets beside millions of empty texts is written in one
// pass over them, not one per sheet.
TEST(XlsReply, ManySheetsBesideManyEmptyTextsComeBackAsSent) {
  constexpr std::uint32_t kSheets = 16'000, kRunsPerSheet = 249;  // 3,984,000 runs
  detail::XlsReply sent;
  sent.formulas.texts = {"A1*2"};
  sent.sheets.reserve(kSheets);
  sent.formulas.emptyTexts.reserve(std::size_t{kSheets} * kRunsPerSheet);
  for (std::uint32_t s = 0; s < kSheets; ++s) {
    sent.sheets.push_back({"Sheet" + std::to_string(s), {{N(s)}}});
    sent.formulas.cells.push_back({s, 0, 1, 0, 0, 1, false});
    for (std::uint32_t k = 0; k < kRunsPerSheet; ++k) sent.formulas.emptyTexts.push_back({s, k, 2, 2 + s % 7});
  }
  const auto received = detail::decodeXlsReply("a.ods", detail::encodeXlsReply(sent));
  EXPECT_EQ(received.sheets, sent.sheets);
  EXPECT_EQ(received.formulas, sent.formulas);
}

// A child that dies while writing leaves a reply cut anywhere.
TEST(XlsReply, AReplyCutAnywhereIsRefused) {
  const std::string whole = detail::encodeXlsReply(sampleReply());
  for (std::size_t length = 0; length < whole.size(); ++length)
    EXPECT_THROW(detail::decodeXlsReply("a.xls", whole.substr(0, length)), std::runtime_error) << "cut at " << length;
  EXPECT_THROW(detail::decodeXlsReply("a.xls", whole + "Z"), std::runtime_error);
}

// A place the reply sends again holds one cell and counts once: a cell sent
// one time more than the workbook's cells reads as the one cell.
TEST(XlsReply, ACellSentAgainCountsOnce) {
  detail::XlsReply reply;
  reply.sheets = {{"Again", {}}};
  reply.sheets[0].setCell(3, 2, wb::Cell::fromNumber(7));
  const std::string bytes = detail::encodeXlsReply(reply);
  const std::size_t cellAt = bytes.find('C', 5 + reply.sheets[0].name.size());
  const std::size_t cellBytes = bytes.size() - 5 - cellAt;  // up to the end record
  std::string again = bytes.substr(0, cellAt);
  again.reserve(cellAt + (detail::kMaxCells + 1) * cellBytes + 5);
  for (std::size_t k = 0; k <= detail::kMaxCells; ++k) again.append(bytes, cellAt, cellBytes);
  again += bytes.substr(bytes.size() - 5);
  detail::XlsReply received;
  ASSERT_EQ(wb::testing::refusalFrom([&] { received = detail::decodeXlsReply("a.xls", again); }), "read");
  ASSERT_EQ(received.sheets.size(), 1u);
  EXPECT_EQ(received.sheets[0].cellCount(), 1u);
  EXPECT_EQ(received.sheets[0].cell(3, 2), wb::Cell::fromNumber(7));
}

// The child runs foreign code on a damaged file: a cell far out in its reply
// is refused before the sheet grows to it.
TEST(XlsReply, ACellTooFarOutIsRefusedBeforeTheSheetGrows) {
  detail::XlsReply reply;
  reply.sheets = {{"Far", {}}};
  std::string bytes = detail::encodeXlsReply(reply);
  std::string cell = "C";
  const std::uint32_t payload[] = {9, 4'000'000'000u, 0};
  const auto* raw = reinterpret_cast<const char*>(payload);
  cell.append(raw, 4);                   // length
  cell.append(raw + 4, 4);               // row
  cell.append(raw + 8, 4);               // column
  cell += '\0';                          // no number, empty text
  bytes.insert(bytes.size() - 5, cell);  // before the end record
  try {
    detail::decodeXlsReply("a.xls", bytes);
    FAIL() << "a cell at row 4,000,000,001 was taken";
  } catch (const wb::WorkbookError& e) {
    EXPECT_STREQ(e.what(),
                 "The sheet \"Far\" of the file \"a.xls\" is too large to import: it has more than 1048576 rows.");
  }
}

// A reply of more formula texts, or more bytes of them, than the child may
// send is refused before they are held.
TEST(XlsReply, MoreFormulaTextsThanAWorkbookHoldsAreRefused) {
  detail::XlsReply reply;
  reply.sheets = {{"Texts", {}}};
  const std::string sound = detail::encodeXlsReply(reply);
  const auto withTexts = [&](std::size_t count, std::uint32_t length) {
    std::string record = "T";
    record.append(reinterpret_cast<const char*>(&length), 4);
    record.append(length, 'x');
    std::string bytes = sound.substr(0, sound.size() - 5);
    bytes.reserve(sound.size() + count * record.size());
    for (std::size_t k = 0; k < count; ++k) bytes += record;
    return bytes + sound.substr(sound.size() - 5);  // the end record
  };
  EXPECT_EQ(detail::decodeXlsReply("a.ods", withTexts(3, 2)).formulas.texts.size(), 3u);
  EXPECT_THROW(detail::decodeXlsReply("a.ods", withTexts(detail::kMaxCells + 1, 0)), std::runtime_error);
  const auto megabyte = std::uint32_t{1} << 20;
  EXPECT_THROW(detail::decodeXlsReply("a.ods", withTexts(detail::kMaxTextBytes / megabyte + 1, megabyte)),
               std::runtime_error);
}

// Empty texts beside the sheet's cells are taken only within the largest
// sheet, and only after a sheet.
TEST(XlsReply, EmptyTextsOutsideTheSheetAreRefused) {
  const std::uint32_t runs[][3] = {{16384, 0, 0}, {0, 5, 4}, {0, 0, 1048576}};
  for (const auto& run : runs) {
    detail::XlsReply reply;
    reply.sheets = {{"Far", {}}};
    std::string bytes = detail::encodeXlsReply(reply);
    std::string record = "X";
    const std::uint32_t length = sizeof run;
    record.append(reinterpret_cast<const char*>(&length), 4);
    record.append(reinterpret_cast<const char*>(run), sizeof run);
    bytes.insert(bytes.size() - 5, record);
    EXPECT_THROW(detail::decodeXlsReply("a.xls", bytes), std::runtime_error) << run[0] << "," << run[1];
    EXPECT_THROW(detail::decodeXlsReply("a.xls", record + bytes), std::runtime_error);  // before any sheet
  }
}

// Formula cells come back in the runs they were sent in (a formula repeated
// along a row is one record); a run past the sheet's last column, and runs
// of more cells than a workbook may hand over, are refused before a cell of
// them is made.
TEST(XlsReply, RunsOfFormulaCellsComeBackAsSentWithinTheBounds) {
  const auto runsOf = [](std::uint32_t rows, std::uint32_t count) {
    detail::XlsReply reply;
    reply.sheets = {{"Runs", {}}};
    reply.formulas.texts = {"A1+1", "1"};
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint32_t originRow = r % 3 == 0 ? 0 : r, originColumn = r % 3 == 2 ? 1 : 2;
      detail::FormulaCell run{0, r, 1, r % 2, originRow, originColumn, r % 5 == 4};
      run.count = count;
      run.originMoves = r % 2;
      if (r % 4 == 3 && rows < 100) {  // each cell its own text, by turns
        run.textsVary = 1;
        run.text = static_cast<std::uint32_t>(reply.formulas.cellTexts.size());
        for (std::uint32_t c = 0; c < count; ++c) reply.formulas.cellTexts.push_back(c % 2);
      }
      reply.formulas.cells.push_back(run);
    }
    return reply;
  };
  const detail::XlsReply sent = runsOf(10, 16383);
  EXPECT_EQ(detail::decodeXlsReply("a.ods", detail::encodeXlsReply(sent)).formulas, sent.formulas);
  detail::XlsReply unsent = sent;
  unsent.formulas.cellTexts.back() = 2;  // of a text not sent
  EXPECT_THROW(detail::decodeXlsReply("a.ods", detail::encodeXlsReply(unsent)), std::runtime_error);

  const std::string pastTheLastColumn =
      wb::testing::refusalFrom([&] { detail::decodeXlsReply("a.ods", detail::encodeXlsReply(runsOf(1, 16384))); });
  EXPECT_EQ(pastTheLastColumn,
            "The sheet \"Runs\" of the file \"a.ods\" is too large to import: it has more than 16384 columns.");
  const auto rows = static_cast<std::uint32_t>(detail::kMaxCells / 16383 + 1);
  EXPECT_THROW(detail::decodeXlsReply("a.ods", detail::encodeXlsReply(runsOf(rows, 16383))), std::runtime_error);
  EXPECT_NO_THROW(detail::decodeXlsReply("a.ods", detail::encodeXlsReply(runsOf(rows - 1, 16383))));
}

}  // namespace
