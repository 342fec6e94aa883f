// The hub's menus: the carousel, the centre and back buttons, the market overlay, the career status and
// league panels, the settings, the owned-car garage, the rewarded video and the outside links.
#include "core/MarketParent.h"
#include "garage/MainGarageButtons.h"
#include "garage/ShopManager.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/render/Camera.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "tests/garage/GarageFixture.h"

using engine::Prefs;
using engine::Vec3;

namespace {

// Two owned cars bought in the shop: "010" number 1 (current) and "020" number 1.
void StoreOwnedCars(const std::string& player) {
    // Both cars get number "1"; numbers are counted per car id, so the pairs "010"/"1" and
    // "020"/"1" stay distinct.
    stored_cars::StoreCar(player, "020", "1");
    stored_cars::StoreCar(player, "010", "1");
    // The two lists are parallel: entry i of the ids belongs with entry i of the numbers, so both
    // must have the same length and order.
    PrefsCodec::SetStringArray(CareerKey(player, Keys::kMyCarsID), {"010", "020"});
    PrefsCodec::SetStringArray(CareerKey(player, Keys::kMyCarsNo), {"1", "1"});
}

}  // namespace

TEST_F(GarageTest, TheCarouselStopsAtItsEnds) {
    MainGarageManager* hub = LoadHub();
    // The hub starts at entry 0, DRIVE, which is the left end, so the left arrow is off before any
    // click.
    EXPECT_FALSE(Enabled(hub->leftArrow.Get()));
    EXPECT_TRUE(Enabled(hub->rightArrow.Get()));
    auto* right =
        Object("UI Root/MainButtons/MainButtonsPivot/RightArrow")->GetComponent<MainGarageArrowsButton>();
    const char* names[] = {"GARAGE", "BANK", "CAREERS"};
    for (const char* name : names) {
        // Three clicks walk from entry 0 to entry 3. The name changes at once, while the sprites
        // are still sliding, so no wait is needed inside the loop.
        right->OnClick();
        EXPECT_EQ(hub->currentButtonName, name);
    }
    EXPECT_EQ(hub->currentButtonNumber, 3);
    EXPECT_FALSE(Enabled(hub->rightArrow.Get()));
    EXPECT_TRUE(Enabled(hub->leftArrow.Get()));
    // The slide needs time before positions can be read. It ends at -750 for entry 3, which is 250
    // units to the left per entry.
    Seconds(0.4f);
    EXPECT_NEAR(
        Object("UI Root/MainButtons/MainButtonsPivot/ButtonSprites")->transform().GetLocalPosition().x,
        -750.0f, 1e-3f);
    EXPECT_EQ(Text("UI Root/MainButtons/MainButtonsPivot/ButtonNameLabel"), "CAREERS");
    // BANK is no longer the centred entry, so it has shrunk to 0.7.
    EXPECT_NEAR(
        Object("UI Root/MainButtons/MainButtonsPivot/ButtonSprites/BankEntry")->transform().GetLocalScale().x,
        0.7f, 1e-3f);
}

TEST_F(GarageTest, LockedEntriesAnswerWithWarningsAndChangeNothing) {
    MainGarageManager* hub = LoadHub();  // "GameStatus" 1
    const struct {
        const char* entry;
        const char* warning;
    } cases[] = {{"DRIVE", "You have to start a career to drive! Enter your nickname and start a career."},
                 {"GARAGE",
                  "You don't have any car in your garage. Drive to the CAR SHOP to buy a car! It is located "
                  "in the Free Roam Map."},
                 {"BANK", "Start your career to enter the BANK!"},
                 {"CAREERS", "Start at least one career to enter that section."}};
    for (const auto& c : cases) {
        // Setting the name directly picks an entry without moving the carousel, since the centre
        // button acts on currentButtonName.
        hub->currentButtonName = c.entry;
        hub->ClickedCenterButton();
        EXPECT_EQ(Warning(), c.warning);
        // Opening a menu such as DRIVE turns the centre button off, so a refused entry has to
        // leave it on or the player would be stuck. The menu name must stay empty for the same
        // reason: nothing was opened.
        EXPECT_TRUE(Enabled(hub->centerButton.Get())) << c.entry;
        EXPECT_TRUE(hub->currentMenu.empty());
    }
    // The refused BANK entry must not even create the overlay.
    EXPECT_EQ(TheManager::marketParent, nullptr);
}

