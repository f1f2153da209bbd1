/*
 * Checks groups of keyed values loaded from JSON assets, and the fields that refer to them. The
 * tests write small asset trees, load the root through Values::Default() or another group through
 * Load, then list the keys, look them up or read them through a ValueField. Assets have to be
 * written before the first load that needs them, since a loaded root is kept, while a root that
 * failed to load is tried again. Much of the checking is done through the log: an unknown key is a
 * warning, a broken asset an error. The last test reads the assets shipped with the game instead.
 */
#include "objectessentials/values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectessentials/typed_values.h"
#include "objectessentials/value_field.h"
#include "tests/objectessentials/asset_fixture.h"

namespace {

namespace oe = quillo::objectessentials;
using oe::scriptable::BoolValue;
using oe::scriptable::IntValue;
using oe::scriptable::ValueField;
using oe::scriptable::utils::Values;

class ValuesTest : public oe_testing::AssetTest {
  protected:
    // Writes the root group with A and B of its own and C in a child group. It only writes files
    // and loads nothing, so a test may still add or replace assets afterwards. C has no
    // initialValue and reads as false.
    void WriteTree() {
        WriteAsset("Values/A", R"({"type": "BoolValue", "id": "a", "initialValue": true})");
        WriteAsset("Values/B", R"({"type": "IntValue", "id": "b", "initialValue": 2})");
        WriteAsset("Values/C", R"({"type": "BoolValue", "id": "c"})");
        WriteAsset("ValueGroups/Child",
                   R"({"type": "Values", "items": [{"key": "C", "value": "Values/C"}]})");
        WriteAsset("ValueGroups/Values", R"({"type": "Values", "children": ["ValueGroups/Child"],
            "items": [{"key": "A", "value": "Values/A"}, {"key": "B", "value": "Values/B"}]})");
    }

    std::vector<std::string> Keys(const Values& group) {
        std::vector<std::string> keys;
        for (const auto& entry : group)
            keys.push_back(entry.key);
        return keys;
    }
};

TEST_F(ValuesTest, EnumeratesOwnItemsBeforeEachChildDepthFirst) {
    WriteTree();
    WriteAsset("ValueGroups/Grandchild",
               R"({"type": "Values", "items": [{"key": "D", "value": "Values/B"}]})");
    WriteAsset("ValueGroups/Mid", R"({"type": "Values", "children": ["ValueGroups/Grandchild"],
        "items": [{"key": "M", "value": "Values/A"}]})");
    WriteAsset("ValueGroups/Wide", R"({"type": "Values", "children": ["ValueGroups/Mid", "ValueGroups/Child"],
        "items": [{"key": "W", "value": "Values/A"}]})");
    EXPECT_EQ(Keys(*Values::Default()), (std::vector<std::string>{"A", "B", "C"}));
    // Wide gives its own W, then all of Mid (its M, then D from Grandchild), and only then C from
    // its second child. Going level by level would give W, M, C, D.
    EXPECT_EQ(Keys(*Load<Values>("ValueGroups/Wide")), (std::vector<std::string>{"W", "M", "D", "C"}));
}

TEST_F(ValuesTest, LooksUpKeysAcrossTheTreeAndWarnsForUnknownOnes) {
    WriteTree();
    Values* root = Values::Default();
    ASSERT_NE(root, nullptr);
    // The second call returns the same object, so the root is not loaded anew at each use.
    EXPECT_EQ(root, Values::Default());
    // Compared by address: the lookup returns the very asset that Load gives, so a change through
    // one is seen through the other.
    EXPECT_EQ((*root)["C"], dynamic_cast<oe::IValue<>*>(Load<BoolValue>("Values/C")));
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);

    EXPECT_EQ((*root)["Z"], nullptr);
    ASSERT_EQ(log().Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Value Key NotFound:Z"));

    // Cleared so that the count below covers only the lookup with the wrong type, which returns
    // null without a warning because the key itself is known.
    log().Clear();
    EXPECT_EQ(root->Get<int>("A"), nullptr);  // a bool value asked for as an int
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
    ASSERT_NE(root->Get<int>("B"), nullptr);
    EXPECT_EQ(root->Get<int>("B")->Get(), 2);
}

TEST_F(ValuesTest, ADuplicateKeyFailsTheFirstLookupAndKeepsWhatCameBefore) {
    WriteAsset("Values/A", R"({"type": "BoolValue", "id": "a"})");
    WriteAsset("Values/B", R"({"type": "BoolValue", "id": "b"})");
    WriteAsset("ValueGroups/Child", R"({"type": "Values",
        "items": [{"key": "A", "value": "Values/B"}, {"key": "Late", "value": "Values/B"}]})");
    WriteAsset("ValueGroups/Values", R"({"type": "Values", "children": ["ValueGroups/Child"],
        "items": [{"key": "A", "value": "Values/A"}]})");
    Values* root = Values::Default();
    ASSERT_NE(root, nullptr);
    // The first lookup fills the table in listing order: the root's A goes in, then the child's A
    // collides and throws, before Late is reached.
    EXPECT_THROW((*root)["A"], std::invalid_argument);
    // The table is not filled again: later lookups use what went in before the collision. A is
    // therefore the root's Values/A, and Late counts as unknown.
    EXPECT_EQ((*root)["A"], dynamic_cast<oe::IValue<>*>(Load<BoolValue>("Values/A")));
    EXPECT_EQ((*root)["Late"], nullptr);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Value Key NotFound:Late"));
}

