// The car shop: the showroom, browsing with its league locks, unlocking with diamonds, buying (with the
// bought car's whole stored configuration), the cash shortfall, delivery, and the market overlay with
// the bank.
#include "core/AdvertServices.h"
#include "core/StockCarProperties.h"
#include "garage/ShopManager.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/render/Camera.h"
#include "tests/garage/GarageFixture.h"

using engine::Prefs;

namespace {

// Tests that need the showroom store a career, load the shop, call the manager's methods as its
// buttons would, and then check both the saved keys and the interface objects. The records come
// from the game's own assets, so the balances below are chosen around their prices: "010" at
// 9,000, "020" at 14,000 and "030" at 26,000.
class CarShop : public GarageTest {
protected:
    // A career at NOVICE (event level 1) entering the shop; one that owns a car comes in its "010" 1.
    static CarShopManager* Enter(int careerStatus, int gameStatus, int cash, int diamonds = 0) {
        // The save is complete before LoadShop builds the scene, because the shop picks its first
        // model and its locks from these keys. StoreCareer leaves the career with the test car; a
        // status above 1 then puts it in "010" "1".
        StoreCareer("Alex", careerStatus, gameStatus, cash);
        if (careerStatus > 1) stored_cars::StoreCar("Alex", "010", "1");
        Prefs::SetInt(CareerKey("Alex", Keys::kCup), 5);
        Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), diamonds);
        return LoadShop();
    }
    // One browse step, run to its end.
    static void Browse(CarShopManager* shop, int direction) {
        // UpdateShowingCar takes its step from currentDirection, 1 to the right and -1 to the
        // left, so the field is set first. The 1.05 seconds outlast the turntables, after which
        // the arrows work again; a shorter wait would start the next step in the middle of this
        // one.
        shop->currentDirection = direction;
        shop->UpdateShowingCar();
        Seconds(1.05f);
    }
    static std::string Main(const std::string& rest) { return "UI Root/MainButtonsParent/" + rest; }
    static int KeysUnder(const std::string& prefix) {
        int n = 0;
        // With start position 0, rfind can match only at the beginning of the key, so this is a
        // starts-with test, and its true or false adds 1 or 0 to the count.
        for (const engine::PrefEntry& e : Prefs::All()) n += e.key.rfind(prefix, 0) == 0;
        return n;
    }
};

// Stands in for the advert service and counts interstitials. AdvertServices::Set receives its
// address, so a test must set nullptr again before the object goes out of scope.
class RecordedAdverts : public AdvertServices {
public:
    void ShowInterstitial() override { ++interstitials; }
    void ShowEngineAdvert() override {}
    int interstitials = 0;
};

}  // namespace

TEST_F(CarShop, ATestCarCareerEntersOnTheFirstModel) {
    CarShopManager* shop = Enter(1, 2, 0);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(TheManager::currentScene, "CarShop");
    ASSERT_EQ(CarShopManager::cars.size(), 11u);  // every model but the test car "080"
    for (const auto& car : CarShopManager::cars) {
        EXPECT_NE(car->GetComponent<StockCarProperties>()->carID, CarShopManager::kTestCarID);
    }
    // The career's current car is the test car, which has no place in the showroom, so the entered
    // car falls back to the model at index 0.
    EXPECT_EQ(shop->enteredCarID, "010");
    EXPECT_EQ(shop->currentCarNumber, 0);
    EXPECT_TRUE(CarShopManager::cars[0]->ActiveSelf());
    EXPECT_FALSE(CarShopManager::cars[1]->ActiveSelf());
    EXPECT_EQ(Text(Main("PurchaseButton/Label")), "BUY");
    EXPECT_EQ(Text(Main("PriceParent/PriceLabel")), "9,000");
    EXPECT_FALSE(Showing(Main("LockedParent")));
    // Delivery returns the career to the car it came with, as SendCarToGarage does further down.
    // This career has only the test car, so the button is off and its lock sprite is on.
    EXPECT_FALSE(Enabled(shop->deliverButton.Get()));
    EXPECT_TRUE(
        Object("UI Root/PurchasedParent/PurchasedPivot/DeliverButton/DeliverLockedSprite")->ActiveSelf());
    EXPECT_FALSE(Enabled(shop->leftArrow.Get()));
    EXPECT_TRUE(Enabled(shop->rightArrow.Get()));
    // The showroom's stat bars come from the records' stock values.
    const auto* record = CarShopManager::cars[0]->GetComponent<StockCarProperties>();
    EXPECT_GT(record->stockAccelerationMenu, 0.0f);
    EXPECT_NEAR(Object(Main("Stats/ACCELERATIONRow/AccelerationBar"))->transform().GetLocalScale().x,
                record->stockAccelerationMenu, 1e-5f);
    EXPECT_EQ(Text(Main("Stats/WeightLabel")), record->weight + " T");
}

