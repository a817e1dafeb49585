#pragma once
// The crop parameter workbook: one parameter a row (value, long name, code,
// unit), the crop description in row 1, column 6. Save, open and new
// commands of the crop tab.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/grid/Grid.h"

namespace qelm::window {

class frmMain;

// Fills the hidden grid sprCropNotVisible from the crop fields (blanked
// first). The problem, naming the field, when a numeric field is not a
// number; the grid is then left blank. The two sterility inputs, disabled
// while the module is off, are then written as the text they hold.
std::optional<std::string> FillCropGrid(frmMain& form);

// Copies a crop sheet (as imported into a grid) into the crop fields. The
// problem, naming the row, when a choice row holds a text that is not a
// usable number (an empty method or duration cell leaves its combo as it
// was); then no field changes.
std::optional<std::string> ApplyCropGrid(frmMain& form, const platform::Grid& sheet);

// The code column 3 of a crop sheet holds, row by row (rows without a code
// left out), as the save command writes it.
std::vector<std::pair<int, std::string>> CropRowCodes();

void SaveCrop(frmMain& form);  // the Click of mnuSaveCrop
// The Click of mnuOpenCrop. A workbook whose sheet holds nothing changes no
// field and is named in a message saying so.
void OpenCrop(frmMain& form);
void NewCrop(frmMain& form);  // the Click of mnuNewCrop

}  // namespace qelm::window
