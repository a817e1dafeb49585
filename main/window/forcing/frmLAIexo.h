#pragma once
// The window of the leaf-area table: day of year in column 1 (titled "DOY"),
// leaf area index (m2/m2) in column 2 (titled "LAI"), one observation a row
// from row 2; row 1 is a heading row unless it holds two numbers, and then
// the first observation. Closing it discards the table.
#include "platform/grid/Grid.h"
#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::window {

class frmLAIexo : public platform::Window {
 public:
  static constexpr int kDayColumn = 1, kLAIColumn = 2;
  static constexpr int kFirstPairRow = 2;  // below a title row

  explicit frmLAIexo(platform::Services& services);

  platform::Grid sprLAIexo{"sprLAIexo", 2, 400};

  // The column titles above the table; a workbook opened into the grid
  // replaces its whole content, titles included.
  void ShowColumnTitles();

  // The user closes the window with its title-bar button.
  void closeByUser();

 protected:
  void onLoad() override;
  void onUnload() override;

 private:
  platform::Services& services_;
};

}  // namespace qelm::window
