#include <gtest/gtest.h>

#include "engine/core/lifetime.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::LogLevel;
using engine::Vec2;
using engine::ui::AnimationState;
using engine::ui::AnimationTrack;
using engine::ui::Animator;
using engine::ui::CanvasGroup;
using engine::ui::Ease;

// A panel's usual pair: "Show" pops in over 0.5 s (30 frames at 60 fps), "Hide" fades out.
class AnimatorTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = &Widget("Panel", {0, 0}, {400, 400});
        group = &panel->gameObject().AddComponent<CanvasGroup>();
        animator = &panel->gameObject().AddComponent<Animator>();
        animator->AddState({"Show",
                            0.f,
                            false,
                            {AnimationTrack::Scale(0.f, 1.f, 0.5f, Ease::Linear),
                             AnimationTrack::Alpha(0.f, 1.f, 0.25f, Ease::Linear)}});
        animator->AddState({"Hide",
                            0.f,
                            false,
                            {AnimationTrack::Alpha(1.f, 0.f, 0.3f),
                             AnimationTrack::Offset({0, 0}, {0, -200}, 0.2f, Ease::InQuad, 0.1f)}});
        animator->AddState({"Pulse", 0.5f, true, {AnimationTrack::Scale(1.f, 1.2f, 0.5f, Ease::InOutQuad)}});
    }
    float normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    float scale() const { return panel->transform().localScale().x; }

    engine::ui::RectTransform* panel = nullptr;
    CanvasGroup* group = nullptr;
    Animator* animator = nullptr;
};

TEST(AnimatorHash, StringToHashIsStableFnv1a) {
    EXPECT_EQ(Animator::StringToHash("Show"), 695479900);
    EXPECT_EQ(Animator::StringToHash("Hide"), -519275571);
    EXPECT_EQ(Animator::StringToHash(""), -2128831035);
    EXPECT_NE(Animator::StringToHash("show"), Animator::StringToHash("Show"));
}

