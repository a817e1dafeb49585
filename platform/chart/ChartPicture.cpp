/*
 * Chooses a chart picture's format from the ending of its file name (.png or .svg, in any case)
 * and writes the bytes a caller-supplied drawing produces for that format, replacing any earlier
 * file. Each step returns either nothing or a message for the user, and the name is checked before
 * anything is drawn.
 */
#include "platform/chart/ChartPicture.h"

#include <algorithm>
#include <cctype>

#include "platform/textfile/SequentialFile.h"

namespace qelm::platform {

namespace {

bool endsWithNoCase(const std::string& text, std::string_view end) {
  // Only the file name's character is lowered, so `end` must be given in lower case; "CHART.PNG"
  // then matches ".png".
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::optional<PictureFormat> pictureFormatOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (endsWithNoCase(name, ".png")) return PictureFormat::Png;
  if (endsWithNoCase(name, ".svg")) return PictureFormat::Svg;
  return std::nullopt;
}

std::string pictureNameProblem(const std::filesystem::path& file) {
  if (pictureFormatOf(file)) return {};
  return "The name " + file.string() + " ends in neither .png nor .svg, the formats a chart picture is written in.";
}

std::optional<std::string> writeChartPicture(const std::filesystem::path& file, const PictureDrawing& draw) {
  const auto format = pictureFormatOf(file);
  // A bad name is reported before draw is called, so nothing is drawn for it.
  if (!format) return pictureNameProblem(file);
  const auto bytes = draw(*format);
  if (!bytes) return "The chart could not be drawn for " + file.string() + ".";
  // The writer's own result, nullopt or its message, is passed on unchanged.
  return writeBytesReplacing(file, *bytes);
}

}  // namespace qelm::platform
