#pragma once
// The main window's tabs by number, its toolbar keys, and where the user
// changes the water regime.

namespace qelm::window {

// Tabs of SSTab1 by number.
enum MainTab : int { kTabControl = 0, kTabCrop, kTabManagement, kTabWeather, kTabSoil, kTabOutput, kTabEvaluation };

// The line added to the refusals of the analyses that run only unflooded
// seasons, so the user knows where to change the regime.
inline constexpr const char* kUnfloodedChoiceHint =
    "To run it, choose \"Unflooded\" as the Irrigation strategy on the Management tab.";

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