TEST_F(GarageTest, TheGarageOpensOnlyForACareerThatOwnsACar) {
    StoreCareer("Alex", 1, 2);
    MainGarageManager* hub = LoadHub();
    hub->currentButtonName = "GARAGE";
    hub->ClickedCenterButton();
    // Only the start of the warning is compared; position 0 makes rfind a prefix test.
    EXPECT_EQ(Warning().rfind("You don't have any car", 0), 0u);
    // Career status 2 and the car lists are stored together, as for a career that has bought a
    // car, and the hub is loaded again to start from them.
    Prefs::SetInt(CareerKey("Alex", Keys::kCareerStatus), 2);
    StoreOwnedCars("Alex");
    hub = LoadHub();
    hub->currentButtonName = "GARAGE";
    hub->ClickedCenterButton();
    EXPECT_TRUE(Showing("UI Root/GarageFader"));
    // The menu opens behind a fader, so its name and panel are checked once the fade has had 0.6
    // s.
    Seconds(0.6f);
    EXPECT_EQ(hub->currentMenu, "GarageMenu");
    EXPECT_TRUE(Showing("UI Root/GarageParent"));
}

TEST_F(GarageTest, BackAfterTheDriveMenuTurnsTheCameraHome) {
    StoreCareer("Alex", 1, 2);
    MainGarageManager* hub = LoadHub();
    // DRIVE is the entry a fresh hub stands on, so no name has to be set first.
    hub->ClickedCenterButton();  // DRIVE
    EXPECT_EQ(hub->currentMenu, "DriveMenu");
    EXPECT_TRUE(Showing("UI Root/DriveButtonsParent"));
    EXPECT_FALSE(Showing("UI Root/RightTopParent/RewardedVideoButtonObject"));
    EXPECT_FALSE(Enabled(hub->centerButton.Get()));
    // The camera takes about a second to turn; 1.1 s leaves a small margin before the angle is
    // read, here and after going back.
    Seconds(1.1f);
    EXPECT_NEAR(hub->cameraCenter->transform().GetEulerAngles().y, 41.0f, 0.1f);
    hub->BackButton();
    Seconds(1.1f);
    const Vec3 p = hub->cameraCenter->transform().GetPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    // Euler angles are read back in the range 0 to 360, so a turn to -140 shows as -140 + 360 =
    // 220.
    EXPECT_NEAR(hub->cameraCenter->transform().GetEulerAngles().y, 220.0f, 0.1f);  // -140
    EXPECT_FALSE(Showing("UI Root/DriveButtonsParent"));
    EXPECT_TRUE(Enabled(hub->centerButton.Get()));
    EXPECT_EQ(hub->currentMenu, "DriveMenu");  // back does not clear it
}

TEST_F(GarageTest, TheMarketOverlayIsMadeOnceAndClosedByItsOwnButton) {
    StoreCareer("Alex", 2, 3, 1200);
    Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), 10);
    MainGarageManager* hub = LoadHub();
    hub->currentButtonName = "BANK";
    hub->ClickedCenterButton();
    // The overlay appears after a short delay, so the manager's pointer is read only after this
    // wait.
    Seconds(0.5f);
    engine::SceneObject* market = TheManager::marketParent.Get();
    // The market is used through this pointer below, so a missing overlay has to end the test
    // here.
    ASSERT_NE(market, nullptr);
    EXPECT_TRUE(market->ActiveSelf());
    EXPECT_EQ(hub->currentMenu, "MarketMenu");
    EXPECT_FALSE(hub->mainCamera->IsEnabled());  // the frozen frame stands in
    EXPECT_TRUE(Showing("UI Root/RenderedTexturePanel/RenderedTextureObject"));
    EXPECT_TRUE(hub->blurEffect->IsEnabled());
    // The clone reads the career's stored cash, and labels group thousands with a comma.
    EXPECT_EQ(Text("MarketParent(Clone)/Bank/CashLabel"), "1,200");
    // An exchange in the bank, then its close button hands the closing to the hub.
    ShopManager* bank = TheManager::shopManager.Get();
    ASSERT_NE(bank, nullptr);
    // Confirm completes the exchange that AskConfirmation prepares, so the two are called in this
    // order. The 10 diamonds stored above pay for it.
    bank->AskConfirmation();
    bank->Confirm();
    // The close button belongs to the overlay, but the camera, the blur and the frozen frame
    // belong to the hub, so the button has to reach the hub for the checks below to hold.
    Object("MarketParent(Clone)/Bank/CloseMarketButton")->GetComponent<CloseMarketButton>()->OnClick();
    Frames(1);
    EXPECT_FALSE(market->ActiveSelf());
    EXPECT_TRUE(hub->mainCamera->IsEnabled());
    EXPECT_FALSE(hub->blurEffect->IsEnabled());
    EXPECT_FALSE(Showing("UI Root/RenderedTexturePanel/RenderedTextureObject"));
    // The hub's own label must be refreshed on closing, because the exchange happened in the
    // overlay: 1,200 + 5,000 = 6,200.
    EXPECT_EQ(Text("UI Root/UpBar/CashLabel"), "6,200");
    EXPECT_TRUE(Enabled(hub->centerButton.Get()));
    // The overlay outlives the hub and is reused.
    LoadHub()->OpenMarket();
    EXPECT_EQ(TheManager::marketParent.Get(), market);
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<MarketParent>(true).size(), 1u);
}

