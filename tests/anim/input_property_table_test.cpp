/*
 * Exercises a table of named, typed input values whose names, kinds and starting values come from
 * a config. The fixture writes such a config into temporary content, loads it through the world's
 * library and gives it to a table on an object called Player. The tests then read and write by
 * name and by index, provoke the errors for unknown names, wrong kinds and bad indices, and
 * replace the config with null or with one built in code. The last test works without the fixture
 * and feeds malformed configs to the loader, checking the reported place and reason.
 */
#include "platform/anim/input_property_table.h"

#include <gtest/gtest.h>

#include "tests/anim/anim_test_support.h"

namespace {

using engine::InputPropertyError;
using engine::InputPropertyTable;
using engine::UnknownInputPropertyError;
using engine::Vec4;

class InputPropertyTableTest : public ::testing::Test {
 protected:
  // Calling Content() in the initialiser writes the Inputs asset before the world is built on that
  // folder.
  InputPropertyTableTest() : world(Content()) {
    config = world.library->GetAsset<engine::InputPropertyConfig>("Inputs");
    table = world.engine.CreateObject("Player").AddComponent<InputPropertyTable>();
    table->SetConfig(config);
  }
  const std::filesystem::path& Content() {
    content.Asset("Inputs", R"({"type": "InputPropertyConfig", "properties": [
      {"name": "SensitivityMultiplier", "float": 1},
      {"name": "IsAiming", "bool": false},
      {"name": "MouseInput", "vector4": [1, 2, 3, 4]}
    ]})");
    return content.root();
  }

  // Must stay declared before world: members are constructed in this order, and Content() already
  // uses this one while world is being initialised.
  anim_test::TempContent content;
  anim_test::AnimWorld world;
  engine::InputPropertyConfig* config = nullptr;
  InputPropertyTable* table = nullptr;
};

TEST_F(InputPropertyTableTest, NamesAndIndicesReachTheSameValues) {
  ASSERT_NE(config, nullptr);
  ASSERT_EQ(table->propertyCount(), 3);
  const int sensitivity = table->GetPropertyIndex("SensitivityMultiplier");
  const int aiming = table->GetPropertyIndex("IsAiming");
  const int mouse = table->GetPropertyIndex("MouseInput");
  // Indices follow the order of declaration in the config, so the first property is 0 and the
  // third is 2.
  EXPECT_EQ(sensitivity, 0);
  EXPECT_EQ(mouse, 2);
  EXPECT_FLOAT_EQ(table->GetFloat(sensitivity), 1);
  EXPECT_FALSE(table->GetBool(aiming));
  EXPECT_EQ(table->GetVector(mouse), Vec4(1, 2, 3, 4));

  table->SetValue("SensitivityMultiplier", 0.4f);
  table->SetValue("IsAiming", true);
  table->SetValue("MouseInput", Vec4(90, -30, 0, 0));
  EXPECT_FLOAT_EQ(table->GetFloat(sensitivity), 0.4f);
  EXPECT_TRUE(table->GetBool("IsAiming"));
  EXPECT_EQ(table->GetVector(mouse).y, -30);
  // A write by index shows up in a read by name, so both reach one slot.
  table->SetValue(sensitivity, 2.5f);
  EXPECT_FLOAT_EQ(table->GetFloat("SensitivityMultiplier"), 2.5f);

  // Goes back to the config's values, not to zero: the multiplier was last 2.5 and returns to 1.
  table->ResetValues();
  EXPECT_FLOAT_EQ(table->GetFloat(sensitivity), 1);
  EXPECT_FALSE(table->GetBool(aiming));
}

TEST_F(InputPropertyTableTest, UnknownNamesThrowWithTheNameAndNothingChanges) {
  EXPECT_TRUE(table->HasProperty("IsAiming"));
  EXPECT_FALSE(table->HasProperty("LeanInput"));
  // Caught by hand instead of with EXPECT_THROW because the exception's contents are checked too:
  // the name asked for and the object that owns the table.
  try {
    table->SetValue("LeanInput", 25.0f);
    ADD_FAILURE() << "accepted an unknown name";
  } catch (const UnknownInputPropertyError& e) {
    EXPECT_EQ(e.property(), "LeanInput");
    EXPECT_NE(std::string(e.what()).find("'Player'"), std::string::npos) << e.what();
  }
  EXPECT_THROW(table->GetPropertyIndex("sensitivitymultiplier"),
               UnknownInputPropertyError);  // case matters
  EXPECT_THROW(table->GetFloat("LeanInput"), UnknownInputPropertyError);
  // Together with the float write above, these cover the setter for each of the three kinds.
  EXPECT_THROW(table->SetValue("LeanInput", true), UnknownInputPropertyError);
  EXPECT_THROW(table->SetValue("LeanInput", Vec4(0)), UnknownInputPropertyError);
  EXPECT_FLOAT_EQ(table->GetFloat("SensitivityMultiplier"), 1);

  // Without a config the table is empty, so a name that was known at the start of this test is now
  // unknown.
  table->SetConfig(nullptr);
  EXPECT_THROW(table->GetPropertyIndex("IsAiming"), UnknownInputPropertyError);
  EXPECT_EQ(table->propertyCount(), 0);
}