TEST_F(CarShop, BrowsingShowsThePriceLateAndLocksModelsAboveTheLeague) {
    CarShopManager* shop = Enter(1, 2, 0);
    shop->currentDirection = 1;
    shop->UpdateShowingCar();
    // The new price stays hidden while the turntables move: "?" at once, the figure by 0.75
    // seconds, the arrow by 0.75 + 0.3 = 1.05 seconds.
    EXPECT_EQ(Text(Main("PriceParent/PriceLabel")), "?");
    EXPECT_FALSE(Enabled(shop->rightArrow.Get()));  // until the turntables stop
    Seconds(0.75f);
    EXPECT_EQ(Text(Main("PriceParent/PriceLabel")), "14,000");
    EXPECT_FALSE(CarShopManager::cars[0]->ActiveSelf());
    Seconds(0.3f);
    EXPECT_TRUE(Enabled(shop->rightArrow.Get()));
    // The button works although this career has no cash; the balance is compared with the price
    // later, in AskConfirmation and again in PurchaseCar.
    EXPECT_TRUE(Enabled(shop->purchaseButton.Get()));
    // "030" needs ROOKIE: locked, with its unlock price 5 x 1 + 15.
    Browse(shop, 1);
    EXPECT_EQ(shop->stockCarProperties->carID, "030");
    EXPECT_FALSE(Showing(Main("PriceParent")));
    EXPECT_TRUE(Showing(Main("LockedParent")));
    EXPECT_EQ(Text(Main("LockedParent/RequiredLevelLabel")), "ROOKIE");
    EXPECT_TRUE(Showing(Main("LockedParent/LeagueIcon2")));
    EXPECT_EQ(Text(Main("LockedParent/UnlockNowButton/UnlockDiamondLabel")), "20");
    EXPECT_FALSE(Enabled(shop->purchaseButton.Get()));
    EXPECT_FALSE(Enabled(shop->lookButton.Get()));
    Browse(shop, -1);
    EXPECT_FALSE(Showing(Main("LockedParent")));
    EXPECT_FALSE(Showing(Main("LockedParent/LeagueIcon2")));
}

TEST_F(CarShop, UnlockPricesByLeagueGap) {
    // Pairs of event level and required level with the price in diamonds. The gaps run from a
    // single level, 0 to 1, up to 0 to 10. Equal levels leave nothing to unlock, and 11 lies past
    // the last league, so both give 0.
    const struct {
        int eventLevel, requiredLevel, price;
    } cases[] = {{3, 5, 55}, {1, 10, 350}, {0, 1, 15}, {0, 10, 400}, {4, 4, 0}, {0, 11, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CarShopManager::UnlockPrice(c.eventLevel, c.requiredLevel), c.price)
            << c.eventLevel << " " << c.requiredLevel;
    }
}

