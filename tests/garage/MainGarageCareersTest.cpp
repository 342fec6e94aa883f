// Careers and nicknames: the first career, further careers with the nickname checks, switching, and
// the test car every new career gets.
#include "garage/MainGarageButtons.h"
#include "garage/MenuHelpers.h"
#include "platform/widgets/WidgetInput.h"
#include "tests/garage/GarageFixture.h"

using engine::Prefs;

namespace {

// The tests drive the hub through its input fields and buttons, then read the result back from the
// preference store and the visible objects. A name reaches the store in steps: the field passes it
// to the hub, a question is asked, and the answer writes the career.
class Careers : public GarageTest {
protected:
    // Types a nickname into a field as the player does: the field's change reaches the hub.
    static void Type(widgets::WidgetInput* field, const std::string& name) {
        // A fatal assertion leaves Type but not the test that called it, so it guards the SetValue
        // call below and nothing more.
        ASSERT_NE(field, nullptr);
        field->SetValue(name);
    }
    // The names come back in stored order, so the comparisons with a vector also check that a new
    // career is appended at the end.
    static std::vector<std::string> Names() { return PrefsCodec::GetStringArray(Keys::kPlayerNames); }
};

}  // namespace

TEST_F(Careers, TheFirstCareerUnlocksTheHubWithoutReloadingIt) {
    MainGarageManager* hub = LoadHub();
    Type(hub->playerNameInputBar.Get(), "Alex");
    // The hub keeps its own copy of the typed name, and the confirmation works from that copy
    // rather than from the field.
    EXPECT_EQ(hub->enteredPlayerName, "Alex");
    hub->AskCareerConfirmation();
    EXPECT_TRUE(Showing("UI Root/CareerConfirmation"));
    EXPECT_EQ(Text("UI Root/CareerConfirmation/CareerConfirmationPivot/NameLabel"), "Alex");
    hub->CareerConfirmationYes();
    // Frames run before the check so that a reload requested by the answer would have had time to
    // replace the hub; finding the same pointer afterwards shows that none was made.
    Frames(2);
    EXPECT_EQ(engine::SceneObject::FindObjectOfType<MainGarageManager>(), hub);  // not reloaded
    // The game status has one key for the whole store, while the career status below is kept under
    // the career's name. An empty store starts at 1, and the first career raises it to 2.
    EXPECT_EQ(Int(Keys::kGameStatus), 2);
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCareerStatus)), 1);
    EXPECT_EQ(Str(Keys::kCurrentPlayerName), "Alex");
    EXPECT_EQ(Names(), std::vector<std::string>{"Alex"});
    // The test car is car "080" with number "0", stored under the career's name like an owned car.
    EXPECT_EQ(Str(CarKey("Alex", "080", "0", Keys::kCurrentHoodID)), "010");
    // The test car is not entered in the owned-car list. The missing key goes together with the
    // garage lock that stays below.
    EXPECT_FALSE(Prefs::HasKey(CareerKey("Alex", Keys::kMyCarsID)));
    EXPECT_FALSE(Showing("UI Root/CareerConfirmation"));
    EXPECT_FALSE(Showing("UI Root/StartCareerParent"));
    EXPECT_TRUE(Showing("UI Root/NewCareerCreatedParent"));
    EXPECT_TRUE(Showing("UI Root/CareerStatusParent"));
    EXPECT_EQ(Text("UI Root/PlayerNameParent/PlayerNameLabel"), "Alex");
    // The drive, bank and career locks go; the garage lock stays until a car is bought.
    EXPECT_FALSE(Showing("UI Root/MainButtons/MainButtonsPivot/ButtonSprites/DriveEntry/Lock"));
    EXPECT_FALSE(Showing("UI Root/MainButtons/MainButtonsPivot/ButtonSprites/BankEntry/Lock"));
    EXPECT_TRUE(Showing("UI Root/MainButtons/MainButtonsPivot/ButtonSprites/GarageEntry/Lock"));
    // Closing the created panel is what brings up the test-car message. Calling rfind with
    // position 0 tests for a prefix, including the two leading spaces, so the rest of the text may
    // change freely.
    hub->CloseCareerCreatedParent();
    EXPECT_EQ(Text("UI Root/MessageParent/MessagePivot/MessageLabel").rfind("  This is your test car", 0),
              0u);
}