TEST_F(InputPropertyTableTest, WrongKindsAndBadIndicesThrow) {
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // The last two rows sit just outside the valid range, which is 0 to 2 for three properties.
  const Case cases[] = {
      {[&] { table->SetValue("IsAiming", 1.0f); }, "'IsAiming' is a bool, not a float"},
      {[&] { table->GetVector(0); }, "'SensitivityMultiplier' is a float, not a vector4"},
      {[&] { table->SetValue("MouseInput", false); }, "'MouseInput' is a vector4, not a bool"},
      {[&] { table->GetFloat(3); }, "no input property at index 3"},
      {[&] { table->SetValue(-1, 1.0f); }, "no input property at index -1"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const UnknownInputPropertyError& e) {
      // C++ takes the first handler that matches, so this one has to stand ahead of the more
      // general InputPropertyError.
      ADD_FAILURE() << "a known name is not unknown: " << e.what();
    } catch (const InputPropertyError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // The refused float write of 1 was not converted to true.
  EXPECT_FALSE(table->GetBool("IsAiming"));
}

TEST_F(InputPropertyTableTest, ConfigFromContentFieldAndInCode) {
  // The table's config field set by content, used by a neighbour before the table's own
  // creation hook would have run.
  content.Write("templates/Character.json", R"({"name": "Character", "components": [
    {"type": "InputPropertyTable", "config": "Inputs"}]})");
  const engine::Template* tmpl = world.library->FindTemplate("Character");
  ASSERT_NE(tmpl, nullptr);
  engine::SceneObject& made = world.engine.Instantiate(*tmpl);
  auto* loaded = made.GetComponent<InputPropertyTable>();
  ASSERT_NE(loaded, nullptr);
  // The template names its config as "Inputs" and gets the same object the fixture loaded, not a
  // second copy.
  EXPECT_EQ(loaded->config(), config);
  EXPECT_EQ(loaded->GetVector("MouseInput"), Vec4(1, 2, 3, 4));

  engine::InputPropertyConfig code;
  // Starting values are passed as a Vec4 whatever the kind; a float takes the first component,
  // here 5.
  code.Add("LeanInput", engine::InputPropertyKind::Float, Vec4(5, 6, 7, 8));
  code.Add("Flag", engine::InputPropertyKind::Bool, Vec4(3));
  // A name can be declared once, even if the second declaration has another kind.
  EXPECT_THROW(code.Add("LeanInput", engine::InputPropertyKind::Bool), std::invalid_argument);
  EXPECT_THROW(code.Add("", engine::InputPropertyKind::Bool), std::invalid_argument);
  table->SetConfig(&code);
  EXPECT_FLOAT_EQ(table->GetFloat("LeanInput"), 5);
  EXPECT_TRUE(table->GetBool("Flag"));
  // A new config replaces the old set of properties and does not add to it.
  EXPECT_FALSE(table->HasProperty("IsAiming"));
}

TEST(InputPropertyConfigContent, BadConfigurationsNameTheFileAndTheReason) {
  struct Case {
    const char* properties;
    const char* reason;
  };
  const Case cases[] = {
      {R"([{"name": "A", "float": 0}, {"name": "A", "bool": true}])",
       "/properties/1: input property 'A' is declared twice"},
      {R"([{"name": "A", "float": 0, "bool": true}])",
       "exactly one of \"bool\", \"float\" or \"vector4\""},
      {R"([{"name": "A"}])", "exactly one of"},
      {R"([{"float": 0}])", "needs a name"},
      {R"([{"name": "A", "vector4": [1, 2, 3]}])",
       "/properties/0/vector4: expected an array of 4 numbers"},
      {R"([{"name": "A", "int": 3}])", "unknown property field 'int'"},
      {R"({"A": 1})", "expected an array of properties"},
  };
  for (const Case& c : cases) {
    // Labels a failure inside the shared helper with the row that caused it.
    SCOPED_TRACE(c.properties);
    anim_test::ExpectAssetFails(
        std::string(R"({"type": "InputPropertyConfig", "properties": )") + c.properties + "}",
        "/properties", c.reason);
  }
}

}  // namespace