TEST_F(CarShop, UnlockingWithExactlyThePriceLeavesNoDiamonds) {
    // Price and balance are both 20, the case that tells "at least the price" from "more than the
    // price".
    CarShopManager* shop = Enter(2, 3, 0, 20);
    Browse(shop, 1);
    Browse(shop, 1);  // "030"
    shop->UnlockNowButton();
    EXPECT_TRUE(Showing("UI Root/UnlockCarConfirmationParent"));
    EXPECT_EQ(Text("UI Root/UnlockCarConfirmationParent/Window/UnlockConfirmationDiamondLabel"), "20");
    EXPECT_FALSE(Enabled(shop->rightArrow.Get()));
    shop->UnlockNowYes();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), 0);
    EXPECT_EQ(Int(CarModelKey("Alex", "030", Keys::kUnlocked)), 1);
    EXPECT_FALSE(Showing(Main("LockedParent")));
    EXPECT_TRUE(Showing(Main("PriceParent")));
    EXPECT_EQ(Text(Main("PriceParent/PriceLabel")), "26,000");
    EXPECT_TRUE(Enabled(shop->purchaseButton.Get()));
    // Unlocked for good: shown like a reached model when browsed back to.
    Browse(shop, -1);
    Browse(shop, 1);
    EXPECT_FALSE(Showing(Main("LockedParent")));
    EXPECT_EQ(Text(Main("PriceParent/PriceLabel")), "26,000");
}

TEST_F(CarShop, TooFewDiamondsOpenTheBankInstead) {
    CarShopManager* shop = Enter(2, 3, 0, 19);
    Browse(shop, 1);
    Browse(shop, 1);
    shop->UnlockNowButton();
    EXPECT_FALSE(Showing("UI Root/UnlockCarConfirmationParent"));
    ASSERT_NE(TheManager::marketParent, nullptr);
    EXPECT_TRUE(TheManager::marketParent->ActiveSelf());
    EXPECT_FALSE(Showing("UI Root/MainButtonsParent"));
    // A balance spent meanwhile (through the bank) refuses the unlock instead of going below 0.
    Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), 20);
    shop->CloseMarket();
    shop->UnlockNowButton();
    Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), 5);
    // The answer reads the balance again. Taking the price of 20 from the 5 left would store -15;
    // instead the diamonds stay as they were and no unlock key is written.
    shop->UnlockNowYes();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), 5);
    EXPECT_FALSE(Prefs::HasKey(CarModelKey("Alex", "030", Keys::kUnlocked)));
}

TEST_F(CarShop, TheFirstPurchaseWritesTheWholeCarAndMovesTheCareerOn) {
    CarShopManager* shop = Enter(1, 2, 14000);
    Browse(shop, 1);  // "020" at 14,000
    shop->AskConfirmation();
    EXPECT_TRUE(Showing("UI Root/ConfirmationParent"));
    EXPECT_EQ(Text("UI Root/ConfirmationParent/ConfirmationPivot/ConfirmationPriceLabel"), "14,000");
    EXPECT_FALSE(Enabled(shop->rightArrow.Get()));
    shop->PurchaseCar();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 0);
    // 14,000 / 20 level points, times 1.2 for the test car that was current.
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kLevelPoint)), 840);
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kCurrentCarID)), "020");
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kCurrentCarNo)), "1");
    EXPECT_EQ(Int(CarModelKey("Alex", "020", Keys::kPurchased)), 1);
    // The ID list and the number list run in parallel: the same index in both names one owned car,
    // here "020" number "1".
    EXPECT_EQ(PrefsCodec::GetStringArray(CareerKey("Alex", Keys::kMyCarsID)),
              std::vector<std::string>{"020"});
    EXPECT_EQ(PrefsCodec::GetStringArray(CareerKey("Alex", Keys::kMyCarsNo)), std::vector<std::string>{"1"});
    // Buying the first car moves the career from status 1 to 2 and the game from 2 to 3. It also
    // raises firstTimeCar, which a purchase by a career already past this step leaves false.
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCareerStatus)), 2);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kPreviousLevel)), 1);
    EXPECT_EQ(Int(Keys::kGameStatus), 3);
    EXPECT_TRUE(GamePlayManager::firstTimeCar);
    // The bought car's configuration, from its stock record.
    const auto* record = CarShopManager::cars[1]->GetComponent<StockCarProperties>();
    // The prefix is career name, model and car number: "Alex", "020", "1". The count fixes the
    // size of a stored car, so adding or dropping a key in the purchase changes it here and for
    // the second car in the next test.
    EXPECT_EQ(KeysUnder("Alex0201"), 108);
    EXPECT_EQ(Str("Alex0201CurrentHoodID"), "000");
    EXPECT_EQ(Str("Alex0201CurrentRimType"), "Stock");
    EXPECT_EQ(Str("Alex0201CurrentRimID"), record->stockRimID);
    EXPECT_EQ(Int("Alex0201StockGearLevel"), record->stockGearboxLevel);
    EXPECT_EQ(Int("Alex0201CurrentFuelTankLevel"), record->stockFuelTankLevel);
    EXPECT_EQ(PrefsCodec::GetColor("Alex0201CurrentRoofColor"), record->stockColor);
    EXPECT_EQ(PrefsCodec::GetColor("Alex0201CurrentVinylColor"), engine::Color(0.0f));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Alex0201CurrentBarSoftness"), 0.95f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Alex0201StockCarViewDistance"), record->stockCarViewDistance);
    EXPECT_EQ(Str("Alex0201CurrentBackWindowStickerType"), "Texts");
    EXPECT_FALSE(Prefs::HasKey("Alex0201CarLedEnabled"));
    EXPECT_EQ(Text(Main("PriceParent/PriceLabel")), "PURCHASED!");
    EXPECT_EQ(Text(Main("PurchaseButton/Label")), "PURCHASED");
    EXPECT_FALSE(Enabled(shop->purchaseButton.Get()));
    EXPECT_TRUE(Showing("UI Root/PurchasedParent"));
    EXPECT_FALSE(Showing("UI Root/ConfirmationParent"));
}

