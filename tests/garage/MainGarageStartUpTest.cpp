// The hub's start-up: the first run, the lock state, the test-car messages and prompts by the number of
// visits, the level-up diamonds, the screen-ratio shift, and the missing-files and permission panels.
#include <limits>

#include "garage/AskPermissionButton.h"
#include "garage/MenuHelpers.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/sky/DayNightSky.h"
#include "tests/garage/GarageFixture.h"

using engine::Prefs;

namespace {
const std::string kDefault = MainGarageManager::kDefaultCareerName;
}  // namespace

// The test stores nothing itself before LoadHub, so each stored value checked below was written by
// the hub's own start-up.
TEST_F(GarageTest, FreshSaveCreatesTheHiddenDefaultCareer) {
    MainGarageManager* hub = LoadHub();
    // A failed ASSERT leaves the test body here, which matters because hub is dereferenced further
    // down.
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(Int(Keys::kGameStatus), 1);
    EXPECT_EQ(Int(Keys::kCurrentInstalledVersion), 200);
    EXPECT_EQ(Int(Keys::kLoadedBefore), 1);
    EXPECT_EQ(Int(Keys::kCurrentGraphicsLevel), 0);
    EXPECT_EQ(Str(Keys::kCurrentPlayerName), kDefault);
    EXPECT_EQ(TheManager::currentPlayerName, kDefault);
    // Hidden: no status, not listed; the opening counter of the nameless first run is the bare key.
    EXPECT_FALSE(Prefs::HasKey(CareerKey(kDefault, Keys::kCareerStatus)));
    EXPECT_FALSE(Prefs::HasKey(Keys::kPlayerNames));
    EXPECT_EQ(Int(Keys::kMainGarageOpenedNew), 1);
    EXPECT_EQ(Str(CareerKey(kDefault, Keys::kCurrentCarID)), "080");
    EXPECT_FLOAT_EQ(Prefs::GetFloat(CareerKey(kDefault, Keys::kAudioVolume)), 1.0f);
    // The start-career panel with every lock, no test-car message.
    EXPECT_TRUE(Showing("UI Root/StartCareerParent"));
    EXPECT_TRUE(Showing("UI Root/NoCareerParent"));
    EXPECT_FALSE(Showing("UI Root/CareerStatusParent"));
    EXPECT_FALSE(Showing("UI Root/PlayerNameParent"));
    // The four locks share one parent path. The name streamed after the check tells which one
    // failed.
    for (const char* lock : {"DriveEntry/Lock", "GarageEntry/Lock", "BankEntry/Lock", "CareersEntry/Lock"}) {
        EXPECT_TRUE(Showing(std::string("UI Root/MainButtons/MainButtonsPivot/ButtonSprites/") + lock))
            << lock;
    }
    EXPECT_FALSE(Showing("UI Root/MessageParent"));
    // The first hub of the run: noon, the start fade, the display car of the test car.
    EXPECT_FLOAT_EQ(TheManager::theGameHour, 12.0f);
    EXPECT_EQ(TheManager::currentScene, "MainGarage");
    // The car's object carries the id just stored as the career's current car, "080", so the
    // stored choice and the model on display agree.
    EXPECT_NE(Object("080_PartsSimple(Clone)"), nullptr);
    EXPECT_EQ(hub->currentButtonName, "DRIVE");
    EXPECT_EQ(TheManager::leagueLabelColors.size(), 11u);
}

// The hour is set on the sky object of the first hub but read back from TheManager's static after
// the second load. It must therefore be carried out of the scene that is being replaced, instead
// of starting again at noon as on the first visit.
TEST_F(GarageTest, ReenteringTheHubKeepsTheHourAndShowsTheLoadingFade) {
    LoadHub();
    engine::SceneObject::FindObjectOfType<sky::DayNightSky>()->SetHour(17.5f);
    Frames(1);
    LoadHub();
    EXPECT_EQ(TheManager::mainGarageOpenedCount, 2);
    EXPECT_NEAR(TheManager::theGameHour, 17.5f, 1e-3f);
    EXPECT_TRUE(Showing("UI Root/FadeLoading"));
    EXPECT_FALSE(Showing("UI Root/FadeStart"));
    EXPECT_TRUE(Showing("SecondaryLight"));  // after 15:00
    EXPECT_EQ(Int(Keys::kGameStatus), 1);    // the default career is made once
}