TEST_F(AnimatorTest, AStatePlayedOnceReachesNormalizedOneAfterItsLengthAndStaysThere) {
    animator->Play("Show");
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Show"));
    EXPECT_TRUE(info.IsName("Show"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.f);
    EXPECT_FLOAT_EQ(scale(), 0.f);  // applied at once: no frame at rest size before the pop-in
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);

    RunFrames(15);
    EXPECT_NEAR(normalized(), 0.5f, 1e-4f);
    EXPECT_NEAR(scale(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);  // the alpha track is over after 0.25 s
    RunFrames(14);
    EXPECT_LT(normalized(), 0.99f);
    RunFrames(1);
    EXPECT_GE(normalized(), 0.99f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(normalized(), 1.f);
    RunFrames(30);
    EXPECT_FLOAT_EQ(normalized(), 1.f);
    EXPECT_FLOAT_EQ(scale(), 1.f);
    // Its last pose was applied when it got there; a finished state moves nothing any more.
    group->SetAlpha(0.4f);
    RunFrames(2);
    EXPECT_FLOAT_EQ(group->alpha(), 0.4f);
    animator->Play("Show", 0, 1.f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f) << "playing it again applies it again";
    animator->Play("Show", 0, 0.5f);
    EXPECT_FALSE(animator->updatesPaused());
    RunFrames(15);
    EXPECT_FLOAT_EQ(normalized(), 1.f) << "and it plays on once played again";
}

TEST_F(AnimatorTest, AFinishedStateReplacedByALongerOneGoesOnFromWhereItStood) {
    animator->Play("Show");
    RunFrames(40);
    ASSERT_FLOAT_EQ(normalized(), 1.f);
    EXPECT_TRUE(animator->updatesPaused()) << "held at its end: nothing to do each frame";
    // The same name, twice as long: 0.5 s in, it is halfway and plays on from there.
    animator->AddState({"Show", 0.f, false, {AnimationTrack::Scale(0.f, 2.f, 1.f, Ease::Linear)}});
    EXPECT_FALSE(animator->updatesPaused());
    EXPECT_FLOAT_EQ(normalized(), 0.5f);
    RunFrames(15);
    EXPECT_NEAR(normalized(), 0.75f, 1e-4f);
    EXPECT_NEAR(scale(), 1.5f, 1e-3f);
    RunFrames(20);
    EXPECT_FLOAT_EQ(normalized(), 1.f);
    EXPECT_FLOAT_EQ(scale(), 2.f);  // the track's end, exactly
    // Shorter than where it stands: it holds its end.
    animator->AddState({"Show", 0.f, false, {AnimationTrack::Scale(0.f, 3.f, 0.25f, Ease::OutBack)}});
    RunFrames(1);
    EXPECT_FLOAT_EQ(normalized(), 1.f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.25f);
}

// What a show/hide panel does: poll the state from a routine once per frame.
engine::Routine WaitForState(Animator* animator, int hash, int* doneFrame) {
    co_await engine::WaitUntil([animator, hash] {
        const auto info = animator->GetCurrentAnimatorStateInfo(0);
        return info.shortNameHash == hash && info.normalizedTime >= 0.99f;
    });
    *doneFrame = static_cast<int>(engine::Time::frameCount());
}

TEST_F(AnimatorTest, ARoutinePollingTheStateSeesItsEndInTheFrameItEnds) {
    animator->Play("Hide");
    const int start = static_cast<int>(engine::Time::frameCount());
    int doneFrame = -1;
    animator->StartRoutine(WaitForState(animator, Animator::StringToHash("Hide"), &doneFrame));
    RunFrames(40);
    EXPECT_EQ(doneFrame - start, 18);  // 0.3 s at 60 fps; 0.99 of it is reached in frame 18
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    EXPECT_EQ(panel->animatedOffset(), Vec2(0, -200));
}

TEST_F(AnimatorTest, PlayCanStartAStatePartWayThrough) {
    animator->Play("Show", 0, 0.5f);
    EXPECT_FLOAT_EQ(normalized(), 0.5f);
    EXPECT_NEAR(scale(), 0.5f, 1e-5f);
    RunFrames(15);
    EXPECT_FLOAT_EQ(normalized(), 1.f);
    // Restarting the state that plays goes back to the given time; past the end clamps to 1.
    animator->Play("Show");
    EXPECT_FLOAT_EQ(normalized(), 0.f);
    animator->Play(Animator::StringToHash("Show"), 0, 3.f);
    EXPECT_FLOAT_EQ(normalized(), 1.f);
}

TEST_F(AnimatorTest, LoopingStatesWrapTheirTracksWhileNormalizedTimeCountsLoops) {
    animator->Play("Pulse");
    RunFrames(45);  // one and a half loops
    EXPECT_NEAR(normalized(), 1.5f, 1e-3f);
    EXPECT_NEAR(scale(), 1.1f, 1e-3f);  // halfway through the eased pulse
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).loop);
    animator->Play("Pulse", 0, 2.25f);
    EXPECT_NEAR(normalized(), 2.25f, 1e-5f);
}

TEST_F(AnimatorTest, TheAnimatorFollowsScaledTime) {
    animator->Play("Show");
    engine::Time::SetTimeScale(0.f);
    RunFrames(60);
    EXPECT_FLOAT_EQ(normalized(), 0.f);
    engine::Time::SetTimeScale(2.f);
    RunFrames(15);
    EXPECT_FLOAT_EQ(normalized(), 1.f);
}

TEST_F(AnimatorTest, DisablingRestoresRestValuesAndForgetsTheState) {
    animator->Play("Hide");
    RunFrames(40);
    panel->gameObject().SetActive(false);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    EXPECT_EQ(panel->animatedOffset(), Vec2(0, 0));

    animator->SetDefaultState("Show");
    panel->gameObject().SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Show"));
}