TEST_F(Careers, EmptyAndTakenNicknamesAreRefusedAndWriteNothing) {
    MainGarageManager* hub = LoadHub();
    // Nothing has been typed yet, so the hub's name is empty. The first-career screen has its own
    // wording for this, different from the one for further careers below.
    hub->AskCareerConfirmation();
    EXPECT_EQ(Warning(),
              "You need to write your nickname into the field that shown by the arrow to start a career.");
    EXPECT_FALSE(Showing("UI Root/CareerConfirmation"));

    // The second half needs a store with a career in it, so the first run is cleared before the
    // new hub loads. The old hub pointer must not be used after this.
    Prefs::DeleteAll();
    ResetRun();
    // The numbers are the career status, the game status and the cash. The 900 is checked at the
    // end to show that the refused career did not touch this one.
    StoreCareer("Alex", 1, 2, 900);
    hub = LoadHub();
    hub->AskNewCareerConfirmation();
    EXPECT_EQ(Warning(), "You need to write your nickname into the field to start a new career.");
    Type(hub->playerNameInputBarNew.Get(), "Alex");
    hub->AskNewCareerConfirmation();
    EXPECT_EQ(Warning(), "That name has already been taken! Pick a unique name.");
    EXPECT_FALSE(Showing("UI Root/NewCareerConfirmationParent"));
    // Names differ by case; the hidden default career's name is not in the list (it ends in a digit, so
    // it cannot be typed; its stem can).
    for (const std::string& name : {std::string("alex"), std::string("ClsxsNdwocknBolbDqkzmx_eld_")}) {
        Type(hub->playerNameInputBarNew.Get(), name);
        hub->AskNewCareerConfirmation();
        EXPECT_TRUE(Showing("UI Root/NewCareerConfirmationParent")) << name;
        // The panel is hidden by hand so that the next name has to open it again; otherwise the
        // second pass would succeed on the panel left over from the first.
        menu::Hide(Object("UI Root/NewCareerConfirmationParent"));
    }
    // A name changed to a taken one after the question does not overwrite that career.
    Type(hub->playerNameInputBarNew.Get(), "Bea");
    // The question is passed with the free name "Bea" and the field is changed afterwards, so
    // StartNewCareer has to check the name again by itself.
    hub->AskNewCareerConfirmation();
    Type(hub->playerNameInputBarNew.Get(), "Alex");
    hub->StartNewCareer();
    // The wait of 1.5 s outlasts the 1 s fade that precedes a reload, so a false result means that
    // no career was started.
    EXPECT_FALSE(UntilSceneReplaced(1.5f));
    EXPECT_EQ(Warning(), "That name has already been taken! Pick a unique name.");
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 900);
    EXPECT_EQ(Names(), std::vector<std::string>{"Alex"});
}

TEST_F(Careers, AFurtherCareerReloadsTheHubForTheNewCareer) {
    StoreCareer("Alex", 2, 3, 900);
    MainGarageManager* hub = LoadHub();
    // The new name differs from the stored one by case alone, which also shows that the two
    // careers keep separate keys.
    Type(hub->playerNameInputBarNew.Get(), "alex");
    hub->AskNewCareerConfirmation();
    hub->StartNewCareer();
    EXPECT_TRUE(Showing("UI Root/FaderClose"));
    // The two waits bracket the 1 s fade: at 0.9 s the old name must still be stored, and by 1.2 s
    // the scene must have been replaced.
    Seconds(0.9f);
    EXPECT_EQ(Str(Keys::kCurrentPlayerName), "Alex");  // written after the 1 s fade
    EXPECT_TRUE(UntilSceneReplaced(0.3f));
    EXPECT_EQ(Str(Keys::kCurrentPlayerName), "alex");
    // The manager's static copy of the name has to follow the store, since other code can read the
    // current career from it.
    EXPECT_EQ(TheManager::currentPlayerName, "alex");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alex", "alex"}));
    EXPECT_EQ(Int(Keys::kGameStatus), 3);  // a further career leaves it
    EXPECT_EQ(Int(CareerKey("alex", Keys::kCareerStatus)), 1);
    EXPECT_EQ(Int(CareerKey("alex", Keys::kMainGarageOpenedNew)), 1);
    // The old career keeps its cash although "alex" was written beside it.
    EXPECT_EQ(Int(CareerKey("Alex", Keys::kCash)), 900);
    EXPECT_TRUE(Showing("UI Root/MessageParent"));  // the first test-car message of the new career
    EXPECT_TRUE(Showing("UI Root/PurchaseFirstCarParent"));
}

