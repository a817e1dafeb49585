#pragma once
// Every toolbar key and menu item of the main window and the operation each
// one reaches, in one place. The routes (which key on which tab, which menu
// item, whether the data-loss question comes first) are fixed in
// CommandTable.cpp; the command groups (the window itself, the season's
// commands, evaluation, leaf-area forcing, sensitivity analysis,
// calibration) provide the operations by name when they attach.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace qelm::window {

// The operations the toolbar and the menus reach, by name.
namespace operation {
inline constexpr const char* kOpenSimFile = "OpenSimFile";
inline constexpr const char* kOpenCrop = "OpenCrop";
inline constexpr const char* kOpenWeather = "OpenWeather";
inline constexpr const char* kOpenSoil = "OpenSoil";
inline constexpr const char* kOpenMeasuredData = "OpenMeasuredData";
inline constexpr const char* kSaveSimConfig = "SaveSimConfig";
inline constexpr const char* kSaveCrop = "SaveCrop";
inline constexpr const char* kSaveReport = "SaveReport";
inline constexpr const char* kNewCrop = "NewCrop";
inline constexpr const char* kNewManag = "NewManag";
inline constexpr const char* kNewWeather = "NewWeather";
inline constexpr const char* kRunSimulation = "RunSimulation";
inline constexpr const char* kExportFittingMatrix = "ExportFittingMatrix";
inline constexpr const char* kSA = "SA";
inline constexpr const char* kAutoCalibration = "AutoCalibration";
inline constexpr const char* kMultiPointAutomaticCalibration = "MultiPointAutomaticCalibration";
inline constexpr const char* kShowAdversities = "ShowAdversities";
inline constexpr const char* kShowSplash = "ShowSplash";
inline constexpr const char* kHelpCommand = "HelpCommand";
inline constexpr const char* kGoOn = "GoOn";
inline constexpr const char* kGoBack = "GoBack";
}  // namespace operation

// A route of a toolbar key. `tab` is a tab of SSTab1, or kEveryTab. An empty
// operation means "nothing" (after the question, when `ask` is set).
struct ToolbarRoute {
  static constexpr int kEveryTab = -1;
  const char* key;
  int tab;
  const char* operation;
  bool ask;  // "All not saved data will be lost - proceed anyway?" first
};

// A route of a menu item, by the item's control name. An empty operation
// means the item does nothing.
struct MenuRoute {
  const char* item;
  const char* operation;
};

class CommandTable {
 public:
  using Operation = std::function<void()>;

  // Every route of the toolbar and of the menus.
  static std::span<const ToolbarRoute> toolbarRoutes();
  static std::span<const MenuRoute> menuRoutes();
  // The route of a key on a tab; null when the key does nothing there.
  static const ToolbarRoute* route(std::string_view key, int tab);
  // The operation of a menu item ("" when it does nothing, or is not listed).
  static std::string_view menuOperation(std::string_view item);

  // A command group provides an operation (a later one replaces it).
  void provide(std::string_view name, Operation operation);
  bool provides(std::string_view name) const;
  // Runs the operation; false when no group provides it.
  bool run(std::string_view name) const;

 private:
  std::map<std::string, Operation, std::less<>> operations_;
};

}  // namespace qelm::window