TEST_F(GarageTest, TestCarMessagesAndPromptsFollowTheVisitCount) {
    // One row for each stored visit count. The hub adds one to that count while loading, so a
    // stored 3 reads 4 afterwards and brings both a message and the rating prompt, while a stored
    // 10 reads 11 and brings the follow prompt alone.
    struct Case {
        int openedBefore;
        const char* messageStart;  // nullptr: no message
        bool rating, follow;
    };
    const Case cases[] = {{0, "   This is your TEST car", false, false},
                          {1, "   You need to complete", false, false},
                          {2, nullptr, false, false},
                          {3, "   Hey, there are much better cars", true, false},
                          {10, nullptr, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openedBefore);
        // Both resets are needed for each row: DeleteAll clears what was stored, ResetRun what the
        // running game keeps. The career has to be stored after them, or it would be wiped along
        // with the rest.
        Prefs::DeleteAll();
        ResetRun();
        StoreCareer("Alex", 1, 2);
        Prefs::SetInt(CareerKey("Alex", Keys::kMainGarageOpenedNew), c.openedBefore);
        MainGarageManager* hub = LoadHub();
        // With a named career the visit counter lives under that career's key, unlike the bare key
        // used on the nameless first run.
        EXPECT_EQ(Int(CareerKey("Alex", Keys::kMainGarageOpenedNew)), c.openedBefore + 1);
        EXPECT_EQ(Showing("UI Root/MessageParent"), c.messageStart != nullptr);
        if (c.messageStart) {
            // Searching backwards from position 0 can only match at the very start, so a result of
            // 0 means "starts with". The three leading spaces belong to the compared text.
            EXPECT_EQ(Text("UI Root/MessageParent/MessagePivot/MessageLabel").rfind(c.messageStart, 0), 0u);
        }
        EXPECT_EQ(Showing("UI Root/AskForEnjoyingParent"), c.rating);
        EXPECT_EQ(Showing("UI Root/AskForFollowingParent"), c.follow);
        // The blur is checked only for rows that expect a prompt; the other rows say nothing about
        // it.
        if (c.rating || c.follow) {
            EXPECT_TRUE(hub->blurEffect->IsEnabled());
        }
        EXPECT_TRUE(Showing("UI Root/PurchaseFirstCarParent"));
        EXPECT_FALSE(Showing("UI Root/StartCareerParent"));
    }
}

// 6400 points make level 4 while level 2 is stored, so two levels were gained: 7 diamonds become 9
// and the stored level moves up to 4. Storing the new level is what keeps the next visit from
// paying for the same levels again.
TEST_F(GarageTest, LevelsGainedSinceTheLastVisitPayOneDiamondEach) {
    StoreCareer("Alex", 2, 3);
    Prefs::SetInt(CareerKey("Alex", Keys::kCurrentLevel), 2);
    Prefs::SetInt(CareerKey("Alex", Keys::kLevelPoint), 6400);  // level 4
    Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), 7);
    LoadHub();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), 9);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCurrentLevel)), 4);
    // The label is filled during the load, while its panel is still hidden. The panel itself
    // appears later, within the 1.1 s waited below.
    EXPECT_EQ(Text("UI Root/LevelUpParent/LevelUpPivot/LevelUpDiamondLabel"), "2");
    EXPECT_EQ(Text("UI Root/UpBar/DiamondLabel"), "9");
    EXPECT_FALSE(Showing("UI Root/LevelUpParent"));
    Seconds(1.1f);
    EXPECT_TRUE(Showing("UI Root/LevelUpParent"));
    EXPECT_EQ(Text("UI Root/LevelUpParent/LevelUpPivot/LevelUpLevelLabel"), "4");
}

