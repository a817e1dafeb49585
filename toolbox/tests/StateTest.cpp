// The process state: one root whose three sections are present after load.
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/factors/Distribution.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace pelmux;

TEST(State, LoadedWithAllThreeSectionsPresentAndNoFactors) {
  // toolboxState() answers the one process-wide state, already loaded, so each section reports
  // present as 1 with no setup in the test.
  ToolboxState &state = toolboxState();
  EXPECT_EQ(state.prepPresent(), 1);
  EXPECT_EQ(state.modelPresent(), 1);
  EXPECT_EQ(state.spopPresent(), 1);
  // currentFactorSet() is the very factor set inside the prep section of that state; the addresses
  // are compared, so a copy would fail this check.
  EXPECT_EQ(&currentFactorSet(), &state.prep().factorSet());
}

TEST(State, ClearAndAssignFollowThePresentFlags) {
  // A freshly built state has no section present until assign takes them, with the factor added to
  // the global state, from toolboxState().
  Owned<ToolboxState> other(new ToolboxState);
  EXPECT_EQ(other->prepPresent(), 0);
  const double p[] = {1};
  ASSERT_EQ(pelmux_addFactor("constant", "kept", nullptr, p), 1);
  other->assign(toolboxState());
  EXPECT_EQ(other->prepPresent(), 1);
  EXPECT_EQ(other->prep().factorSet().find("kept"), 0);
  // clear() drops the present flag and the factors together.
  other->clear();
  EXPECT_EQ(other->prepPresent(), 0);
  EXPECT_EQ(other->prep().factorSet().factorCount(), 0);
  // The global state is emptied again so other tests do not find kept.
  EXPECT_EQ(pelmux_delAllFactors(), 1);
}

TEST(State, ErrorTextResetsAndClears) {
  ASSERT_EQ(pelmux_setMethod("nothing", nullptr), 0);
  ASSERT_EQ(pelmux_setMethod("rlhs", nullptr), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-2001: method not allowed with the factor configuration selected");
  EXPECT_EQ(pelmux_delFactor("absent"), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-1001: Factor to delete not found");
  EXPECT_EQ(pelmux_delAllFactors(), 1);
  // A succeeding delAllFactors resets the text to empty, whereas cleanError removes it, after
  // which getError answers nullptr.
  EXPECT_STREQ(pelmux_getError(), "");
  EXPECT_EQ(pelmux_cleanError(), 1);
  EXPECT_EQ(pelmux_getError(), nullptr);
}

TEST(State, RefusedFactorsFileChangesNothing) {
  const double p[] = {1};
  ASSERT_EQ(pelmux_addFactor("constant", "kept", nullptr, p), 1);
  {
    std::FILE *f = std::fopen("refused-factors.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("Default Truncations:\n0.1\t0.9\n\n1 Distributions:\nnormal\nx\n\n1\t0\t1\t0.1\t0.9\n", f);
    std::fclose(f);
  }
  EXPECT_EQ(pelmux_loadFactorCfg("refused-factors.txt"), 0);
  EXPECT_STREQ(pelmux_getError(), "PELMUX-1039: Error reading factors file");
  // The refused file left the earlier factor and the default truncations 0.001 and 0.999
  // untouched, though the file gives 0.1 and 0.9.
  EXPECT_EQ(currentFactorSet().find("kept"), 0);
  EXPECT_EQ(defaultLeftTruncation(), 0.001);
  EXPECT_EQ(defaultRightTruncation(), 0.999);
  EXPECT_EQ(pelmux_delAllFactors(), 1);
}
