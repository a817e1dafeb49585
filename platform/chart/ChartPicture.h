#pragma once
// Chart pictures as files: the formats a chart is written in, known by the
// end of the file's name, and the one road by which a picture reaches its
// file. The drawing itself belongs to the front end that shows the chart.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qelm::platform {

enum class PictureFormat { Png, Svg };

// The format a name asks for by its ending (".png" or ".svg", in any case);
// none for any other name.
std::optional<PictureFormat> pictureFormatOf(const std::filesystem::path& file);

// Why no chart picture is written under this name, naming it and the
// formats written; empty when one is.
std::string pictureNameProblem(const std::filesystem::path& file);

// The picture's bytes in the format asked for; none when it could not be
// drawn.
using PictureDrawing = std::function<std::optional<std::string>(PictureFormat)>;

// Writes a chart picture. A name of no known format is refused before
// anything is drawn or any file opened; the picture is drawn whole, then
// written beside the file and renamed over it, so a refused or failed write
// leaves the file as it was. The problem, naming the file, or none.
std::optional<std::string> writeChartPicture(const std::filesystem::path& file, const PictureDrawing& draw);

}  // namespace qelm::platform