TEST_F(GarageTest, TheStatusPanelShowsWalletLeagueAndLevel) {
    StoreCareer("Alex", 2, 3, 1234567);
    // At 8000 cups the career is in the top league, which uses index 10 for both the colour and
    // the icon, and the bar is full because no league follows.
    Prefs::SetInt(CareerKey("Alex", Keys::kCup), 8000);        // LEGEND
    // Level 1 therefore begins at 400 points: 500 - 400 = 100. The star label shows this remainder
    // rather than the total.
    Prefs::SetInt(CareerKey("Alex", Keys::kLevelPoint), 500);  // level 1, 100 of 1200 to level 2
    Prefs::SetInt(CareerKey("Alex", Keys::kCurrentLevel), 1);
    MainGarageManager* hub = LoadHub();
    EXPECT_EQ(Text("UI Root/UpBar/CashLabel"), "1,234,567");
    EXPECT_EQ(Text("UI Root/UpBar/CupLabel"), "8000");
    EXPECT_EQ(Text("UI Root/CareerStatusParent/LeagueLabel"), "LEGEND");
    EXPECT_EQ(hub->leagueLabel->color, hub->leagueLabelColors[10]);
    EXPECT_FLOAT_EQ(hub->leagueSliderBar->value, 1.0f);
    EXPECT_EQ(Text("UI Root/CareerStatusParent/LevelLabel"), "1");
    EXPECT_EQ(Text("UI Root/CareerStatusParent/LevelStarLabel"), "100");
    // The bar holds the fraction of the current level, 100 / 1200 or about 0.083, not the share of
    // all points.
    EXPECT_NEAR(hub->levelSliderBar->value, 100.0f / 1200.0f, 1e-5f);
    // Refreshed twice: one icon, the league's.
    hub->UpdateCareerStatus();
    Frames(1);
    EXPECT_EQ(Object("UI Root/CareerStatusParent/LeagueIconTransform")->transform().ChildCount(), 1);
    EXPECT_EQ(hub->leagueIcon->GetName(), "LeagueIcon10(Clone)");
}