// The stored level 9 is above the real level 4. Paying the plain difference of -5 would cut the 7
// diamonds to 2, so a negative gain must count as none. The stored level is still lowered to 4,
// and later gains are counted from there.
TEST_F(GarageTest, AStoredLevelAboveTheRealOneTakesNoDiamonds) {
    StoreCareer("Alex", 2, 3);
    Prefs::SetInt(CareerKey("Alex", Keys::kCurrentLevel), 9);
    Prefs::SetInt(CareerKey("Alex", Keys::kLevelPoint), 6400);  // level 4
    Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), 7);
    LoadHub();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), 7);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCurrentLevel)), 4);
    // The same wait that brings up the level-up panel in the test before, so its absence here is
    // not just a matter of looking too early.
    Seconds(1.1f);
    EXPECT_FALSE(Showing("UI Root/LevelUpParent"));
}

// Two levels gained on top of top - 1 would make top + 1, which an int cannot hold. The sum has to
// stop at top, since a wrapped value would turn a rich player's balance negative.
TEST_F(GarageTest, CashAndDiamondSumsStopAtTheTopOfTheirRange) {
    const int top = std::numeric_limits<int>::max();
    StoreCareer("Alex", 2, 3);
    Prefs::SetInt(CareerKey("Alex", Keys::kCurrentLevel), 2);
    Prefs::SetInt(CareerKey("Alex", Keys::kLevelPoint), 6400);  // two levels gained
    Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), top - 1);
    LoadHub();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), top);
    // The rows cover the upper limit, an ordinary sum and the lower limit. In the last one, min +
    // 5 - 10 would be min - 5, so the result stays at min. The added amount is a long long, wider
    // than the stored int.
    const struct {
        int stored;
        long long added;
        int sum;
    } cases[] = {{top - 10, 500, top},
                 {10, 500, 510},
                 {std::numeric_limits<int>::min() + 5, -10, std::numeric_limits<int>::min()}};
    for (const auto& c : cases) {
        Prefs::SetInt("Sum", c.stored);
        // The returned sum and the stored one are checked separately, because a caller may show
        // the first while the next visit reads the second.
        EXPECT_EQ(menu::AddToStoredInt("Sum", c.added), c.sum);
        EXPECT_EQ(Prefs::GetInt("Sum"), c.sum);
    }
}

// At a height of 800, a width of 1200 gives a ratio of exactly 1.5 and shifts the pivot to -0.5,
// while 1208 gives 1.51 and leaves it at 0. The two rows pin the limit between those ratios, with
// 1.5 itself on the narrow side.
TEST_F(GarageTest, NarrowScreensMoveTheCameraCloser) {
    const struct {
        int width;
        float z;
    } cases[] = {{1200, -0.5f}, {1208, 0.0f}};  // 1.5 and 1.51
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The size is set before the load because the pivot's position is read straight after it.
        engine::Screen::SetHeadlessSize(c.width, 800);
        LoadHub();
        EXPECT_NEAR(
            Object("CameraCenter/CameraRotatePivot/ScreenRatioPivot")->transform().GetLocalPosition().z, c.z,
            1e-4f);
    }
}

TEST_F(GarageTest, StoredSettingsAreShownByTheOptionButtons) {
    StoreCareer("Alex", 2, 3);
    Prefs::SetString(CareerKey("Alex", Keys::kDistanceUnit), "Mile");
    Prefs::SetInt(CareerKey("Alex", Keys::kCurrentControllerType), 2);
    Prefs::SetInt(Keys::kCurrentGraphicsLevel, 7);  // unknown: the scene's colours stay
    Prefs::SetFloat(CareerKey("Alex", Keys::kAudioVolume), 0.25f);
    MainGarageManager* hub = LoadHub();
    // Controller type 2 marks the tilt button as active, and the arrows button has to show the
    // inactive colour at the same time.
    EXPECT_EQ(hub->tiltActivateButton->defaultColor, hub->activeButtonColor);
    EXPECT_EQ(hub->arrowsActivateButton->defaultColor, hub->deactiveButtonColor);
    EXPECT_EQ(hub->mileButton->defaultColor, hub->activeButtonColor);
    EXPECT_EQ(Text("UI Root/SettingsParent/SpeedUnitLabel"), "MPH");
    EXPECT_EQ(hub->lowGraphicsButton->defaultColor, engine::Color(1.0f));
    // The volume is stored for each career, but the listener's volume is one static value for the
    // whole game, so loading the hub has to copy it over.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.25f);
}

