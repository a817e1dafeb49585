#include "main/window/CommandTable.h"

#include <algorithm>

#include "main/window/MainTabs.h"

namespace qelm::window {

namespace {

namespace op = operation;
namespace key = toolbar;
constexpr int kAny = ToolbarRoute::kEveryTab;

// The toolbar decides from the tab showing which input "Open", "Save" and
// "New" apply to; every other key does the same on every tab. A key or tab
// not listed does nothing.
constexpr ToolbarRoute kToolbarRoutes[] = {
    {key::kOpen, kTabControl, op::kOpenSimFile, false},
    {key::kOpen, kTabCrop, op::kOpenCrop, false},
    {key::kOpen, kTabWeather, op::kOpenWeather, false},
    {key::kOpen, kTabSoil, op::kOpenSoil, false},
    {key::kOpen, kTabEvaluation, op::kOpenMeasuredData, false},
    {key::kSave, kTabControl, op::kSaveSimConfig, false},
    {key::kSave, kTabCrop, op::kSaveCrop, false},
    {key::kSave, kTabOutput, op::kSaveReport, false},
    // "New" asks on every tab; where the tab has nothing to clear the
    // question is all that happens.
    {key::kNew, kTabControl, "", true},
    {key::kNew, kTabCrop, op::kNewCrop, true},
    {key::kNew, kTabManagement, op::kNewManag, true},
    {key::kNew, kTabWeather, op::kNewWeather, true},
    {key::kNew, kTabSoil, "", true},
    {key::kNew, kTabOutput, "", true},
    {key::kNew, kTabEvaluation, "", true},
    {key::kRun, kAny, op::kRunSimulation, false},
    {key::kExportFittingMatrix, kAny, op::kExportFittingMatrix, false},
    {key::kSA, kAny, op::kSA, false},
    {key::kAutoCal, kAny, op::kAutoCalibration, false},
    {key::kMPAC, kAny, op::kMultiPointAutomaticCalibration, false},
    {key::kDiseases, kAny, op::kShowAdversities, false},
    {key::kGoBack, kAny, op::kGoBack, false},
    {key::kHelp, kAny, op::kHelpCommand, false},
    {key::kGoOn, kAny, op::kGoOn, false},
    {key::kAbout, kAny, op::kShowSplash, false},
};

// No menu item asks anything, the items of "New" included.
constexpr MenuRoute kMenuRoutes[] = {
    {"mnuOpenSimFile", op::kOpenSimFile},
    {"mnuOpenCrop", op::kOpenCrop},
    {"mnuOpenManagement", ""},
    {"mnuOpenWeather", op::kOpenWeather},
    {"mnuOpenSoilPhysicsData", op::kOpenSoil},
    {"mnuOpenMeasuredData", op::kOpenMeasuredData},
    {"mnuSaveSimConfig", op::kSaveSimConfig},
    {"mnuSaveCrop", op::kSaveCrop},
    {"mnuSaveManag", ""},
    {"mnuSaveSimReport", op::kSaveReport},
    {"mnuNewCrop", op::kNewCrop},
    {"mnuNewManag", op::kNewManag},
    {"mnuNewWeather", op::kNewWeather},
    {"mnuRun", op::kRunSimulation},
    {"mnuExtractFittingMatrix", op::kExportFittingMatrix},
    {"mnuSA", op::kSA},
    {"mnuAC", op::kAutoCalibration},
    {"mnuMPAC", op::kMultiPointAutomaticCalibration},
    {"mnuPests", ""},
    {"mnuDiseases", op::kShowAdversities},
    {"mnuWeeds", ""},
    {"mnuAbout", op::kShowSplash},
    {"mnuQELMhelp", op::kHelpCommand},
};

}  // namespace

std::span<const ToolbarRoute> CommandTable::toolbarRoutes() { return kToolbarRoutes; }

std::span<const MenuRoute> CommandTable::menuRoutes() { return kMenuRoutes; }

const ToolbarRoute* CommandTable::route(std::string_view key, int tab) {
  const auto it = std::find_if(std::begin(kToolbarRoutes), std::end(kToolbarRoutes),
                               [&](const ToolbarRoute& r) { return r.key == key && (r.tab == kAny || r.tab == tab); });
  return it == std::end(kToolbarRoutes) ? nullptr : &*it;
}

std::string_view CommandTable::menuOperation(std::string_view item) {
  for (const MenuRoute& r : kMenuRoutes)
    if (r.item == item) return r.operation;
  return {};
}

void CommandTable::provide(std::string_view name, Operation operation) {
  operations_.insert_or_assign(std::string(name), std::move(operation));
}

bool CommandTable::provides(std::string_view name) const { return operations_.find(name) != operations_.end(); }

bool CommandTable::run(std::string_view name) const {
  const auto it = operations_.find(name);
  if (it == operations_.end() || !it->second) return false;
  it->second();
  return true;
}

}  // namespace qelm::window