TEST_F(CarShop, BuyingTheSameModelAgainGivesTheNextNumber) {
    CarShopManager* shop = Enter(2, 3, 40000);
    Browse(shop, 1);
    shop->AskConfirmation();
    shop->PurchaseCar();
    // Leaving the model and coming back refreshes the button: "PURCHASED" turns into "BUY MORE"
    // and it can be pressed again.
    Browse(shop, -1);
    Browse(shop, 1);
    EXPECT_EQ(Text(Main("PurchaseButton/Label")), "BUY MORE");
    EXPECT_TRUE(Enabled(shop->purchaseButton.Get()));
    shop->AskConfirmation();
    shop->PurchaseCar();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 12000);
    // The number keeps two cars of one model apart; the second gets "2" and with it a set of 108
    // keys of its own.
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kCurrentCarNo)), "2");
    EXPECT_EQ(PrefsCodec::GetStringArray(CareerKey("Alex", Keys::kMyCarsNo)),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(KeysUnder("Alex0202"), 108);
    EXPECT_EQ(Int(Keys::kGameStatus), 3);
    EXPECT_FALSE(GamePlayManager::firstTimeCar);  // not the career's first car
}

TEST_F(CarShop, ShortOfCashShowsWhatIsMissingAndOffersAVideo) {
    CarShopManager* shop = Enter(1, 2, 1000);
    // The video offer needs a full cooldown, 1.0, and a network, so both are set before the panel
    // is closed. ResetRun undoes them after the test.
    RewardedAdTimer::value = 1.0f;
    device::Network::SetReachable(true);
    shop->AskConfirmation();
    EXPECT_TRUE(Showing("UI Root/NotEnoughCashParent/NotEnoughCashPivot"));
    // The label shows the gap, 9,000 - 1,000 = 8,000, not the price.
    EXPECT_EQ(Text("UI Root/NotEnoughCashParent/NotEnoughCashPivot/YouNeedLabel"), "8,000");
    shop->PurchaseCar();  // not confirmable: nothing is written
    EXPECT_FALSE(Prefs::HasKey(CareerKey("Alex", Keys::kMyCarsID)));
    shop->CloseNotEnoughCash();
    EXPECT_FALSE(Showing("UI Root/NotEnoughCashParent/NotEnoughCashPivot"));
    EXPECT_TRUE(Showing("UI Root/NotEnoughCashParent/RewardedVideoAskPivot"));
    shop->RewardVideoCash(false);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 1000);
    shop->RewardVideoCash(true);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 1500);
    EXPECT_TRUE(Showing("UI Root/RewardedAdSuccesParent"));
    EXPECT_FALSE(Showing("UI Root/NotEnoughCashParent"));  // the offer is used up: no dead WATCH under it
    EXPECT_FALSE(Enabled(shop->rewardedVideoButton.Get()));
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 0.0f);
    // Without the full cooldown (or a network) the panel just closes.
    shop->AskConfirmation();
    shop->CloseNotEnoughCash();
    EXPECT_FALSE(Showing("UI Root/NotEnoughCashParent"));
    // Once the cooldown is full again, the offer comes back with its video to watch.
    RewardedAdTimer::value = 1.0f;
    shop->AskConfirmation();
    shop->CloseNotEnoughCash();
    EXPECT_TRUE(Showing("UI Root/NotEnoughCashParent/RewardedVideoAskPivot"));
    EXPECT_TRUE(Enabled(shop->rewardedVideoButton.Get()));
    shop->DisableNotEnoughCash();
    // A reward that closes an open purchase question gives its controls back.
    Prefs::SetInt(CareerKey("Alex", Keys::kCash), 9000);
    shop->AskConfirmation();
    ASSERT_TRUE(Showing("UI Root/ConfirmationParent"));
    shop->RewardVideoCash(true);
    EXPECT_FALSE(Showing("UI Root/ConfirmationParent"));
    EXPECT_TRUE(Enabled(shop->purchaseButton.Get()));
    EXPECT_TRUE(Enabled(shop->rightArrow.Get()));
}

