#include <gtest/gtest.h>

#include <string>

#include "platform/component/ComponentError.h"
#include "platform/component/Enumerations.h"

namespace pc = qelm::platform;
namespace rt = qelm::platform::runtime_errors;

namespace {

const bool registered = [] {
  pc::Enumerations::instance().registerEnumeration("Test_Colour", {{"Red", 1}, {"Green", 2}, {"Blue", 4}});
  return true;
}();

long numberOf(const std::string& name, const std::string& member) {
  try {
    pc::Enumerations::instance().value(name, member);
  } catch (const pc::ComponentError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(Enumerations, MembersByNameInAnyLetterCase) {
  ASSERT_TRUE(registered);
  const pc::Enumerations& e = pc::Enumerations::instance();
  EXPECT_EQ(e.value("Test_Colour", "Blue"), 4);
  EXPECT_EQ(e.value("test_colour", "GREEN"), 2);
  const auto* members = e.members("TEST_COLOUR");
  ASSERT_NE(members, nullptr);
  ASSERT_EQ(members->size(), 3u);
  EXPECT_EQ((*members)[0].name, "Red");
  EXPECT_EQ((*members)[2].value, 4);
}

TEST(Enumerations, UnknownEnumerationOrMemberIsRefused) {
  EXPECT_EQ(numberOf("Test_Shade", "Red"), rt::ClassNotRegistered);
  EXPECT_EQ(numberOf("Test_Colour", "Purple"), rt::MemberNotFound);
  EXPECT_EQ(pc::Enumerations::instance().members("Test_Shade"), nullptr);
}

TEST(Enumerations, RequireGivesTheMembersOrRefusesAnUnknownEnumeration) {
  ASSERT_TRUE(registered);
  const pc::Enumerations& e = pc::Enumerations::instance();
  EXPECT_EQ(&e.require("test_colour"), e.members("Test_Colour"));
  try {
    e.require("Test_Shade");
    ADD_FAILURE() << "an unknown enumeration was given";
  } catch (const pc::ComponentError& error) {
    EXPECT_EQ(error.number(), rt::ClassNotRegistered);
    EXPECT_NE(error.description().find("Test_Shade"), std::string::npos) << error.description();
  }
}
