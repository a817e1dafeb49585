// Chart pictures reach their files whole or not at all: a name of no picture
// format is refused before anything is drawn or opened, and a picture that
// could not be drawn or written leaves the file it names as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/chart/ChartPicture.h"
#include "platform/testing/FileBytes.h"
#include "platform/testing/Unprivileged.h"

using namespace qelm::platform;
namespace fs = std::filesystem;
using qelm::platform::testing::contentOf;
using qelm::platform::testing::writeFile;

namespace {

std::size_t entriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A folder of /tmp the unprivileged user can reach (see Unprivileged.h).
class ChartPictureFiles : public ::testing::Test {
 protected:
  qelm::platform::testing::ReachableFolder folder{"qelm-chart-picture"};
  const fs::path dir = folder.path();
};

TEST(ChartPicture, TheFormatIsTheNamesEnd) {
  const struct {
    const char* name;
    std::optional<PictureFormat> format;
  } cases[] = {
      {"main.png", PictureFormat::Png},  {"MAIN.PNG", PictureFormat::Png}, {"out/chart.svg", PictureFormat::Svg},
      {"chart.Svg", PictureFormat::Svg}, {"notes.txt", std::nullopt},      {"chart.pdf", std::nullopt},
      {"chart", std::nullopt},           {"main.png.bak", std::nullopt},   {"season.sim", std::nullopt},
      {"r.xlsx", std::nullopt},          {"folder.png/", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pictureFormatOf(c.name), c.format) << c.name;
    EXPECT_EQ(pictureNameProblem(c.name).empty(), c.format.has_value()) << c.name;
  }
  EXPECT_EQ(pictureNameProblem("notes.txt"),
            "The name notes.txt ends in neither .png nor .svg, the formats a chart picture is written in.");
}

TEST_F(ChartPictureFiles, ARefusedOrFailedPictureLeavesTheFileAsItWas) {
  const std::string kept = std::string("the user's own\r\n") + '\0' + "bytes";
  int drawn = 0;
  const PictureDrawing drawing = [&](PictureFormat) -> std::optional<std::string> {
    ++drawn;
    return std::string("picture");
  };
  const PictureDrawing failing = [&](PictureFormat) -> std::optional<std::string> {
    ++drawn;
    return std::nullopt;
  };
  const struct {
    const char* name;
    bool drawnFirst;  // refused names are refused before drawing
    const PictureDrawing& draw;
  } cases[] = {
      {"notes.txt", false, drawing},  {"chart.pdf", false, drawing}, {"chart", false, drawing},
      {"season.sim", false, drawing}, {"r.xlsx", false, drawing},    {"main.png", true, failing},
      {"main.svg", true, failing},
  };
  for (const auto& c : cases) {
    const fs::path file = dir / c.name;
    writeFile(file, kept);
    drawn = 0;
    const auto problem = writeChartPicture(file, c.draw);
    ASSERT_TRUE(problem) << c.name;
    EXPECT_NE(problem->find(file.string()), std::string::npos) << *problem;
    EXPECT_EQ(drawn, c.drawnFirst ? 1 : 0) << c.name;
    EXPECT_EQ(contentOf(file), kept) << c.name;
    EXPECT_EQ(entriesIn(dir), 1u) << c.name;  // nothing left beside it
    fs::remove(file);
  }
}

TEST_F(ChartPictureFiles, APictureThatCannotBeWrittenLeavesTheFileAsItWas) {
  // A drawn picture that cannot take its file's place: the folder is closed
  // to the writer.
  writeFile(dir / "main.png", "the user's own");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  qelm::platform::testing::HandOver(dir);
  EXPECT_TRUE(qelm::platform::testing::RunWithoutPrivileges([&] {
    const auto problem = writeChartPicture(dir / "main.png", [](PictureFormat) { return std::string("picture"); });
    return problem == "The file " + (dir / "main.png").string() + " cannot be created." &&
           contentOf(dir / "main.png") == "the user's own" && entriesIn(dir) == 1;
  }));
}

TEST_F(ChartPictureFiles, AWholePictureReplacesTheFile) {
  writeFile(dir / "main.svg", "an older picture, longer than the new one");
  std::optional<PictureFormat> asked;
  const auto problem = writeChartPicture(dir / "main.svg", [&](PictureFormat format) {
    asked = format;
    return std::string("<svg/>");
  });
  EXPECT_EQ(problem, std::nullopt);
  EXPECT_EQ(asked, PictureFormat::Svg);
  EXPECT_EQ(contentOf(dir / "main.svg"), "<svg/>");
  EXPECT_EQ(entriesIn(dir), 1u);
}

}  // namespace