TEST_F(CarShop, ARecordOutsideTheLeaguesIsShownWithoutAnIcon) {
    CarShopManager* shop = Enter(1, 2, 0);
    auto* record = CarShopManager::cars[1]->GetComponent<StockCarProperties>();
    // Changed before the model is browsed to, since the league is looked up as it comes on show.
    // The leagues are 1 to 10, so 12 has no icon.
    record->requiredLevel = 12;
    engine::LogCapture log;
    Browse(shop, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "outside 1..10"));
    EXPECT_TRUE(Showing(Main("LockedParent")));
    EXPECT_EQ(Text(Main("PriceParent/PriceLabel")), "?");
    Browse(shop, -1);
    EXPECT_FALSE(Showing(Main("LockedParent")));
}

TEST_F(CarShop, CashPaidInWhileTheQuestionIsOpenIsKept) {
    CarShopManager* shop = Enter(2, 3, 20000);
    Browse(shop, 1);
    shop->AskConfirmation();
    Prefs::SetInt(CareerKey("Alex", Keys::kCash), 30000);  // an exchange in the bank meanwhile
    shop->PurchaseCar();
    // The sale subtracts from the balance read at this moment: 30,000 - 14,000 = 16,000. Using the
    // 20,000 seen when the question opened would store 6,000 and lose the money paid in.
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 16000);
    // And a balance gone below the price buys nothing.
    Browse(shop, -1);
    shop->AskConfirmation();
    Prefs::SetInt(CareerKey("Alex", Keys::kCash), 100);
    shop->PurchaseCar();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 100);
    // The single entry is the "020" bought above; storing "010" in Enter does not add it to this
    // list.
    EXPECT_EQ(PrefsCodec::GetStringArray(CareerKey("Alex", Keys::kMyCarsID)).size(), 1u);
}

TEST_F(CarShop, SendingTheNewCarToTheGarageKeepsTheCarTheCareerCameWith) {
    StoreCareer("Alex", 2, 3, 20000);
    // Number "3" differs from the "1" a first bought car gets, so the checks after delivery show
    // that both model and number come back.
    stored_cars::StoreCar("Alex", "010", "3");
    Prefs::SetInt(CareerKey("Alex", Keys::kCup), 5);
    CarShopManager* shop = LoadShop();
    EXPECT_EQ(shop->enteredCarID, "010");
    EXPECT_EQ(Text(Main("PurchaseButton/Label")), "BUY MORE");
    EXPECT_TRUE(Enabled(shop->deliverButton.Get()));
    Browse(shop, 1);
    shop->AskConfirmation();
    shop->PurchaseCar();
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kCurrentCarID)), "020");
    shop->SendCarToGarage();
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kCurrentCarID)), "010");
    EXPECT_EQ(Str(CareerKey("Alex", Keys::kCurrentCarNo)), "3");
    EXPECT_FALSE(Showing("UI Root/PurchasedParent"));
    EXPECT_EQ(PrefsCodec::GetStringArray(CareerKey("Alex", Keys::kMyCarsID)),
              std::vector<std::string>{"020"});
}

