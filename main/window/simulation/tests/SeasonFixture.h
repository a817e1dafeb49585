#pragma once
// A loaded main window holding the example season, its run state and
// scripted services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/window/frmMain.h"
#include "main/window/run/RunState.h"
#include "main/window/simulation/ExampleInputs.h"
#include "platform/testing/ScriptedServices.h"

namespace qelm::window::testing {

class SeasonTest : public ::testing::Test {
 protected:
  SeasonTest() {
    form.load();
    FillExampleWindow(form);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& m : doubles.dialogs.messages) texts.push_back(m.text);
    return texts;
  }
  void period(int first, int last) {
    form.txtInitialDate.setText(std::to_string(first));
    form.txtFinalDate.setText(std::to_string(last));
  }

  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  frmMain form{services};
  std::unique_ptr<RunState> owned = std::make_unique<RunState>();
  RunState& state = *owned;
};

}  // namespace qelm::window::testing
