// The child process that legacy workbooks are read in, and the framed reply
// it sends back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/workbook/ChildProcess.h"
#include "platform/workbook/XlsReply.h"

namespace wb = qelm::platform::workbook;
namespace detail = wb::detail;

namespace {

using namespace std::chrono_literals;

constexpr detail::ChildLimits kLimits{2s, 1024};

const char* outcomeName(detail::ChildOutcome outcome) {
  switch (outcome) {
    case detail::ChildOutcome::Finished:
      return "Finished";
    case detail::ChildOutcome::Failed:
      return "Failed";
    case detail::ChildOutcome::TimedOut:
      return "TimedOut";
    case detail::ChildOutcome::TooLarge:
      return "TooLarge";
  }
  return "?";
}

TEST(ChildProcess, AFinishedChildHandsItsWholeReplyBack) {
  const std::string reply(100'000, 'x');
  const auto result = detail::runInChild([&](int fd) { detail::writeAll(fd, reply); }, {2s, reply.size()});
  EXPECT_STREQ(outcomeName(result.outcome), "Finished");
  EXPECT_EQ(result.reply, reply);
}

// Each way a child can go wrong ends it alone, as the outcome says; the test
// program goes on.
TEST(ChildProcess, EveryFaultOfTheChildEndsOnlyTheChild) {
  const struct {
    const char* what;
    void (*work)(int fd);
    detail::ChildOutcome outcome;
  } cases[] = {
      {"throws", [](int) { throw std::runtime_error("refused"); }, detail::ChildOutcome::Failed},
      {"exits with an error", [](int) { std::_Exit(3); }, detail::ChildOutcome::Failed},
      {"aborts", [](int fd) { detail::writeAll(fd, "part"), std::abort(); }, detail::ChildOutcome::Failed},
      {"is killed by a signal", [](int) { std::raise(SIGSEGV); }, detail::ChildOutcome::Failed},
      {"hangs", [](int) { std::this_thread::sleep_for(60s); }, detail::ChildOutcome::TimedOut},
      {"hangs after closing its reply", [](int fd) { ::close(fd), std::this_thread::sleep_for(60s); },
       detail::ChildOutcome::TimedOut},
      {"writes without end",
       [](int fd) {
         while (detail::writeAll(fd, std::string(4096, 'x'))) {
         }
       },
       detail::ChildOutcome::TooLarge},
  };
  for (const auto& c : cases) {
    const auto result = detail::runInChild(c.work, kLimits);
    EXPECT_STREQ(outcomeName(result.outcome), outcomeName(c.outcome)) << c.what;
    EXPECT_TRUE(result.reply.empty()) << c.what;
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

// A child that dies while writing leaves a reply cut anywhere.
TEST(XlsReply, AReplyCutAnywhereIsRefused) {
  const std::string whole = detail::encodeXlsReply(sampleReply());
  for (std::size_t length = 0; length < whole.size(); ++length)
    EXPECT_THROW(detail::decodeXlsReply("a.xls", whole.substr(0, length)), std::runtime_error) << "cut at " << length;
  EXPECT_THROW(detail::decodeXlsReply("a.xls", whole + "Z"), std::runtime_error);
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

}  // namespace