TEST_F(ValuesTest, AMissingRootIsRetriedAtTheNextUse) {
    EXPECT_EQ(Values::Default(), nullptr);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "ValueGroups/Values"));
    ValueField<bool> field("A");
    EXPECT_EQ(field.Item(), nullptr);
    // Item() returns null for a value it cannot find, but reading the field as a bool throws.
    EXPECT_THROW((void)static_cast<bool>(field), engine::InvalidOperationError);

    WriteTree();
    EXPECT_NE(Values::Default(), nullptr);
    // The same field object works now, because it looks for the root at each use and did not keep
    // the earlier failure.
    EXPECT_TRUE(static_cast<bool>(field));
}

TEST_F(ValuesTest, BrokenGroupsFailToLoadWithTheFileNamed) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"type": "Values", "children": ["ValueGroups/Nowhere"]})", "Nowhere"},
        {R"({"type": "Values", "items": [{"value": "Values/A"}]})", "key"},
        {R"({"type": "Values", "children": ["ValueGroups/Broken3"]})", "Broken3"},  // its own child
        {R"({"type": "Values", "items": [{"key": "G", "value": "ValueGroups/Child"}]})", "is a"},
    };
    // The normal tree comes first, so that Values/A and ValueGroups/Child exist and the cases
    // naming them do not fail for want of a file.
    WriteTree();
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "ValueGroups/Broken" + std::to_string(n++);
        WriteAsset(name, c.json);
        // Cleared for each case, so the message looked for can only come from this load.
        log().Clear();
        EXPECT_EQ(Load<Values>(name), nullptr) << c.json;
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, c.mentions)) << c.json;
    }
}

// Unlike a broken child group, which makes the whole group fail, a broken value leaves the group
// usable: only its entry is dropped, with an error.
TEST_F(ValuesTest, ABrokenValueAssetCostsOnlyItsOwnEntry) {
    struct Case {
        const char* what;
        const char* asset;  // nullptr: no file at all
        const char* mentions;
    };
    const Case cases[] = {
        {"no id", R"({"type": "BoolValue", "initialValue": true})", "'id'"},
        {"malformed", R"({"type": "BoolValue", "id": )", "malformed JSON"},
        {"unknown type", R"({"type": "BoolValue2", "id": "x"})", "unknown asset type"},
        {"missing file", nullptr, "file not found"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The root loaded in the case before would otherwise be returned again, and the new files
        // never read.
        RestartEngine();
        WriteTree();
        const std::string broken = "Values/Broken" + std::to_string(n++);
        if (c.asset) WriteAsset(broken, c.asset);
        // Replaces the root from WriteTree with one that has X between A and B, so the test also
        // shows that the entries after the broken one are still read.
        WriteAsset("ValueGroups/Values", R"({"type": "Values", "children": ["ValueGroups/Child"],
            "items": [{"key": "A", "value": "Values/A"}, {"key": "X", "value": ")" +
                                             broken + R"("},
                      {"key": "B", "value": "Values/B"}]})");
        log().Clear();
        Values* root = Values::Default();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Keys(*root), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, broken + ".json"));
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, c.mentions));
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "'X'")) << "names the entry left out";
        EXPECT_TRUE(ValueField<bool>("A"));
        // The dropped entry behaves like a key that was never there.
        EXPECT_EQ((*root)["X"], nullptr);
    }
}

TEST_F(ValuesTest, AValueFieldResolvesByKeyAtEveryUseOrUsesItsDirectReference) {
    WriteTree();
    ValueField<bool> field("A");
    EXPECT_EQ(field.Item(), dynamic_cast<oe::IValue<bool>*>(Load<BoolValue>("Values/A")));
    EXPECT_TRUE(static_cast<bool>(field));
    // The same field now gives C's value, so the result for A was not kept.
    field.key = "C";
    EXPECT_FALSE(static_cast<bool>(field));

    BoolValue direct;
    direct.SetTemp(true);
    direct.Set(true);
    // With this type the field uses its item and ignores the key. "Z" is in no group, so a lookup
    // would log a warning; the count of zero below shows that none took place.
    field.type = ValueField<bool>::Type::Scriptable;
    field.item = &direct;
    field.key = "Z";
    EXPECT_EQ(field.Item(), &direct);
    EXPECT_TRUE(static_cast<bool>(field));
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);

    // A type the field does not handle throws instead of falling back to the key or the item.
    field.type = static_cast<ValueField<bool>::Type>(2);
    EXPECT_THROW(field.Item(), std::out_of_range);
}

// The assets shipped with the game: the two audio switches, on at the first start.
class ShippedValuesTest : public testing_support::HeadlessTest {};

TEST_F(ShippedValuesTest, TheRootGroupHoldsBothAudioSwitchesOnByDefault) {
    for (const char* key : {"MUSIC", "SOUND_EFFECT"}) {
        ValueField<bool> field(key);
        // An ASSERT, because reading a field without an item throws.
        ASSERT_NE(field.Item(), nullptr) << key;
        EXPECT_TRUE(static_cast<bool>(field)) << key;
    }
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
    // The loop sees only two keys; an error count of zero also shows that no other entry of the
    // shipped group was dropped as broken.
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
