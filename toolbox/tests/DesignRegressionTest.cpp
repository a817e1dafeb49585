// Every design's valid sessions (DesignSessions.h) give the samples, files
// and indices they gave when data/design-digests.txt was made, and the files
// they save read back, save again and analyse alike. The fixture is the
// output of design_digests.cpp run on the build of commit cd70e59 (see that
// file); a change that means to change a result regenerates it the same way.
#include "toolbox/tests/DesignSessions.h"

#include "toolbox/estimators/tests/EstimatorTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace pelmux::testing;

namespace {

std::map<std::string, std::string> storedDigests() {
  std::map<std::string, std::string> stored;
  std::ifstream in(std::string(PELMUX_TEST_DATA) + "/design-digests.txt");
  std::string label, seed, rest;
  while (in >> label >> seed && std::getline(in, rest)) stored[label + " " + seed] = rest.substr(1);
  return stored;
}

TEST(DesignRegression, EveryDesignGivesTheStoredSamplesFilesAndIndices) {
  const auto stored = storedDigests();
  const auto dir = freshTestDirectory("pelmux-design-regression-");
  int sessions = 0;
  for (const auto &s : designSessions())
    for (int seed : designSeeds(s)) {
      const std::string key = std::string(s.label) + " " + std::to_string(seed);
      const SessionDigests d = runDesignSession(s, seed, dir);
      ASSERT_TRUE(stored.count(key)) << key;
      EXPECT_EQ(d.line(), stored.at(key)) << key;
      // What a load gives back, a save writes as it was loaded.
      EXPECT_EQ(d.reloadedSampleFile, d.sampleFile) << key;
      EXPECT_EQ(d.reloadedUasaFile, d.uasaFile) << key;
      ++sessions;
    }
  EXPECT_EQ(sessions, static_cast<int>(stored.size()));
  pelmux_delAllFactors();
  pelmux::toolboxState().setUaSaFileName("");
  std::filesystem::remove_all(dir);
}

}  // namespace