TEST_F(GarageTest, TheLeaguePanelIsBuiltOnceAndMarksTheCareersLeague) {
    StoreCareer("Alex", 2, 3);
    // Event level 2 is index 1 in the panel's arrays, which start at 0 with NOVICE; the checks
    // below use index 1 for the career's league and index 0 for an ordinary one.
    Prefs::SetInt(CareerKey("Alex", Keys::kCup), 60);  // ROOKIE, event level 2
    MainGarageManager* hub = LoadHub();
    hub->OpenLeagueInfo();
    Frames(1);
    EXPECT_EQ(hub->currentMenu, "LeagueInfo");
    EXPECT_EQ(hub->leagueInfoLeagueNameLabels[0]->text, "NOVICE");
    EXPECT_EQ(hub->leagueInfoCupLabels[9]->text, "7900");
    // A fatal check, since the lines below index into the icons.
    ASSERT_EQ(hub->leagueInfoIcons.size(), 10u);
    // Icon names count from 1 while the array counts from 0, so index 1 holds LeagueIcon2.
    EXPECT_EQ(hub->leagueInfoIcons[1]->GetName(), "LeagueIcon2(Clone)");
    EXPECT_NEAR(hub->leagueInfoIcons[1]->transform().GetLocalScale().x, 1.2f,
                1e-5f);  // the authored size, x 1.2
    // The career's league gets the bright stripe and the enlarged icon; the other column compared
    // here keeps the dark stripe.
    EXPECT_EQ(hub->leagueInfoIconStripes[1]->color, engine::Color(1.0f, 0.8f, 0.6f, 0.5f));
    EXPECT_EQ(hub->leagueInfoIconStripes[0]->color, engine::Color(0.0f, 0.0f, 0.0f, 0.4f));
    EXPECT_FALSE(hub->leagueInfoIconStripesTwo[1]->ActiveSelf());
    EXPECT_NEAR(hub->leagueInfoIconStripePivots[1]->transform().GetLocalScale().y, 2.0f, 1e-5f);
    // Scrolled to -500 the two scale pivots flatten to 1/2 and 1/2.25.
    hub->leagueInfoPivot->transform().SetLocalPosition(Vec3(-500.0f, 0.0f, 0.0f));
    // The pivots are rescaled from the scroll position as frames run, so a frame has to pass
    // between moving the panel and reading the scales.
    Frames(1);
    EXPECT_NEAR(hub->leagueInfoScalePivot->transform().GetLocalScale().y, 0.5f, 1e-5f);
    EXPECT_NEAR(hub->leagueInfoScalePivotTwo->transform().GetLocalScale().y, 1.0f / 2.25f, 1e-5f);
    hub->BackButton();
    EXPECT_FALSE(Showing("UI Root/LeagueInfoParent"));
    // Building the panel again on a second opening would double the children from 20 to 40, which
    // the count below would show.
    hub->OpenLeagueInfo();
    Frames(1);
    EXPECT_EQ(hub->leagueInfoPivot->transform().ChildCount(), 20);  // ten columns and ten icons, once
}

TEST_F(GarageTest, SettingsAreStoredForTheCareerAndTheGame) {
    StoreCareer("Alex", 2, 3);
    MainGarageManager* hub = LoadHub();
    hub->OpenSettings();
    Frames(1);  // the sliders notify once they have started
    EXPECT_EQ(hub->currentMenu, "SettingsMenu");
    EXPECT_FALSE(Enabled(hub->settingsButton.Get()));
    hub->UseMile();
    // The unit is stored under the career's name, so careers can differ; the graphics level
    // further down has no career in its key and holds for the whole game.
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kDistanceUnit)), "Mile");
    EXPECT_EQ(Text("UI Root/SettingsParent/UnitLabel"), "MI");
    hub->ActivateSteeringController();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCurrentControllerType)), 1);
    // The two controller buttons work as a pair: choosing one must also reset the colour of the
    // other.
    EXPECT_EQ(hub->steeringactivateButton->defaultColor, hub->activeButtonColor);
    EXPECT_EQ(hub->tiltActivateButton->defaultColor, hub->deactiveButtonColor);
    hub->HighGraphics();
    EXPECT_EQ(Int(Keys::kCurrentGraphicsLevel), 2);
    // A slider change has two effects at once: the value is stored for the career and the running
    // listener takes it, with no step to apply it.
    hub->audioVolumeSlider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(CareerKey("Alex", Keys::kAudioVolume)), 0.3f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.3f);
    // The stored number is not the slider's position: position 1.0 is converted to a view distance
    // multiplier of 1.15.
    hub->cameraViewDistanceSlider->SetValue(1.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(CareerKey("Alex", Keys::kCarViewDistanceMultiplier)), 1.15f);
    hub->BackButton();
    EXPECT_FALSE(Showing("UI Root/SettingsParent"));
    EXPECT_TRUE(Enabled(hub->settingsButton.Get()));
}

