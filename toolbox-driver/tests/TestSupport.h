#pragma once
// Helpers shared by the driver's tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qelm::driver::testing {

// What a parameter-file block writes for one line it reads: the line reader's
// echo, then its own.
inline std::string echoed(const std::string& line) {
  return "row read in parseInFile " + line + "\nrow read: " + line + "\n";
}

// A fresh folder per test under the test program's working folder, so tests of
// one program may run side by side.
inline std::filesystem::path testFolder() {
  const char* work = std::getenv("QELM_WORKDIR");
  std::filesystem::path base = work ? work : std::filesystem::temp_directory_path() / "qelmQuorvi-tests";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = base / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Writes text as it stands (line ends included) and answers the file's path.
inline std::string writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Text as an editor saves it as "Unicode": UTF-16 with its mark, each byte
// of the text one unit.
inline std::string utf16(const std::string& text, bool littleEndian = true) {
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example parameter files under tests/data name their files in the folder
// "@FOLDER@"; this writes one into folder with that folder put in.
inline std::string exampleFile(const std::string& name, const std::filesystem::path& folder) {
  std::string text = readFile(std::filesystem::path(QELMQUORVI_TEST_DATA) / name);
  const std::string mark = "@FOLDER@";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), folder.string());
  }
  return writeFile(folder / name, text);
}

// The example sample parameter file: eleven growth factors, each normal with
// this mean and standard deviation, drawn between the levels 0.01 and 0.99.
inline constexpr int exampleFactors = 11;
inline constexpr double exampleMoments[exampleFactors][2] = {{3, 0.5},   {0.5, 0.04},   {12, 0.6}, {28, 2},
                                                             {42, 2},    {0.01, 0.005}, {27, 2},   {18, 2},
                                                             {0.7, 0.1}, {700, 80},     {100, 20}};

// Factor line i (from 0) of the example sample parameter file.
inline std::string exampleFactorLine(int i) {
  std::ostringstream line;
  line << "par" << i + 1 << " normal " << exampleMoments[i][0] << ' ' << exampleMoments[i][1] << " 0.01 0.99";
  return line.str();
}

// What reading the example sample parameter file writes.
inline std::string exampleSampleEcho(const std::string& sampleFile) {
  std::string echo = echoed(" 11") + "num fac read 11\n";
  for (int i = 0; i < exampleFactors; ++i) echo += echoed(exampleFactorLine(i));
  return echo + "factors read\n" + echoed("lhs") + echoed("12345 1000") + "read num tokens = 2\nmethod read\n" +
         echoed(sampleFile) + "sample file read\n";
}

// What reading the example analysis parameter file writes.
inline std::string exampleAnalysisEcho(const std::string& sampleFile, const std::string& modelOutputFile,
                                       const std::string& resultFile) {
  return echoed(sampleFile) + "sample file read\n" + echoed("lhs") + echoed("12345 1000") +
         "read num tokens = 2\nmethod read\n" + echoed("11 1") + "num facs vars read\n" + echoed(modelOutputFile) +
         "sample file read\n" + echoed(resultFile) + "sample file read\n";
}

}  // namespace qelm::driver::testing
