#include <gtest/gtest.h>

#include <algorithm>

#include "main/window/VarietyTable.h"
#include "main/window/frmAdversities.h"
#include "main/window/frmMain.h"
#include "platform/testing/ScriptedServices.h"

using namespace qelm::window;
using namespace qelm::platform;

namespace {

class DiseasesTest : public ::testing::Test {
 protected:
  DiseasesTest() {
    main.load();
    main.ShowAdversities();
  }
  frmAdversities& form() { return *main.adversities(); }
  void pick(const std::string& name) {
    const auto& items = form().cmbRiceVariety.items();
    const auto it = std::find(items.begin(), items.end(), name);
    ASSERT_NE(it, items.end()) << name;
    form().cmbRiceVariety.pick(static_cast<int>(it - items.begin()));
  }
  int selected() {
    for (int i = 0; i < 3; ++i)
      if (form().Option1(i).value()) return i;
    return -1;
  }
  scripted::ScriptedServices doubles;
  Services services = doubles.services();
  frmMain main{services};
};

}  // namespace

TEST(VarietyTable, HoldsTheVarietiesInDisplayOrderWithTheirClasses) {
  const auto table = varietyTable();
  ASSERT_EQ(table.size(), 128u);
  int counts[4] = {};
  for (const auto& v : table) ++counts[v.susceptibilityClass];
  EXPECT_EQ(counts[1], 50);
  EXPECT_EQ(counts[2], 64);
  EXPECT_EQ(counts[3], 13);
  EXPECT_EQ(table.front().name, "ADELIO");
  EXPECT_EQ(table.back().name, "other");
  // The entries named after persons keep their places and classes.
  const std::pair<int, int> persons[] = {{26, 1}, {36, 2}, {78, 1}, {88, 2}, {90, 2}, {95, 1}};
  for (auto [entry, cls] : persons) {
    const auto& v = table[static_cast<std::size_t>(entry - 1)];
    EXPECT_EQ(v.susceptibilityClass, cls) << entry;
    EXPECT_EQ(*varietyClass(v.name), cls) << v.name;
  }
  EXPECT_EQ(*varietyClass("ANDOLLA"), 3);
  EXPECT_FALSE(varietyClass("other").has_value());
  EXPECT_FALSE(varietyClass("andolla").has_value());  // exact comparison
  EXPECT_FALSE(varietyClass("VIALONE  NANO").has_value());
}

TEST_F(DiseasesTest, LoadsTheListWithSusceptibleSelected) {
  EXPECT_EQ(form().caption(), "QELM - Diseases");
  EXPECT_EQ(form().cmbRiceVariety.listCount(), 128);
  EXPECT_EQ(form().cmbRiceVariety.text(), "");
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(form().Option1(1).caption(), "medium/susceptible");
  EXPECT_EQ(form().Frame1.caption().find("BLAST"), 0u);
}

TEST_F(DiseasesTest, PickingSelectsTheClassButOnlySaveWritesIt) {
  pick("ANDOLLA");
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(main.TempLong.caption(), "1");
  form().cmdSaveDeseases.click();
  EXPECT_EQ(main.TempLong.caption(), "3");
  EXPECT_TRUE(form().visible());  // the window stays open
  EXPECT_TRUE(doubles.dialogs.messages.empty());
}

TEST_F(DiseasesTest, OtherAndUnknownNamesLeaveTheOptions) {
  pick("DRAGO");
  pick("other");
  EXPECT_EQ(selected(), 2);
  form().cmbRiceVariety.setText("ZEUS");  // typed, not picked
  EXPECT_EQ(selected(), 2);
  pick("ZEUS");
  EXPECT_EQ(selected(), 0);
  pick("VIALONE NANO");
  EXPECT_EQ(selected(), 1);
  pick("ARBORIO PRECOCE");
  EXPECT_EQ(selected(), 0);
}

TEST_F(DiseasesTest, SavingAtOnceWritesOneAndADirectChoiceItsClass) {
  main.TempLong.setCaption("3");
  form().cmdSaveDeseases.click();
  EXPECT_EQ(main.TempLong.caption(), "1");
  form().Option1(1).click();
  form().cmdSaveDeseases.click();
  EXPECT_EQ(main.TempLong.caption(), "2");
}

TEST_F(DiseasesTest, ExitWritesNothingAndReopeningStartsAfresh) {
  pick("ANDOLLA");
  form().cmdSaveDeseases.click();
  pick("ZEUS");
  form().cmdExit.click();
  EXPECT_EQ(main.TempLong.caption(), "3");
  EXPECT_FALSE(form().loaded());
  EXPECT_EQ(doubles.windows.calls.back().kind, scripted::RecordingWindowManager::Call::Close);
  main.ShowAdversities();
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(form().cmbRiceVariety.text(), "");
  EXPECT_EQ(form().cmbRiceVariety.listCount(), 128);
  EXPECT_EQ(main.TempLong.caption(), "3");
  form().closeByUser();  // the title-bar close button does the same as Exit
  EXPECT_EQ(main.TempLong.caption(), "3");
  EXPECT_FALSE(form().loaded());
}

TEST_F(DiseasesTest, ASecondDiseasesCommandWhileOpenKeepsTheWindowAsItIs) {
  pick("VIALONE NANO");
  main.mnuDiseases.click();
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(form().cmbRiceVariety.text(), "VIALONE NANO");
  EXPECT_EQ(form().cmbRiceVariety.listCount(), 128);  // the list is not filled twice
  EXPECT_EQ(main.TempLong.caption(), "1");
}