TEST_F(AnimatorTest, AlphaGoesToTheGraphicsWhenThereIsNoGroup) {
    auto& icon = Widget("Icon", {0, 0}, {50, 50}, &panel->gameObject());
    auto& image = icon.gameObject().AddComponent<engine::ui::Image>();
    auto& iconAnimator = icon.gameObject().AddComponent<Animator>();
    iconAnimator.AddState({"Fade", 0.f, false, {AnimationTrack::Alpha(1.f, 0.25f, 0.1f)}});
    iconAnimator.Play("Fade");
    RunFrames(10);
    EXPECT_FLOAT_EQ(image.animatedAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(image.color().a, 1.f);
}

TEST_F(AnimatorTest, TracksFollowTheirTargetsAsComponentsAndChildrenComeAndGo) {
    auto& icon = Widget("Icon", {0, 0}, {50, 50}, &panel->gameObject());
    auto& image = icon.gameObject().AddComponent<engine::ui::Image>();
    animator->AddState({"Blink", 1.f, true, {AnimationTrack::Alpha(1.f, 0.f, 1.f).On("Icon")}});
    animator->Play("Blink");
    engine::Time::SetFixedDeltaTime(1.f / 60.f);
    RunFrames(15);
    const float first = image.animatedAlpha();
    EXPECT_LT(first, 1.f);
    // A group put on the target takes the alpha from then on; the image keeps its last value.
    auto& iconGroup = icon.gameObject().AddComponent<CanvasGroup>();
    RunFrames(15);
    EXPECT_FLOAT_EQ(image.animatedAlpha(), first);
    EXPECT_LT(iconGroup.alpha(), first);
    // With the group gone, the image again.
    engine::DestroyImmediate(&iconGroup);
    RunFrames(5);
    EXPECT_LT(image.animatedAlpha(), first);
    // The target gone: nothing to move and nothing reported; a new child by that name is not
    // taken up while the state plays (the animator remembers the one it found).
    engine::DestroyImmediate(&icon.gameObject());
    RunFrames(5);
    auto& again = Widget("Icon", {0, 0}, {50, 50}, &panel->gameObject());
    auto& newImage = again.gameObject().AddComponent<engine::ui::Image>();
    RunFrames(5);
    EXPECT_FLOAT_EQ(newImage.animatedAlpha(), 1.f);
    // Replacing the playing state's tracks moves what the new ones name.
    animator->AddState({"Blink", 1.f, true, {AnimationTrack::Scale(1.f, 2.f, 1.f)}});
    RunFrames(5);
    EXPECT_GT(scale(), 1.f);
    EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(AnimatorTest, UnknownStatesAndLayersAreReportedAndChangeNothing) {
    animator->Play("Show");
    RunFrames(5);
    const auto before = animator->GetCurrentAnimatorStateInfo(0);
    animator->Play("Missing");
    animator->Play(12345);
    animator->Play("Hide", 1);
    const auto after = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(after.shortNameHash, before.shortNameHash);
    EXPECT_FLOAT_EQ(after.normalizedTime, before.normalizedTime);
    EXPECT_EQ(log().Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "\"Missing\""));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).shortNameHash, 0);
}

TEST(AnimatorEase, EveryCurveRunsFromZeroToOne) {
    for (const Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                         Ease::OutCubic, Ease::InOutCubic, Ease::InBack, Ease::OutBack}) {
        EXPECT_NEAR(engine::ui::Evaluate(e, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(engine::ui::Evaluate(e, 1.f), 1.f, 1e-6f);
        EXPECT_NEAR(engine::ui::Evaluate(e, 2.f), 1.f, 1e-6f);
    }
    EXPECT_LT(engine::ui::Evaluate(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(engine::ui::Evaluate(Ease::OutBack, 0.8f), 1.f);  // overshoots before settling
}

}  // namespace