// ---- Without readable assets -------------------------------------------------------------------------

namespace {

// The game's assets without the probe asset.
class UnreadableAssets : public AssetsWithout {
protected:
    // Only the probe is withheld. The hub scene still loads, which is what lets these tests look
    // at its panels.
    UnreadableAssets() : AssetsWithout("Misc", "TestObject.json") {}
};

}  // namespace

// The stored kLoadedBefore is what leads to the missing-files panel; without it, the same missing
// probe brings up the permission panel, as the next test shows. The start-up values must stay
// unwritten, so that a later load with readable files can still do the full first start.
TEST_F(UnreadableAssets, AGameThatRanBeforeShowsTheMissingFilesPanelAndWritesNothing) {
    Prefs::SetInt(Keys::kLoadedBefore, 1);
    LoadHub();
    EXPECT_TRUE(Showing("UI Root/MissingFileParent"));
    EXPECT_TRUE(Showing("UI Root/FadeNoObb"));
    EXPECT_FALSE(Showing("UI Root/MainButtons"));
    EXPECT_FALSE(Showing("UI Root/UpBar"));
    EXPECT_FALSE(Showing("UI Root/PermissionRequiredParent"));
    EXPECT_FALSE(Prefs::HasKey(Keys::kGameStatus));
    EXPECT_FALSE(Prefs::HasKey(Keys::kCurrentInstalledVersion));
    EXPECT_EQ(Object("080_PartsSimple(Clone)"), nullptr);
    // Well past the 0.3 s after which a first start asks for the permission by itself, so a late
    // request would be counted.
    Seconds(1.0f);
    EXPECT_EQ(permissions::Permission::RequestCount(), 0);
}

TEST_F(UnreadableAssets, AFirstStartAsksForThePermissionAndCountsRefusals) {
    // The refusal is set up before the load, so it is in place when the automatic request goes
    // out.
    permissions::Permission::SetAnswer(permissions::Permission::kExternalStorageRead, false);
    LoadHub();
    const std::string window = "UI Root/PermissionRequiredParent/PermissionRequiredWindowParent";
    EXPECT_TRUE(Showing("UI Root/PermissionRequiredParent"));
    // The panel is up at once, but its window waits for the first answer.
    EXPECT_FALSE(Showing(window));
    EXPECT_EQ(permissions::Permission::RequestCount(), 0);
    Seconds(0.4f);  // the automatic request after 0.3 s, answered on the next frame
    EXPECT_EQ(permissions::Permission::RequestCount(), 1);
    EXPECT_EQ(Int(Keys::kDeniedPermission), 1);
    EXPECT_TRUE(Showing(window + "/PermissionAskParent"));
    EXPECT_FALSE(Showing(window + "/PermissionDeniedParent"));
    // Refused again from the ask button: the denied content.
    Object(window + "/PermissionAskParent/AskPermissionButton")
        ->GetComponent<AskPermissionButton>()
        ->OnClick();
    // Two frames, because the answer to a request arrives on the frame after it.
    Frames(2);
    // The count decides the content: after one refusal the player may still ask again, after the
    // second only the denied content is left.
    EXPECT_EQ(Int(Keys::kDeniedPermission), 2);
    EXPECT_FALSE(Showing(window + "/PermissionAskParent"));
    EXPECT_TRUE(Showing(window + "/PermissionDeniedParent"));
    EXPECT_FALSE(Prefs::HasKey(Keys::kGameStatus));
}

// One stored refusal gives the ask content and five give the denied one. Together with the second
// refusal in the test above, this puts the change between 1 and 2. The window shows without
// waiting, as the answer is already known.
TEST_F(UnreadableAssets, TheStoredRefusalsPickTheContentsAtOnce) {
    const struct {
        int denied;
        bool ask;
    } cases[] = {{1, true}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.denied);
        Prefs::SetInt(Keys::kDeniedPermission, c.denied);
        permissions::Permission::Reset();
        LoadHub();
        const std::string window = "UI Root/PermissionRequiredParent/PermissionRequiredWindowParent";
        EXPECT_TRUE(Showing(window));
        EXPECT_EQ(Showing(window + "/PermissionAskParent"), c.ask);
        EXPECT_EQ(Showing(window + "/PermissionDeniedParent"), !c.ask);
        // Once a refusal is stored the automatic request must not run, and this wait goes beyond
        // its 0.3 s.
        Seconds(1.0f);
        EXPECT_EQ(permissions::Permission::RequestCount(), 0);
    }
}