TEST_F(Careers, TheCareerListSwitchesToAnotherCareer) {
    StoreCareer("Alex", 2, 3);
    // Bea is stored last and is therefore the current career, which decides which row gets the
    // current sprite.
    StoreCareer("Bea", 1, 3);
    MainGarageManager* hub = LoadHub();
    hub->currentButtonName = "CAREERS";
    hub->ClickedCenterButton();
    hub->ClickedCenterButton();  // a second opening lists every career once
    Frames(1);
    engine::SceneObject* rows = Object("UI Root/CareerMenuParent/CareerList/SwitchCareerButtonsPivot");
    // This must be a fatal check, because the lines below take children 0 and 1 without testing
    // them.
    ASSERT_EQ(rows->transform().ChildCount(), 2);
    auto* alex = rows->transform().GetChild(0)->gameObject()->GetComponent<SwitchCareerButton>();
    auto* bea = rows->transform().GetChild(1)->gameObject()->GetComponent<SwitchCareerButton>();
    EXPECT_EQ(alex->careerName, "Alex");
    // Rows are stacked downwards: the row with index 1 lies 75 units below the origin of the
    // pivot.
    EXPECT_FLOAT_EQ(rows->transform().GetChild(1)->GetLocalPosition().y, -75.0f);
    EXPECT_TRUE(bea->currentSprite->ActiveSelf());
    EXPECT_FALSE(bea->switchSprite->ActiveSelf());
    EXPECT_FALSE(alex->currentSprite->ActiveSelf());
    bea->OnClick();  // the current career's row opens nothing
    EXPECT_FALSE(Showing("UI Root/SwitchCareerConfirmation"));
    alex->OnClick();
    EXPECT_TRUE(Showing("UI Root/SwitchCareerConfirmation"));
    EXPECT_EQ(Text("UI Root/SwitchCareerConfirmation/SwitchCareerPivot/NameLabel"), "Alex");
    Object("UI Root/SwitchCareerConfirmation/SwitchCareerPivot/Yes")
        ->GetComponent<SwitchCareerYesButton>()
        ->OnClick();
    EXPECT_TRUE(UntilSceneReplaced(1.2f));
    EXPECT_EQ(Str(Keys::kCurrentPlayerName), "Alex");
    EXPECT_TRUE(Showing("UI Root/CareerStatusParent"));
    // Alex has career status 2, so the prompt to buy a first car stays away; a career with status
    // 1 gets it after its reload.
    EXPECT_FALSE(Showing("UI Root/PurchaseFirstCarParent"));
}

TEST_F(Careers, TheTestCarIsWrittenWholeAndOverwritesOldValues) {
    MainGarageManager* hub = LoadHub();
    // A car's key prefix is the career name, the car id and the car number joined together: "Ada"
    // + "080" + "0" gives "Ada0800".
    const std::string car = std::string("Ada") + "0800";
    // One stale value under the test car's prefix and one key outside it show that the write
    // replaces the former and leaves the latter alone.
    Prefs::SetString(car + Keys::kCurrentHoodID, "002");
    Prefs::SetString("Zed0800Unrelated", "kept");
    // A career name that left an old test car behind writes its test car again.
    hub->enteredPlayerName = "Ada";
    // The name is set on the hub directly and the question is skipped, so this runs just the
    // writing step.
    hub->CareerConfirmationYes();
    int carKeys = 0;
    // The comparison adds 1 for a key that starts with the prefix and 0 otherwise. The stale hood
    // key is overwritten rather than added, so it counts once among the 111.
    for (const engine::PrefEntry& e : Prefs::All()) carKeys += e.key.rfind(car, 0) == 0;
    EXPECT_EQ(carKeys, 111);
    EXPECT_EQ(Str(car + Keys::kCurrentHoodID), "010");
    EXPECT_EQ(Str("Zed0800Unrelated"), "kept");
    EXPECT_EQ(Str(CareerKey("Ada", Keys::kCurrentCarID)), "080");
    const struct {
        const char* key;
        int value;
    } levels[] = {{"CurrentNOSLevel", 3},
                  {"StockNOSLevel", 2},
                  {"CurrentBrakeLevel", 3},
                  {"StockBrakeLevel", 2},
                  {"StockFuelTankLevel", 3}};
    // The key is streamed on failure because the loop shares one line for all the levels.
    for (const auto& l : levels) EXPECT_EQ(Int(car + l.key), l.value) << l.key;
    EXPECT_EQ(PrefsCodec::GetColor(car + "CurrentHoodColor"), hub->firstCarColor);
    EXPECT_EQ(PrefsCodec::GetColor(car + "CurrentFrontWindowColor"), hub->windowColor);
    EXPECT_EQ(PrefsCodec::GetColor(car + "CurrentSideWindowColor"), hub->windowColor);
    // The two back windows get Color(0.0f) instead of the hub's window colour used for the front
    // and side windows.
    EXPECT_EQ(PrefsCodec::GetColor(car + "CurrentBackWindowColor"), engine::Color(0.0f));
    EXPECT_EQ(PrefsCodec::GetColor(car + "CurrentSideBackWindowColor"), engine::Color(0.0f));
    EXPECT_FLOAT_EQ(Prefs::GetFloat(car + "CurrentRimMetallic"), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(car + "CurrentCaliperSoftness"), 0.97f);
    // Attraction 20 % and multiplier 1: level points at 1.2 times the base.
    EXPECT_FLOAT_EQ(TheManager::currentLevelPointMultiplier(), 1.2f);
}

