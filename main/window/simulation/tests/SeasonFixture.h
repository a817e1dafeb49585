#pragma once
// A loaded main window holding the example season, its run state and
// scripted services.
#include <memory>
#include <string>

#include "main/window/run/RunState.h"
#include "main/window/simulation/ExampleInputs.h"
#include "main/window/tests/WindowFixture.h"

namespace qelm::window::testing {

class SeasonTest : public WindowTest {
 protected:
  SeasonTest() { FillExampleWindow(form); }
  void period(int first, int last) {
    form.txtInitialDate.setText(std::to_string(first));
    form.txtFinalDate.setText(std::to_string(last));
  }

  std::unique_ptr<RunState> owned = std::make_unique<RunState>();
  RunState& state = *owned;
};

}  // namespace qelm::window::testing
