#pragma once
// The main window's tabs by number and its toolbar keys.

namespace qelm::window {

// Tabs of SSTab1 by number.
enum MainTab : int { kTabControl = 0, kTabCrop, kTabManagement, kTabWeather, kTabSoil, kTabOutput, kTabEvaluation };

// Toolbar keys, compared exactly.
namespace toolbar {
inline constexpr const char* kOpen = "Open";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kNew = "New";
inline constexpr const char* kRun = "Run";
inline constexpr const char* kExportFittingMatrix = "ExportFittingMatrix";
inline constexpr const char* kSA = "SA";
inline constexpr const char* kAutoCal = "AutoCal";
inline constexpr const char* kMPAC = "MPAC";
inline constexpr const char* kDiseases = "Diseases";
inline constexpr const char* kGoBack = "Go back";
inline constexpr const char* kHelp = "Help";
inline constexpr const char* kGoOn = "Go on";
inline constexpr const char* kAbout = "About";
}  // namespace toolbar

}  // namespace qelm::window
