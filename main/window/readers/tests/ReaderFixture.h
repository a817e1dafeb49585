#pragma once
// A loaded main window with scripted services, for the reader tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/window/frmMain.h"
#include "platform/testing/ScriptedServices.h"

namespace qelm::window::testing {

class ReaderTest : public ::testing::Test {
 protected:
  explicit ReaderTest(char decimalSeparator = '.') : doubles(decimalSeparator) { form.load(); }

  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& m : doubles.dialogs.messages) texts.push_back(m.text);
    return texts;
  }

  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  frmMain form{services};
};

}  // namespace qelm::window::testing
