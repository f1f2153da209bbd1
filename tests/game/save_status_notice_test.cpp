// The banner that tells the player their progress is not reaching the disk, and that it is again.
#include <sqlite3.h>

#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "game/shell/save_status_notice.h"
#include "tests/game/game_fixture.h"

namespace {

class SaveStatusNoticeTest : public GameTest {
  protected:
    SaveStatusNotice& Notice() {
        SaveStatusNotice* notice = engine().world().FindObjectOfType<SaveStatusNotice>();
        EXPECT_NE(notice, nullptr);
        return *notice;
    }
};

TEST_F(SaveStatusNoticeTest, AnOutageIsShownOnceForAWhileAndTheRecoveryToo) {
    StartLevel(2);
    ASSERT_TRUE(RunUntilFadeHidden());
    SaveStatusNotice& notice = Notice();
    ShowHidable& banner = *notice.Banner();
    EXPECT_FALSE(banner.Showing()) << "nothing to say while saves reach the disk";

    // Another program holds the save file's write lock: the next save cannot reach the disk.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir() / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    GameManager::SetCurrentLevel(3);
    RunFrames(1);
    EXPECT_TRUE(banner.Showing());
    EXPECT_EQ(notice.Title()->text(), SaveStatusNotice::kUnsavedText);
    GameManager::SetCurrentLevel(4);
    RunFrames(60);
    EXPECT_TRUE(banner.Showing()) << "one outage, one notice, up for a few seconds";
    EXPECT_TRUE(RunUntil([&] { return !banner.Showing(); }, 60 * 6)) << "then it goes";

    sqlite3_close(other);
    ASSERT_TRUE(engine::Store().RetrySaving());
    RunFrames(1);
    EXPECT_TRUE(banner.Showing());
    EXPECT_EQ(notice.Title()->text(), SaveStatusNotice::kSavedAgainText);
    EXPECT_TRUE(RunUntil([&] { return !banner.Showing(); }, 60 * 4));
}

}  // namespace
