/*
 * Exercises trees of collections in which each node has its own items and child nodes, and where
 * enumeration, search, removal and change notices reach across levels. SetParent links a node to
 * its parent or releases it, and a change in a node is reported to its ancestors. Keyed tables
 * look keys up over the whole subtree and must stay current when a descendant changes. The last
 * test edits the saved child lists directly and lets OnValidate bring the parent links back in
 * line.
 */
#include "objectessentials/tree_collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace quillo::objectessentials::scriptable::utils;

// Equality covers key and value together, so removing or finding by item needs both to match,
// while the predicates in the tests look at the key alone.
struct Score {
    std::string key;
    int value = 0;
    const std::string& Key() const { return key; }
    int Value() const { return value; }
    bool operator==(const Score&) const = default;
};

using ScoreTree = TreeCollection<Score>;

class ScoreTable : public KeyBasedTreeCollection<std::string, int, Score> {
  public:
    using KeyBasedTreeCollection::KeyBasedTreeCollection;

  protected:
    // Builds the stored item from a key and a value, which the generic base can't do for a type it
    // doesn't know.
    Score CreateKeyAndValue(const std::string& key, const int& value) override { return {key, value}; }
};

std::vector<std::string> Keys(const ScoreTree& tree) {
    std::vector<std::string> keys;
    for (const Score& s : tree)
        keys.push_back(s.key);
    return keys;
}

class TreeCollectionTest : public ::testing::Test {
  protected:
    // Root holds a and b, Child holds c and a second a, and Grandchild holds d. The repeated key
    // lets the tests tell a node's own match from one further down.
    void SetUp() override {
        root.items = {{"a", 1}, {"b", 2}};
        child.items = {{"c", 3}, {"a", 9}};
        grandchild.items = {{"d", 4}};
        child.SetParent(&root);
        grandchild.SetParent(&child);
    }
    // Members are destroyed in reverse order of declaration, so in this chain a node goes before
    // its parent.
    ScoreTree root{"Root"}, child{"Child"}, grandchild{"Grandchild"};
};

TEST_F(TreeCollectionTest, EnumeratesDepthFirstAndFindsItsRoot) {
    // A node's own items come first, then those of its children, and the duplicate key is kept.
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"a", "b", "c", "a", "d"}));
    EXPECT_EQ(&grandchild.Root(), &root);
    EXPECT_EQ(grandchild.Parent(), &child);
    ASSERT_EQ(root.Children().size(), 1u);

    // Moving to a new parent also takes the node off the old parent's list. The order stays the
    // same because Grandchild now follows Child under Root.
    grandchild.SetParent(&root);
    EXPECT_TRUE(child.Children().empty());
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"a", "b", "c", "a", "d"}));
    grandchild.SetParent(nullptr);
    EXPECT_EQ(&grandchild.Root(), &grandchild);
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"a", "b", "c", "a"}));
}

TEST_F(TreeCollectionTest, ModificationsTravelUpTheTree) {
    int rootModified = 0;
    auto sub = root.SubscribeModified([&](ScoreTree& item) {
        // The handler is given the node it subscribed to, not the grandchild where the change
        // began.
        EXPECT_EQ(&item, &root);
        ++rootModified;
    });
    grandchild.AddItem({"e", 5});
    EXPECT_EQ(rootModified, 1);
    sub.Reset();
    grandchild.SetParent(nullptr);
    int childModified = 0;
    // Subscribed after the detachment, so that only the later AddItem could raise the count.
    auto childSub = child.SubscribeModified([&](ScoreTree&) { ++childModified; });
    grandchild.AddItem({"f", 6});
    EXPECT_EQ(childModified, 0);
}

TEST_F(TreeCollectionTest, RemoveAndUpdateTouchChildrenOnlyWithoutOwnMatches) {
    // The inner lambda copies the key, since the parameter is gone by the time the predicate runs.
    const auto keyIs = [](std::string k) { return [k](const Score& s) { return s.key == k; }; };
    // Root has its own "a", so Child's is left alone. The second call finds none in Root and goes
    // down to Child.
    root.RemoveItem(keyIs("a"));
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"b", "c", "a", "d"}));
    root.RemoveItem(keyIs("a"));
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"b", "c", "d"}));
    root.RemoveItem(Score{"d", 4});
    EXPECT_FALSE(root.HasItem(keyIs("d")));
    EXPECT_TRUE(root.HasItem(Score{"c", 3}));

    // Root has no "c" of its own, so the update lands in Child.
    root.UpdateItem(keyIs("c"), Score{"c", 30});
    EXPECT_TRUE(child.HasItem(Score{"c", 30}));

    const auto odd =
        ScoreTree::FindAllIndexes({{"x", 1}, {"y", 2}, {"z", 3}}, [](const Score& s) { return s.value % 2; });
    std::vector<int> indexes;
    for (int i : odd)
        indexes.push_back(i);
    EXPECT_EQ(indexes, (std::vector<int>{0, 2}));
}