TEST_F(CarShop, TheFiftiethBrowseStepShowsAnInterstitialUnlessTheFirstCarIsStillDue) {
    for (const int gameStatus : {3, 2}) {
        SCOPED_TRACE(gameStatus);
        // Both passes share one SetUp, so the save and the run state are wiped by hand before the
        // second career.
        Prefs::DeleteAll();
        ResetRun();
        RecordedAdverts adverts;
        AdvertServices::Set(&adverts);
        CarShopManager* shop = Enter(2, gameStatus, 0);
        // Steps alternate right and left between index 0 and 1, so no step runs against the end of
        // the row.
        for (int step = 0; step < 50; ++step) Browse(shop, step % 2 == 0 ? 1 : -1);
        EXPECT_EQ(adverts.interstitials, gameStatus == 3 ? 1 : 0);
        EXPECT_EQ(shop->clickedCount, 0);
        AdvertServices::Set(nullptr);
    }
}

TEST_F(CarShop, TheMarketOverlayClosesBackToTheShowroom) {
    CarShopManager* shop = Enter(2, 3, 0);
    shop->OpenMarket();
    Seconds(0.5f);
    EXPECT_FALSE(Showing("UI Root/MainButtonsParent"));
    EXPECT_FALSE(shop->mainCamera->IsEnabled());
    Object("MarketParent(Clone)/Bank/CloseMarketButton")->GetComponent<CloseMarketButton>()->OnClick();
    EXPECT_TRUE(Showing("UI Root/MainButtonsParent"));
    EXPECT_TRUE(shop->mainCamera->IsEnabled());
    // A camera with a target texture draws into it instead of the screen, so a texture left set
    // after closing would keep the showroom from being seen.
    EXPECT_EQ(shop->mainCamera->targetTexture, nullptr);
    EXPECT_FALSE(shop->blurEffect->IsEnabled());
    EXPECT_FALSE(TheManager::marketParent->ActiveSelf());
    EXPECT_TRUE(Enabled(shop->rightArrow.Get()));
}

TEST_F(CarShop, TheBankExchangesDiamondsForCashAfterAQuestion) {
    Enter(2, 3, 250, 10)->OpenMarket();
    ShopManager* bank = TheManager::shopManager.Get();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(Text("MarketParent(Clone)/Bank/DiamondLabel"), "10");
    bank->AskConfirmation();
    EXPECT_EQ(Text("MarketParent(Clone)/Bank/ConfirmationParent/Window/Question"),
              "Are you sure you wish to get 5,000 Cash in exchange for 10 Diamonds?");
    // The question locks the bank's buttons; refusing it, or closing the shortfall panel later,
    // has to make them work again.
    for (const auto& b : bank->allButtons) EXPECT_FALSE(b->isEnabled);
    bank->CloseConfirmation();  // refused: nothing changes
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 250);
    for (const auto& b : bank->allButtons) EXPECT_TRUE(b->isEnabled);
    bank->AskConfirmation();
    bank->Confirm();
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 5250);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), 0);
    EXPECT_EQ(Text("MarketParent(Clone)/Bank/CashLabel"), "5,250");
    EXPECT_FALSE(Showing("MarketParent(Clone)/Bank/ConfirmationParent"));
    bank->AskConfirmation();  // now short of diamonds
    EXPECT_TRUE(Showing("MarketParent(Clone)/Bank/NotEnoughDiamondParent"));
    EXPECT_FALSE(Showing("MarketParent(Clone)/Bank/ConfirmationParent"));
    bank->CloseNotEnoughDiamonds();
    EXPECT_FALSE(Showing("MarketParent(Clone)/Bank/NotEnoughDiamondParent"));
    for (const auto& b : bank->allButtons) EXPECT_TRUE(b->isEnabled);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 5250);
}

