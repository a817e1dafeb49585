#pragma once
// Parameter combinations: the crop values of the Crop tab saved with each
// row of the fitting grid, one file per combination named by its number and
// ".crp" in the working folder's "Combination of crop paramters" folder, so
// a row's combination can be brought back and run again.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qelm::window {
class frmMain;
}

namespace qelm::calibration {

inline constexpr int kCombinationLines = 26;

std::filesystem::path CombinationFolder();
std::filesystem::path CombinationFile(int number);

// The 26 lines of the current Crop tab, in file order: the texts as they
// stand, the sterility check box as a blank, its digit and a blank.
std::vector<std::string> CombinationLines(const window::frmMain& form);

// Writes combination `number` (the folder is created when missing): each
// text as the reader gives it back, in double quotes where it holds a line
// break, a comma or blanks at its ends. The problem when it could not be
// written: a text that cannot be kept so (one that holds a double quote as
// well) is named, and no file is written or replaced.
std::optional<std::string> SaveParameterCombination(const window::frmMain& form, int number);

// Puts the values of combination `number` back into the Crop tab, one line
// per value (a value in double quotes may span lines; files written before
// values were quoted read as they did). A missing or unreadable file, one
// without 26 values, or one whose values a run would not read as numbers
// changes nothing and returns the problem.
std::optional<std::string> LoadParameterCombination(window::frmMain& form, int number);

// The 26 lines (as CombinationLines gives them) into the Crop tab, the
// sterility check box set to `sterility`.
void SetCombinationLines(window::frmMain& form, const std::vector<std::string>& lines, int sterility);

}  // namespace qelm::calibration
