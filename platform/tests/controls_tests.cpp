#include <gtest/gtest.h>

#include "platform/controls/Controls.h"

using namespace qelm::platform;

TEST(Controls, OptionButtonsOfAGroupExcludeEachOther) {
  OptionButton a("a", "A"), b("b", "B"), c("c", "C");
  OptionGroup g;
  g.add(a), g.add(b), g.add(c);
  int clicksB = 0;
  b.onClick = [&] { ++clicksB; };
  a.setValue(true);
  EXPECT_EQ(g.current(), &a);
  b.click();
  EXPECT_FALSE(a.value());
  EXPECT_TRUE(b.value());
  EXPECT_FALSE(c.value());
  EXPECT_EQ(clicksB, 1);
  b.setEnabled(false);
  c.click();
  b.click();  // disabled: ignored
  EXPECT_TRUE(c.value());
  EXPECT_EQ(clicksB, 1);
}

TEST(Controls, CheckBoxClickRunsAlsoWhenCodeSetsTheValue) {
  CheckBox box("chk", "Tick");
  std::vector<int> seen;
  box.onClick = [&] { seen.push_back(box.value()); };
  box.setValue(1);
  box.setValue(2);
  box.click();  // the user clicks a greyed box: unticked
  box.click();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

TEST(Controls, ComboBoxClickOnlyOnAListPick) {
  ComboBox cmb("cmb");
  cmb.addItem("one");
  cmb.addItem("two");
  int clicks = 0;
  cmb.onClick = [&] { ++clicks; };
  cmb.setText("typed");
  EXPECT_EQ(clicks, 0);
  cmb.pick(1);
  EXPECT_EQ(cmb.text(), "two");
  EXPECT_EQ(clicks, 1);
  cmb.pick(5);  // no such entry
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(cmb.text(), "two");
}

TEST(Controls, ViewersHearOfChangesOnlyWhenSomethingChanges) {
  TextBox txt("txt");
  int notes = 0;
  const int id = txt.subscribe([&] { ++notes; });
  txt.setText("1");
  txt.setText("1");
  txt.setEnabled(false);
  txt.setEnabled(false);
  EXPECT_EQ(notes, 2);
  txt.unsubscribe(id);
  txt.setText("2");
  EXPECT_EQ(notes, 2);
}

TEST(Controls, TabStripIgnoresTabsItDoesNotHave) {
  TabStrip tabs("SSTab", {"A", "B", "C"});
  tabs.setTab(2);
  tabs.setTab(3);
  tabs.setTab(-1);
  EXPECT_EQ(tabs.tab(), 2);
}

TEST(Controls, DisabledButtonsAndMenuItemsDoNothing) {
  Button cmd("cmd", "Go");
  MenuItem mnu("mnu", "&Go", "F1");
  int n = 0;
  cmd.onClick = [&] { ++n; };
  mnu.onClick = [&] { ++n; };
  cmd.click();
  mnu.click();
  cmd.setEnabled(false);
  mnu.setEnabled(false);
  cmd.click();
  mnu.click();
  EXPECT_EQ(n, 2);
  EXPECT_EQ(mnu.shortcut(), "F1");
}

TEST(Controls, ToolbarDispatchesKeysAndMenuEntries) {
  Toolbar bar("Toolbar1");
  bar.addButton({"Open", "Open", ToolbarButton::Style::DropDown, "open", {{"OpenCrop", "Crop file"}}});
  std::vector<std::string> keys;
  bar.onButtonClick = [&](const std::string& k) { keys.push_back(k); };
  bar.onButtonMenuClick = [&](const std::string& k) { keys.push_back("menu:" + k); };
  bar.clickButton("Open");
  bar.clickMenuEntry("OpenCrop");
  EXPECT_EQ(keys, (std::vector<std::string>{"Open", "menu:OpenCrop"}));
}

TEST(Controls, ControlArraysKeepTheirIndices) {
  ControlArray<CheckBox> chk;
  for (int i = 1; i <= 13; ++i) chk.add(i, "chk", std::to_string(i));
  EXPECT_EQ(chk.lbound(), 1);
  EXPECT_EQ(chk.ubound(), 13);
  EXPECT_EQ(chk(13).caption(), "13");
  EXPECT_THROW(chk(0), std::out_of_range);
}