TEST_F(GarageTest, TheGarageBrowsesOwnedCarsAndDrivesTheChosenOne) {
    StoreCareer("Alex", 2, 3);
    StoreOwnedCars("Alex");
    MainGarageManager* hub = LoadHub();
    // The coroutine is started directly, without the carousel, and the wait lets it create the
    // cars and show the first one.
    hub->StartCoroutine(hub->Garage());
    Seconds(0.6f);
    ASSERT_EQ(hub->cars.size(), 2u);
    // Cars are created in the order of the stored id list, so index 0 is "010", and only the
    // current car is active.
    EXPECT_EQ(hub->cars[0]->GetName(), "010_PartsSimple(Clone)");
    EXPECT_TRUE(hub->cars[0]->ActiveSelf());
    EXPECT_FALSE(hub->cars[1]->ActiveSelf());
    EXPECT_EQ(hub->currentCarNumber, 0);
    EXPECT_FALSE(Enabled(hub->leftArrowGarage.Get()));
    EXPECT_TRUE(Enabled(hub->rightArrowGarage.Get()));
    EXPECT_EQ(hub->carTypes[1], "Sedan");
    EXPECT_EQ(Text("UI Root/GarageParent/Stats/WeightLabel"), hub->weights[0] + "T");
    EXPECT_EQ(TheManager::currentCarID, "010");  // restored from the store
    // A click starts a slide with two garages: garageOne is put at -10 at once and moves to 0
    // while garageTwo ends at 10. The arrow goes off right away because car 1 of 0 to 1 is the
    // last.
    Object("UI Root/GarageParent/RightArrowGarage")->GetComponent<CarGarageArrowsButton>()->OnClick();
    EXPECT_NEAR(hub->garageOne->transform().GetLocalPosition().x, -10.0f, 1e-4f);
    EXPECT_FALSE(Enabled(hub->rightArrowGarage.Get()));
    // The slide takes about a second. At 0.55 s it is just past the middle, where the old car has
    // been hidden and the manager already names the new one: "Alex" + "020" + "1".
    Seconds(0.55f);  // colours and stats switch halfway
    EXPECT_EQ(TheManager::currentCar, "Alex0201");
    EXPECT_FALSE(hub->cars[0]->ActiveSelf());
    EXPECT_EQ(Text("UI Root/GarageParent/Stats/CarTypeLabel"), "Sedan");
    // Together with the wait above this makes 1.05 s, enough for both garages to reach their final
    // places.
    Seconds(0.5f);
    EXPECT_NEAR(hub->garageOne->transform().GetLocalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(hub->garageTwo->transform().GetLocalPosition().x, 10.0f, 1e-3f);
    EXPECT_TRUE(Enabled(hub->leftArrowGarage.Get()));
    // DriveCar stores the chosen car as an id and a number under separate keys, and both are
    // needed to find it again. It writes them at once, before the garage closes.
    hub->DriveCar();
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kCurrentCarID)), "020");
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kCurrentCarNo)), "1");
    Seconds(0.6f);
    EXPECT_FALSE(Showing("UI Root/GarageParent"));
    // The car now standing in the hub is made from the chosen id, so the visible car and the
    // stored choice agree.
    EXPECT_EQ(hub->currentDriveCarParent->GetName(), "020_PartsSimple(Clone)");
    EXPECT_FALSE(hub->garageObject->ActiveSelf());
}

TEST_F(GarageTest, AGarageWithDamagedCarListsShowsWhatBothListsDescribe) {
    StoreCareer("Alex", 2, 3);
    StoreOwnedCars("Alex");
    // Two ids now face a single number. Only index 0 has both halves, so one car is built and
    // reading a number for index 1 is avoided.
    PrefsCodec::SetStringArray(CareerKey("Alex", Keys::kMyCarsNo), {"1"});
    // The capture begins before the hub loads, so the error is found whether loading or opening
    // reports it.
    engine::LogCapture log;
    MainGarageManager* hub = LoadHub();
    hub->OpenGarage();
    EXPECT_EQ(hub->cars.size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "owned-car lists differ"));
}