TEST_F(CarShop, UnlockingActsOnTheModelOnShow) {
    // Set-up reads every record; the one read last is not the one on show.
    CarShopManager* shop = Enter(2, 3, 0, 40);
    Browse(shop, 1);
    Browse(shop, 1);  // "030", needs ROOKIE
    // The field is pointed at the wrong model on purpose. Both steps must take the model from the
    // car on show; otherwise the price or the unlock key would belong to the last car.
    shop->stockCarProperties = CarShopManager::cars.back()->GetComponent<StockCarProperties>();
    shop->UnlockNowButton();
    EXPECT_EQ(Text("UI Root/UnlockCarConfirmationParent/Window/UnlockConfirmationDiamondLabel"), "20");
    shop->stockCarProperties = CarShopManager::cars.back()->GetComponent<StockCarProperties>();
    shop->UnlockNowYes();
    EXPECT_EQ(Int(CarModelKey("Alex", "030", Keys::kUnlocked)), 1);
    const std::string last = CarShopManager::cars.back()->GetComponent<StockCarProperties>()->carID;
    EXPECT_FALSE(Prefs::HasKey(CarModelKey("Alex", last, Keys::kUnlocked)));
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), 20);
}

TEST_F(CarShop, TheBanksYesCountsTheDiamondsAgain) {
    Enter(2, 3, 250, 25)->OpenMarket();
    ShopManager* bank = TheManager::shopManager.Get();
    ASSERT_NE(bank, nullptr);
    bank->AskConfirmation();
    Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), 14);  // an unlock elsewhere spent some meanwhile
    bank->Confirm();
    // One exchange costs 10, taken from the 14 now stored: 14 - 10 = 4. The 25 from the time of
    // the question would leave 15 and hand spent diamonds back.
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), 4);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 5250);
    bank->AskConfirmation();
    Prefs::SetInt(CareerKey("Alex", Keys::kDiamond), 3);
    bank->Confirm();  // too few now: nothing is exchanged, the shortfall panel shows
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kDiamond)), 3);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 5250);
    EXPECT_TRUE(Showing("MarketParent(Clone)/Bank/NotEnoughDiamondParent"));
    EXPECT_FALSE(Showing("MarketParent(Clone)/Bank/ConfirmationParent"));
}

// The electric badge shows on the electric model only: not on the first (petrol) model, on the electric
// one once browsed to, and off again one step on.
TEST_F(CarShop, TheElectricBadgeShowsOnTheElectricModelOnly) {
    CarShopManager* shop = Enter(1, 2, 0);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(Showing(Main("ElectricIcon")));
    int electric = -1;
    // The electric model is found by its record, not by a fixed index, so its place in the
    // showroom may change. The last match wins; a second electric model earlier in the row would
    // fail the walk below.
    for (size_t i = 0; i < CarShopManager::cars.size(); ++i) {
        if (CarShopManager::cars[i]->GetComponent<StockCarProperties>()->electricLevel > 0)
            electric = static_cast<int>(i);
    }
    // Rules out both -1, no electric model found, and 0, the first model, which has just been
    // shown to lack the badge.
    ASSERT_GT(electric, 0);
    for (int i = 1; i < electric; ++i) {
        Browse(shop, 1);
        EXPECT_FALSE(Showing(Main("ElectricIcon"))) << "model " << i;
    }
    Browse(shop, 1);
    EXPECT_EQ(shop->currentCarNumber, electric);
    EXPECT_TRUE(Showing(Main("ElectricIcon")));
    Browse(shop, -1);
    EXPECT_FALSE(Showing(Main("ElectricIcon")));
}

// Besides the way back to the map, the shop has a way to the hub: through the transition scene.
TEST_F(CarShop, TheGarageButtonTakesThePlayerToTheHub) {
    ASSERT_NE(Enter(2, 3, 0), nullptr);
    engine::SceneObject* garage = Object(Main("GarageButton"));
    ASSERT_NE(garage, nullptr);
    ASSERT_TRUE(Showing(Main("GarageButton")));
    garage->SendMessage("OnClick");
    // The goal is kept in a static while the transition scene runs, and the hub is loaded from
    // there.
    EXPECT_EQ(SceneLoaderManager::sceneNameToLoad, "MainGarage");
    // This waits for the first replacement, the transition scene; the second that follows leaves
    // time for the hub to take its place.
    EXPECT_TRUE(UntilSceneReplaced(0.5f));
    Seconds(1.0f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainGarage");
}
