/*
 * Exercises values that are described by JSON assets, kept in the engine's key-value store under
 * their id, and announced to listeners when set. Many tests write an asset, load it, set it and
 * inspect the store, or restart the engine and load the asset again to see what survived. The rest
 * cover temporary values that bypass the store, stored texts that can't be read, assets that fail
 * to load, and labels that follow a value. Pointers are loaded anew after each restart instead of
 * being reused.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"
#include "objectessentials/pref_manager.h"
#include "objectessentials/typed_values.h"
#include "objectessentials/value_extensions.h"
#include "tests/objectessentials/asset_fixture.h"

namespace {

namespace oe = quillo::objectessentials;
using namespace oe::scriptable;

// Adds nothing to the shared asset fixture; it gives these tests a suite name of their own.
class ValueTest : public oe_testing::AssetTest {};

TEST_F(ValueTest, BoolValueStartsFromItsInitialDatumAndPersistsAsAnInteger) {
    WriteAsset("Music", R"({"type": "BoolValue", "id": "music-id", "initialValue": true})");
    auto* music = Load<BoolValue>("Music");
    ASSERT_NE(music, nullptr);
    // Nothing is read until the first Get, which fills the cache with the initial datum but writes
    // nothing to the store.
    EXPECT_FALSE(music->Cached());
    EXPECT_TRUE(music->Get());
    EXPECT_TRUE(music->Cached());
    EXPECT_FALSE(engine::Store().HasKey("music-id"));

    music->Set(false);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Store().GetInt("music-id", -1), 0);

    RestartEngine();
    auto* reloaded = Load<BoolValue>("Music");
    ASSERT_NE(reloaded, nullptr);
    // The asset's initial datum is true, so false here must have come from the store.
    EXPECT_FALSE(reloaded->Get());
}

TEST_F(ValueTest, StoredIntegersAboveZeroReadAsTrue) {
    struct Case {
        int stored;
        bool reads;
    };
    // The rule is "above zero", not "nonzero": -1 reads as false, though a plain C++ conversion to
    // bool would make it true.
    const Case cases[] = {{5, true}, {1, true}, {0, false}, {-1, false}, {-40, false}};
    // The initial datum is true, so the rows that read false can't be falling back to it.
    WriteAsset("Flag", R"({"type": "BoolValue", "id": "flag", "initialValue": true})");
    auto* flag = Load<BoolValue>("Flag");
    ASSERT_NE(flag, nullptr);
    for (const auto& c : cases) {
        engine::Store().SetInt("flag", c.stored);
        // SetInt goes round the value object, so this call is needed to make the next Get read the
        // store again instead of keeping the previous row's datum.
        flag->OnAssetEnabled();
        EXPECT_EQ(flag->Get(), c.reads) << "stored " << c.stored;
    }
}

TEST_F(ValueTest, EverySetNotifiesBaseBinderThenChangedThenBinder) {
    BoolValue value;
    value.SetId("v");
    value.SetInitialValue(true);
    engine::Object owner("Owner");
    std::vector<std::string> order;
    value.BaseBinder().Bind(
        [&](const std::any& d) { order.push_back("base:" + oe::DatumText(std::any_cast<bool>(d))); }, &owner);
    auto changed =
        value.SubscribeChanged([&](oe::IValue<>& v) { order.push_back("changed:" + v.ValueText()); });
    value.Binder().Bind([&](bool d) { order.push_back("binder:" + oe::DatumText(d)); }, &owner);

    value.Set(true);  // the datum it already has
    value.Set(true);
    // Two sets of an unchanged datum give two full rounds of notices. Listeners must therefore not
    // take a notice as proof that the datum differs.
    EXPECT_EQ(order, (std::vector<std::string>{"base:true", "changed:true", "binder:true", "base:true",
                                               "changed:true", "binder:true"}));
}

TEST_F(ValueTest, AFailingHandlerStopsTheNotificationAfterTheDatumIsStored) {
    IntValue value;
    value.SetId("n");
    engine::Object owner("Owner");
    bool changed = false, typed = false;
    // The base binder is notified first, so a handler that throws there keeps both later listeners
    // from running.
    value.BaseBinder().Bind([](const std::any&) { throw std::runtime_error("handler failed"); }, &owner);
    auto sub = value.SubscribeChanged([&](oe::IValue<>&) { changed = true; });
    value.Binder().Bind([&](int) { typed = true; }, &owner);
    EXPECT_THROW(value.Set(4), std::runtime_error);
    // The store is written before anyone is notified. A caller that catches the exception must not
    // assume that the set was undone.
    EXPECT_EQ(engine::Store().GetInt("n", 0), 4);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(typed);
}

TEST_F(ValueTest, SetValueOfAnotherTypeIsAnInvalidCastAndChangesNothing) {
    IntValue value;
    value.SetId("n");
    int notified = 0;
    auto sub = value.SubscribeChanged([&](oe::IValue<>&) { ++notified; });
    // The type is checked before anything is stored or announced, and the text "7" isn't parsed
    // into a number.
    EXPECT_THROW(value.SetValue(std::any(std::string("7"))), engine::InvalidCastError);
    EXPECT_FALSE(engine::Store().HasKey("n"));
    EXPECT_EQ(notified, 0);
    value.SetValue(std::any(7));
    EXPECT_EQ(std::any_cast<int>(value.GetValue()), 7);
    EXPECT_EQ(notified, 1);
}

TEST_F(ValueTest, TemporaryValuesNeverTouchTheStore) {
    WriteAsset("Temp", R"({"type": "IntValue", "id": "temp", "isTemp": true, "initialValue": 7})");
    auto* temp = Load<IntValue>("Temp");
    ASSERT_NE(temp, nullptr);
    // A temporary value ignores its initial datum of 7 at first and reads as 0; only ResetOnBuild
    // below applies it.
    EXPECT_EQ(temp->Get(), 0);
    temp->Set(3);
    EXPECT_EQ(temp->Get(), 3);
    // Enabling the asset again keeps the datum in memory. For a stored value the same call leads
    // to a new read, but here the store has nothing to read.
    temp->OnAssetEnabled();
    EXPECT_EQ(temp->Get(), 3);
    // Clearing a temporary value only logs a message; the 3 stays.
    temp->ClearValue();
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "The Value is Temp"));
    EXPECT_EQ(temp->Get(), 3);
    EXPECT_FALSE(engine::Store().HasKey("temp"));

    // Puts the initial datum in memory, again without creating a key in the store.
    temp->ResetOnBuild();
    EXPECT_EQ(temp->Get(), 7);
    EXPECT_FALSE(engine::Store().HasKey("temp"));
}

TEST_F(ValueTest, ClearValueForgetsTheStoredDatum) {
    WriteAsset("Groups/Score", R"({"type": "IntValue", "id": "score", "initialValue": 10})");
    auto* score = Load<IntValue>("Groups/Score");
    ASSERT_NE(score, nullptr);
    // Stores a datum other than the initial 10, so that the reads after clearing can tell the two
    // apart.
    score->Set(25);
    int notified = 0;
    auto sub = score->SubscribeChanged([&](oe::IValue<>&) { ++notified; });
    score->ClearValueContext();
    EXPECT_FALSE(engine::Store().HasKey("score"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Groups/Score Cleared!"));
    EXPECT_EQ(score->Get(), 10);
    // Going from 25 back to 10 by clearing isn't announced, so listeners keep showing the old
    // datum until the next set.
    EXPECT_EQ(notified, 0);
    // Forces another read, which shows that the 25 is gone from the store as well as from memory.
    score->OnAssetEnabled();
    EXPECT_EQ(score->Get(), 10);
}

TEST_F(ValueTest, EveryValueTypeReadsBackAfterARestart) {
    WriteAsset("B", R"({"type": "BoolValue", "id": "b"})");
    WriteAsset("I", R"({"type": "IntValue", "id": "i"})");
    WriteAsset("F", R"({"type": "FloatValue", "id": "f"})");
    WriteAsset("S", R"({"type": "StringValue", "id": "s"})");
    WriteAsset("L", R"({"type": "LongValue", "id": "l"})");
    WriteAsset("D", R"({"type": "DoubleValue", "id": "d"})");
    WriteAsset("V2", R"({"type": "Vector2Value", "id": "v2"})");
    WriteAsset("V2I", R"({"type": "Vector2IntValue", "id": "v2i"})");
    WriteAsset("V3", R"({"type": "Vector3Value", "id": "v3", "initialValue": [1, 2, 3]})");
    WriteAsset("V3I", R"({"type": "Vector3IntValue", "id": "v3i"})");
    const auto setAll = [this] {
        Load<BoolValue>("B")->Set(true);
        Load<IntValue>("I")->Set(-12);
        Load<FloatValue>("F")->Set(0.1f);
        Load<StringValue>("S")->Set("héllo \"quoted\"");
        // This is 2^53 + 1, the first whole number a double can't hold. Passing through a double
        // on the way to or from the text would turn it into 9007199254740992.
        Load<LongValue>("L")->Set(9007199254740993LL);
        // The sum is 0.30000000000000004, which comes back exactly only if the text keeps 17
        // significant digits.
        Load<DoubleValue>("D")->Set(0.1 + 0.2);
        Load<Vector2Value>("V2")->Set({0.1f, -2.5f});
        Load<Vector2IntValue>("V2I")->Set({-3, 2147483647});
        Load<Vector3Value>("V3")->Set({1e-7f, 3.f, -0.f});
        Load<Vector3IntValue>("V3I")->Set({1, -2, 3});
    };
    // Checked before setAll, since the first set replaces the initial datum.
    EXPECT_EQ(Load<Vector3Value>("V3")->Get(), engine::Vec3(1, 2, 3));
    setAll();
    // A long is stored as a JSON text with a single "value" field, unlike bool and int values,
    // which use the store's integers.
    EXPECT_EQ(engine::Store().GetString("l", ""), R"({"value":9007199254740993})");
    RestartEngine();
    EXPECT_TRUE(Load<BoolValue>("B")->Get());
    EXPECT_EQ(Load<IntValue>("I")->Get(), -12);
    EXPECT_EQ(Load<FloatValue>("F")->Get(), 0.1f);
    EXPECT_EQ(Load<StringValue>("S")->Get(), "héllo \"quoted\"");
    EXPECT_EQ(Load<LongValue>("L")->Get(), 9007199254740993LL);
    EXPECT_EQ(Load<DoubleValue>("D")->Get(), 0.1 + 0.2);
    EXPECT_EQ(Load<Vector2Value>("V2")->Get(), engine::Vec2(0.1f, -2.5f));
    EXPECT_EQ(Load<Vector2IntValue>("V2I")->Get(), engine::IVec2(-3, 2147483647));
    EXPECT_EQ(Load<Vector3Value>("V3")->Get(), engine::Vec3(1e-7f, 3.f, -0.f));
    EXPECT_EQ(Load<Vector3IntValue>("V3I")->Get(), engine::IVec3(1, -2, 3));
}

TEST_F(ValueTest, InfiniteAndNaNDataReadBackAfterARestart) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr float finf = std::numeric_limits<float>::infinity();
    const double nan = std::nan("");
    const float fnan = std::nanf("");
    // Same bits or both NaN: NaN never equals itself.
    const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    WriteAsset("D", R"({"type": "DoubleValue", "id": "d"})");
    WriteAsset("V2", R"({"type": "Vector2Value", "id": "v2"})");
    WriteAsset("V3", R"({"type": "Vector3Value", "id": "v3"})");
    struct Case {
        double d;
        engine::Vec2 v2;
        engine::Vec3 v3;
        const char* storedDouble;
    };
    // JSON has no number for infinity or NaN, so these are stored as quoted words. The last row is
    // finite and shows that ordinary numbers stay unquoted.
    const Case cases[] = {
        {inf, {finf, 1.5f}, {-finf, fnan, 2.f}, R"({"value":"Infinity"})"},
        {-inf, {fnan, -finf}, {finf, 0.f, -finf}, R"({"value":"-Infinity"})"},
        {nan, {0.25f, fnan}, {fnan, fnan, fnan}, R"({"value":"NaN"})"},
        {0.1 + 0.2, {0.5f, 2.f}, {1.f, 2.f, 3.f}, R"({"value":0.30000000000000004})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedDouble);
        Load<DoubleValue>("D")->Set(c.d);
        Load<Vector2Value>("V2")->Set(c.v2);
        Load<Vector3Value>("V3")->Set(c.v3);
        // Looks at the text before the restart, so a wrong format is told apart from a fault in
        // reading it back.
        EXPECT_EQ(engine::Store().GetString("d", ""), c.storedDouble);
        RestartEngine();
        EXPECT_TRUE(same(Load<DoubleValue>("D")->Get(), c.d));
        const engine::Vec2 v2 = Load<Vector2Value>("V2")->Get();
        const engine::Vec3 v3 = Load<Vector3Value>("V3")->Get();
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(same(v2[i], c.v2[i])) << "x, y: " << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(same(v3[i], c.v3[i])) << "x, y, z: " << i;
        // An unreadable text would log a warning and give the initial datum; a count of zero shows
        // that the texts were really parsed.
        EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
    }
    // The store still holds the last row's vector, 0.5 and 2, written as plain numbers.
    EXPECT_EQ(engine::Store().GetString("v2", ""), R"({"x":0.5,"y":2.0})") << "finite texts as before";
}

TEST_F(ValueTest, AStoredTextThatIsNotTheTypeGivesTheInitialDatumAndIsKept) {
    // Each text fails in its own way: not JSON, an array, a quoted number, a missing field, a
    // fraction, and a number above the 32-bit limit of 2147483647.
    const char* bad[] = {"not json",
                         "[1,2,3]",
                         R"({"x": 1, "y": "2", "z": 3})",
                         R"({"x": 1, "y": 2})",
                         R"({"x": 1.5, "y": 2, "z": 3})",
                         R"({"x": 1, "y": 2, "z": 99999999999})"};
    WriteAsset("Cell", R"({"type": "Vector3IntValue", "id": "cell", "initialValue": [4, 5, 6]})");
    auto* cell = Load<Vector3IntValue>("Cell");
    ASSERT_NE(cell, nullptr);
    for (const char* text : bad) {
        engine::Store().SetString("cell", text);
        cell->OnAssetEnabled();
        // Cleared just before Get, so the warning must come from this read and not from an earlier
        // row.
        log().Clear();
        EXPECT_EQ(cell->Get(), engine::IVec3(4, 5, 6)) << text;
        EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Stored value under 'cell'")) << text;
        // Falling back to the initial datum doesn't overwrite the stored text, so reading alone
        // loses no data.
        EXPECT_EQ(engine::Store().GetString("cell", ""), text);
    }
}

TEST_F(ValueTest, PrefManagerGivesTheDefaultForAMissingKeyWithoutParsing) {
    EXPECT_EQ(PrefManager::Get<std::int64_t>("absent", 42), 42);
    // A missing key is a normal case and logs nothing, unlike a stored text that can't be read.
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
    PrefManager::Set<bool>("yes", true);
    // A bool goes into the store as an integer, the same form that BoolValue reads.
    EXPECT_EQ(engine::Store().GetInt("yes", -1), 1);
    PrefManager::Delete("yes");
    EXPECT_FALSE(engine::Store().HasKey("yes"));
}

TEST_F(ValueTest, MalformedValueAssetsFailWithTheFileAndField) {
    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {R"({"type": "BoolValue", "initialValue": true})", "id"},
        {R"({"type": "BoolValue", "id": "", "initialValue": true})", "id"},
        {R"({"type": "IntValue", "id": "x", "initialValue": "seven"})", "initialValue"},
        {R"({"type": "Vector2Value", "id": "x", "initialValue": [1]})", "initialValue"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each row gets its own file name, so the log check can tell which asset failed.
        const std::string name = "Bad" + std::to_string(n++);
        WriteAsset(name, c.json);
        log().Clear();
        // Loading through the common base type lets one loop cover assets of different value
        // types. A malformed asset gives null and an error, not an exception.
        EXPECT_EQ(Load<oe::scriptable::Value<>>(name), nullptr) << c.json;
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, name + ".json")) << c.json;
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, c.field)) << c.json;
    }
}

TEST_F(ValueTest, FreshValuesGetDistinctUuidIds) {
    BoolValue a, b;
    EXPECT_NE(a.id(), b.id());
    // 32 hex digits and 4 hyphens make 36 characters. ASSERT stops the test here, so the loop
    // doesn't judge positions in a text of the wrong length.
    ASSERT_EQ(a.id().size(), 36u);
    for (std::size_t i = 0; i < a.id().size(); ++i) {
        const char c = a.id()[i];
        // Hyphens at these positions split the digits into groups of 8, 4, 4, 4 and 12; the other
        // characters must be digits or lowercase a to f.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(c, '-');
        } else {
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << a.id();
        }
    }
}

// A small text target for the binding test. Being an engine object, it can also serve as the owner
// under which the binding is filed, and its starting text "unset" shows whether anything has been
// written yet.
struct Label : engine::Object {
    using engine::Object::Object;
    void SetText(std::string t) { text = std::move(t); }
    std::string text = "unset";
};

TEST_F(ValueTest, TextBindingWritesTheLabelAtEachChangeOnly) {
    IntValue score;
    score.SetId("score");
    score.SetInitialValue(5);
    Label label("Label");
    oe::ValueExtensions::Bind(score, label, "Score: {0} ({0})");
    // Binding doesn't write the current 5 to the label. Code that wants the text shown at once has
    // to set it itself.
    EXPECT_EQ(label.text, "unset");
    score.Set(12);
    // Each {0} in the format is replaced, not just the first.
    EXPECT_EQ(label.text, "Score: 12 (12)");

    // The label is the key for removal, so the set to 13 no longer reaches it.
    oe::ValueExtensions::UnBind(score, &label);
    score.Set(13);
    EXPECT_EQ(label.text, "Score: 12 (12)");
    EXPECT_FALSE(score.BaseBinder().HasBinding(&label));
}

}  // namespace