TEST_F(GarageTest, RewardedVideoResultsPayOnlyWhenFinished) {
    StoreCareer("Alex", 2, 3, 12000);
    MainGarageManager* hub = LoadHub();
    hub->HandleShowResult(ads::ShowResult::Skipped);
    EXPECT_EQ(Warning(), "Video was skipped!");
    // A failed video gives one of two warnings depending on the network, so the state is switched
    // between the two calls and put back before the second.
    device::Network::SetReachable(false);
    hub->HandleShowResult(ads::ShowResult::Failed);
    EXPECT_EQ(Warning(), "Failed to show video. Check your internet connection please.");
    device::Network::SetReachable(true);
    hub->HandleShowResult(ads::ShowResult::Failed);
    EXPECT_EQ(Warning(), "Failed to show video! Please try again later.");
    // A false result must leave the cash alone; the check comes before the finished video so that
    // the two cannot be confused.
    hub->RewardVideo(false);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 12000);
    hub->HandleShowResult(ads::ShowResult::Finished);
    // A finished video pays 500: 12,000 + 500 = 12,500. The store and the label are checked
    // separately because either could be left behind.
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 12500);
    EXPECT_EQ(Text("UI Root/UpBar/CashLabel"), "12,500");
    EXPECT_TRUE(Showing("UI Root/RewardAdSuccesParent"));
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 0.0f);
    // The button follows the timer as frames run, so one frame passes between resetting the timer
    // to 0 and reading the button.
    Frames(1);
    EXPECT_FALSE(Enabled(hub->rewardedVideoButton.Get()));  // until the shared cooldown fills
}

TEST_F(GarageTest, ThePromptsAnswerAndOpenTheConfiguredPages) {
    StoreCareer("Alex", 2, 3);
    Prefs::SetInt(CareerKey("Alex", Keys::kMainGarageOpenedNew), 3);  // the rating prompt's visit
    MainGarageManager* hub = LoadHub();
    // The calls below answer this prompt, so the test ends here if it did not appear.
    ASSERT_TRUE(Showing("UI Root/AskForEnjoyingParent"));
    hub->NotEnjoyingButton();
    EXPECT_TRUE(Showing("UI Root/AskForEnjoyingParent/NotEnjoyingPivot"));
    EXPECT_FALSE(Showing("UI Root/AskForEnjoyingParent/AskForEnjoyingPivot"));
    // Declining just swaps the pivots; no page may be opened. This also leaves the list empty for
    // the full comparison at the end.
    EXPECT_TRUE(device::Browser::Opened().empty());
    hub->DisableEnjoyingAsk();
    EXPECT_FALSE(Showing("UI Root/AskForEnjoyingParent"));
    EXPECT_FALSE(hub->blurEffect->IsEnabled());
    // The pages come from the settings asset.
    hub->ReviewButton();
    // The parent was hidden by DisableEnjoyingAsk, so the pivot's own active flag is accepted as
    // well as its being visible on screen.
    EXPECT_TRUE(Showing("UI Root/AskForEnjoyingParent/EnjoyingFollowPivot") ||
                Object("UI Root/AskForEnjoyingParent/EnjoyingFollowPivot")->ActiveSelf());
    hub->OpenTwitterFromWindow();
    hub->OpenPrivacyPolicy();
    // The pages are listed in the order of the three calls: review, Twitter, privacy policy.
    // Comparing the whole list also catches a page opened twice.
    const std::vector<std::string> opened = {"https://play.google.com/store/apps", "https://twitter.com/",
                                             "https://www.example.com/kestrel/privacy-policy"};
    EXPECT_EQ(device::Browser::Opened(), opened);
}

namespace {
// Takes the overlay's file out of MenuObjects, so that the BANK entry has nothing to build the
// market from.
class WithoutMarketOverlay : public AssetsWithout {
protected:
    // A protected constructor is enough, because TEST_F derives the test class from the fixture.
    WithoutMarketOverlay() : AssetsWithout("MenuObjects", "MarketParent.json") {}
};
}  // namespace

TEST_F(WithoutMarketOverlay, TheBankEntryLeavesTheHubUsable) {
    StoreCareer("Alex", 2, 3);
    MainGarageManager* hub = LoadHub();
    // The capture starts after loading, so the error it finds was logged by opening the bank.
    engine::LogCapture log;
    hub->currentButtonName = "BANK";
    hub->ClickedCenterButton();
    Seconds(0.5f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MenuObjects/MarketParent"));
    EXPECT_EQ(TheManager::marketParent, nullptr);
    // A successful opening turns the camera off and the blur on. With no overlay there is no close
    // button to undo that, so a failed opening has to leave the hub in its normal state by itself.
    EXPECT_TRUE(Enabled(hub->centerButton.Get()));
    EXPECT_TRUE(hub->mainCamera->IsEnabled());
    EXPECT_FALSE(hub->blurEffect->IsEnabled());
}
