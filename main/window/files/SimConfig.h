#pragma once
// The simulation configuration file (".sim"): the texts of the main window's
// inputs, one value per line, lines ended by CR LF. A file is read as a
// stream of values, each made as its line is read, and checked before any
// field changes, so a short or damaged file changes nothing; a value keeps
// its commas and blanks inside (one line, one value), and one with blanks
// at either end or double quotes around it is written in double quotes,
// which the reader drops. A value holding a line feed
// makes a file whose values in double quotes may span lines, a doubled quote
// in one standing for one: its line 3 says so after the soil switch, and
// every other file is laid out as files always were. A mark of UTF-8 that
// an editor put at the start of a file is skipped, lines ended by CR alone
// read as lines, and UTF-16 text is refused by name.
// Numbers are written with the decimal point whatever the user's region, and
// a number written with a point shows in the user's format once opened, so a
// file opens the same everywhere.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/FileDialog.h"

namespace qelm::window {

class frmMain;

// The values the window's inputs make, in file order: what the file gives
// back (it writes some of them in double quotes).
std::vector<std::string> SimConfigLines(const frmMain& form);

// Puts the lines of a file of one value a line into the window's fields and
// grids. Returns the problem (naming the line) instead, changing nothing,
// when the lines do not make a configuration.
std::optional<std::string> ApplySimConfigLines(frmMain& form, const std::vector<std::string>& lines);

// What reading a configuration file took, for tests of its cost: the file
// is read in blocks, once from its start, and only as far as its values go
// (a file whose values may span lines to its end, where it may be damaged).
struct SimConfigReading {
  std::size_t blockBytes = std::size_t{1} << 16;  // read from the file at once
  std::size_t bytesRead = 0;                      // of the file
  std::size_t mostTextHeld = 0;                   // bytes of one line or value held at once
};

// Writes / reads a configuration file; the problem when it cannot be done.
// A soil table with an empty thickness above a layer, or a date holding a
// line break, is not written (no file is created or replaced): the problem
// names it. The file is written beside its name and renamed over it when
// complete.
std::optional<std::string> WriteSimConfigFile(const frmMain& form, const std::filesystem::path& path);
std::optional<std::string> ReadSimConfigFile(frmMain& form, const std::filesystem::path& path,
                                             SimConfigReading* counted = nullptr);

// The save and open commands, through the window's file dialog. The open
// command says whether a configuration was opened.
void SaveSimConfig(frmMain& form, platform::FileDialog& dialog);
bool OpenSimFile(frmMain& form, platform::FileDialog& dialog);

// Opens a known configuration file as the open command does after its dialog:
// any problem is shown and changes nothing; a weather table whose titles are
// not those of the weather grid is opened only when the user agrees. True
// when the file was opened.
bool OpenSimConfigFile(frmMain& form, const std::filesystem::path& path);

// Table counts in the file: rows before the first row (of the first
// `limit`) whose first cell is empty.
inline constexpr int kMaxWaterRows = 50;
inline constexpr int kMaxSoilLayers = 15;

}  // namespace qelm::window