TEST_F(Careers, NicknamesOfOnlySpacesEndingInADigitOrTooLongAreRefused) {
    const std::string tooLong = "Your nickname can be at most 16 characters long.";
    const struct {
        std::string name;
        std::string refusal;
    } cases[] = {
        {"", ""},
        {"Bob", ""},
        {"1Bob", ""},
        {"Bo b", ""},
        {"   ", "Your nickname cannot be only spaces."},
        {" \t", "Your nickname cannot be only spaces."},
        {"Bob1", "Your nickname cannot end in a digit."},
        {"R2D2", "Your nickname cannot end in a digit."},
        {std::string(16, 'a'), ""},
        {std::string(17, 'a'), tooLong},
        {std::string(300, 'a'), tooLong},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         ""}};  // 16 characters, 32 bytes
    // An empty refusal means that the name is accepted. The empty name passes here because the
    // confirmation steps refuse it with their own warnings. Only the last character matters for
    // digits: "1Bob" passes while "R2D2" does not.
    for (const auto& c : cases) EXPECT_EQ(MainGarageManager::NicknameRefusal(c.name), c.refusal) << c.name;

    // "Bob1" at level 0 and "Bob" at level 10 would share their challenge keys: both screens refuse it.
    MainGarageManager* hub = LoadHub();
    // With name and level joined directly, "Bob1" + "0" and "Bob" + "10" would both give "Bob10".
    Type(hub->playerNameInputBar.Get(), "Bob1");
    hub->AskCareerConfirmation();
    EXPECT_EQ(Warning(), "Your nickname cannot end in a digit.");
    EXPECT_FALSE(Showing("UI Root/CareerConfirmation"));
    Prefs::DeleteAll();
    ResetRun();
    StoreCareer("Alex", 1, 2, 900);
    hub = LoadHub();
    Type(hub->playerNameInputBarNew.Get(), "  ");
    hub->AskNewCareerConfirmation();
    EXPECT_EQ(Warning(), "Your nickname cannot be only spaces.");
    EXPECT_FALSE(Showing("UI Root/NewCareerConfirmationParent"));
    EXPECT_EQ(Names(), std::vector<std::string>{"Alex"});

    // Both fields hold 16 characters; a longer name that reaches the rules all the same (not typed)
    // makes no career.
    for (widgets::WidgetInput* field : {hub->playerNameInputBar.Get(), hub->playerNameInputBarNew.Get()}) {
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->characterLimit, MainGarageManager::kNicknameLimit);
    }
    // Writing the member directly goes round the field's character limit, so the rule itself has
    // to stop the name.
    hub->enteredNewPlayerName = std::string(300, 'x');
    hub->AskNewCareerConfirmation();
    EXPECT_EQ(Warning(), tooLong);
    // The start is called although the question was refused, and it must refuse too. The 1.5 s
    // that follow outlast the fade after which a career would be written.
    hub->StartNewCareer();
    Seconds(1.5f);
    EXPECT_EQ(Names(), std::vector<std::string>{"Alex"});
    EXPECT_EQ(Prefs::GetString(Keys::kCurrentPlayerName), "Alex");
}
