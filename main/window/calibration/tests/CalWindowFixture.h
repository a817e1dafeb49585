#pragma once
// The two calibration set-up windows, loaded, with scripted services and a
// fresh folder of their own for the files a test writes; and the choice of
// parameters the tests of a whole calibration make in either window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/window/calibration/CalibrationWindow.h"
#include "main/window/calibration/frmAutoCal.h"
#include "main/window/calibration/frmMultiPointAutoCal.h"
#include "platform/services/Paths.h"
#include "platform/testing/ScriptedServices.h"

namespace qelm::calwindow::testing {

// RUE and leaf life with their default ranges, started from the example's
// own values (2.3 and 950).
inline void ChooseRueAndLeafLife(CalibrationWindow& w) {
  w.cmbAutoCalParam(0).pick(0);
  w.cmbAutoCalParam(1).pick(7);
  w.cmdImportRanges.click();
  w.txtIni1.setText("2.3");
  w.txtIni2.setText("950");
  w.txtIni3.setText("0");
}

class CalWindowTest : public ::testing::Test {
 protected:
  explicit CalWindowTest(char decimalSeparator = '.') : doubles(decimalSeparator) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = platform::workingFolder() / "calwindow" / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    single.load();
    multi.load();
  }

  std::string path(const std::string& name) const { return (folder / name).string(); }

  // The texts of the messages shown so far.
  std::vector<std::string> messages() const { return doubles.dialogs.messageTexts(); }

  static void writeText(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  static std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The lines of a file written with CR LF endings (none left in a line).
  static std::vector<std::string> readLines(const std::string& file) {
    std::vector<std::string> lines;
    const std::string text = readText(file);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
  }

  platform::scripted::ScriptedServices doubles;
  platform::Services services = doubles.services();
  CalibrationGuard guard;
  frmAutoCal single{services, guard};
  frmMultiPointAutoCal multi{services, guard};
  std::filesystem::path folder;
};

}  // namespace qelm::calwindow::testing