TEST(KeyBasedTreeCollectionTest, LooksUpAddsAndUpdatesAcrossTheTree) {
    ScoreTable root("Root"), child("Child");
    root.Add("a", 1);
    child.Add("c", 3);
    child.SetParent(&root);
    EXPECT_TRUE(root.HasKey("c"));
    EXPECT_EQ(root["a"], 1);
    EXPECT_EQ(root["c"], 3);
    // The index operator gives 0 for a missing key, which looks the same as a stored 0; Get lets
    // the caller choose the fallback.
    EXPECT_EQ(root["zz"], 0);
    EXPECT_EQ(KeyBaseCollectionExtensions::Get(root, std::string("zz"), -1), -1);

    root.UpdateItem("a", 10);
    EXPECT_EQ(root["a"], 10);
    // A key held by a child is updated there, and the asking collection sees the new value.
    root.UpdateItem("c", 30);
    EXPECT_EQ(child["c"], 30);
    EXPECT_EQ(root["c"], 30);

    // "c" belongs to Child, yet Root refuses it: a key may not be added where the subtree already
    // has it.
    EXPECT_THROW(root.Add("c", 5), std::invalid_argument);
}

TEST(KeyBasedTreeCollectionTest, AncestorsAnswerWithTheValuesOfAChangedDescendant) {
    ScoreTable root("Root"), child("Child"), grandchild("Grandchild");
    root.Add("a", 1);
    child.SetParent(&root);
    grandchild.SetParent(&child);
    grandchild.Add("g", 7);
    EXPECT_EQ(root["g"], 7);  // the root's cache is built now, over the whole tree

    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* key;
        // Using 0 for "gone" works as long as no item in this test holds a real 0.
        int expected;  // 0: gone
    };
    // The rows share one tree and depend on their order: "h" is added by the second and removed by
    // the fourth, and the subtree that rejoins in the last still carries the 70 set by the first.
    const Change changes[] = {
        {"a grandchild's own update", [&] { grandchild.UpdateItem("g", 70); }, "g", 70},
        {"a grandchild's new entry", [&] { grandchild.Add("h", 8); }, "h", 8},
        {"a child's new entry", [&] { child.Add("c", 3); }, "c", 3},
        {"an item removed below",
         [&] {
             grandchild.RemoveItem(Score{"h", 8});
         },
         "h", 0},
        {"a subtree leaving", [&] { grandchild.SetParent(nullptr); }, "g", 0},
        {"a subtree joining", [&] { grandchild.SetParent(&child); }, "g", 70},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(root.HasKey(c.key), c.expected != 0);
        EXPECT_EQ(root[c.key], c.expected);
        EXPECT_EQ(child[c.key], c.expected);
    }
}

TEST(TreeValidationTest, AdoptsNewcomersReleasesOutgoersAndDropsDeadChildren) {
    ScoreTree parent("Parent"), kept("Kept"), added("Added"), other("Other");
    kept.SetParent(&parent);
    // lastChildren is the earlier list that OnValidate compares with children. Copying it after
    // each SetParent makes the edit below the only difference.
    parent.lastChildren = parent.children;
    auto gone = std::make_unique<ScoreTree>("Gone");
    gone->SetParent(&parent);
    parent.lastChildren = parent.children;

    // As an editor would leave the saved lists: a newcomer appended, "kept" removed, "gone" deleted.
    parent.children = {engine::Ref<ScoreTree>(&added), engine::Ref<ScoreTree>(gone.get())};
    // Must come before OnValidate, so that the list holds a reference whose target no longer
    // exists.
    gone.reset();
    int modified = 0;
    auto sub = parent.SubscribeModified([&](ScoreTree&) { ++modified; });
    parent.OnValidate();
    EXPECT_EQ(added.Parent(), &parent);
    EXPECT_EQ(kept.Parent(), nullptr);
    ASSERT_EQ(parent.Children().size(), 1u);
    EXPECT_EQ(parent.Children()[0].get(), &added);
    EXPECT_EQ(parent.lastChildren, parent.children);
    // The number of notices during validation is left open; at least one is required.
    EXPECT_GE(modified, 1);

    modified = 0;
    added.AddItem({"n", 1});
    // Exactly one notice shows that the adopted node reports to its new parent, and does so only
    // once.
    EXPECT_EQ(modified, 1);
}

}  // namespace