TEST_F(UnreadableAssets, AGrantThanksAndReloadsTheHub) {
    // One stored refusal opens the window with the ask button at once, so the click needs no wait
    // for the automatic request.
    Prefs::SetInt(Keys::kDeniedPermission, 1);
    LoadHub();
    // The neighbouring literals join into one path that starts "UI Root/".
    Object(
        "UI "
        "Root/PermissionRequiredParent/PermissionRequiredWindowParent/PermissionAskParent/"
        "AskPermissionButton")
        ->GetComponent<AskPermissionButton>()
        ->OnClick();
    Frames(2);
    EXPECT_TRUE(Showing("UI Root/PermissionRequiredParent/ThanksForPermissionParent"));
    EXPECT_FALSE(Showing("UI Root/PermissionRequiredParent/PermissionRequiredWindowParent"));
    Seconds(0.3f);
    EXPECT_TRUE(Showing("UI Root/RestartSceneFirstFader"));
    // With the assets readable again the reloaded hub starts for real, 0.7 s after the grant.
    engine::AssetStore::SetRoot(KESTREL_ASSETS);
    // Drops what was cached under the old root, so that the reload reads from the new one.
    engine::AssetStore::ClearCache();
    // The 0.3 s already waited and up to 0.6 s here reach past the 0.7 s at which the reload is
    // due.
    EXPECT_TRUE(UntilSceneReplaced(0.6f));
    EXPECT_EQ(Int(Keys::kGameStatus), 1);
    // A grant does not clear the count of earlier refusals.
    EXPECT_EQ(Int(Keys::kDeniedPermission), 1);
}

// The same click and grant as above, but the asset root stays as it was. The probe has to be
// looked for again after the grant, since reloading without it would only lead back to the same
// panels.
TEST_F(UnreadableAssets, AGrantWithTheFilesStillMissingShowsTheMissingFilesPanelInsteadOfReloading) {
    Prefs::SetInt(Keys::kDeniedPermission, 1);
    LoadHub();
    Object(
        "UI "
        "Root/PermissionRequiredParent/PermissionRequiredWindowParent/PermissionAskParent/"
        "AskPermissionButton")
        ->GetComponent<AskPermissionButton>()
        ->OnClick();
    // Capturing starts after the first load and the click, so the message found below belongs to
    // the check made after the grant.
    engine::LogCapture log;
    // More than twice the 0.7 s of a normal reload, so a late one would be noticed.
    EXPECT_FALSE(UntilSceneReplaced(1.5f));
    EXPECT_TRUE(Showing("UI Root/MissingFileParent"));
    EXPECT_FALSE(Showing("UI Root/PermissionRequiredParent"));
    EXPECT_FALSE(Showing("UI Root/RestartSceneFirstFader"));
    bool reported = false;
    for (const auto& e : log.Entries())
        reported |= e.text.find("Misc/TestObject is missing") != std::string::npos;
    EXPECT_TRUE(reported);
}

// The hub's music: the intro a moment after the start, then the loop just before the intro ends.
TEST_F(GarageTest, TheHubPlaysItsMusicIntroThenTheLoop) {
    StoreCareer("Ann", 2, 3);
    MainGarageManager* hub = LoadHub();
    ASSERT_NE(hub, nullptr);
    engine::AudioSource* music = hub->backgroundMusicSource.Get();
    ASSERT_NE(music, nullptr);
    Seconds(0.2f);
    // Without this, the comparison below would also pass if both the source's clip and the hub's
    // intro were null.
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip, hub->intro);
    EXPECT_TRUE(music->IsPlaying());
    Seconds(2.0f);
    // Here loop is the hub's second clip; the loop checked on the source below is its repeat flag.
    // Both are needed for the music to go on after the intro.
    EXPECT_EQ(music->clip, hub->loop);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->loop);
}
