#pragma once
// A loaded main window with scripted services, for the tests of the window,
// its readers and its files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/window/frmMain.h"
#include "platform/testing/ScriptedServices.h"

namespace qelm::window::testing {

class WindowTest : public ::testing::Test {
 protected:
  explicit WindowTest(char decimalSeparator = '.') : doubles(decimalSeparator) { form.load(); }

  // The texts of the messages shown so far.
  std::vector<std::string> messages() const { return doubles.dialogs.messageTexts(); }

  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  frmMain form{services};
};

}  // namespace qelm::window::testing
