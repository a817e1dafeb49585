#pragma once
// The results window of a sensitivity analysis of above-ground biomass: the
// first index of every factor as a bar and a pie chart, the second index as
// a bar chart (or both as a scatter plot for the Morris method), and all of
// them in a three-column table that can be exported as a workbook. Captions,
// chart choice and headers follow the method of each analysis shown.
#include <string>
#include <vector>

#include "platform/chart/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/grid/Grid.h"
#include "platform/services/FileDialog.h"
#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::sensitivity {

// One factor's row of the results: its name and its two indices.
struct FactorIndices {
  std::string name;
  double first = 0;
  double second = 0;
};

// How the front end draws each chart of the window; the chart model holds
// the data, the kind is the window's.
enum class ChartKind { Bar, Pie, Scatter };

class frmSAchart : public platform::Window {
 public:
  explicit frmSAchart(platform::Services& services);

  static constexpr int kTabs = 2;
  platform::TabStrip SSTab1{"SSTab1", {"Tab 0", "Tab 1"}};
  // The captions of the two tabs, which follow the method.
  platform::ControlArray<platform::Label> TabCaption;
  platform::Label Label1{"Label1", "Output variable: Aboveground biomass (AGB)"};
  platform::Chart ChartBar{"ChartBar"};
  platform::Chart ChartPie{"ChartPie"};
  platform::Chart SobolClosedChart{"SobolClosedChart"};
  platform::Chart ScatterPlot{"ScatterPlot"};
  platform::Grid sprSAindices{"sprSAindices", 3, 100};
  platform::Button cmdExport{"cmdExport", "Export"};
  platform::FileDialog CommonDialog1;

  static ChartKind kindOf(const platform::Chart& chart);

  // Captions, chart choice and headers for the method (and, for FAST, its
  // computation); called for every analysis shown.
  void ApplyMethod(const std::string& methodText, const std::string& fastComputation);
  // Charts and table of one analysis. `exportNumbers` formats the table.
  void ShowIndices(const std::string& methodText, const std::vector<FactorIndices>& table,
                   const platform::NumberFormat& numbers);
  void cmdExport_Click();
  void closeByUser();

 protected:
  void onLoad() override;

 private:
  void restoreDesignState();
  platform::Services& services_;
  // The first index's name for the method shown ("PEAR", "mu", ...).
  std::string firstName_;
};

}  // namespace qelm::sensitivity
