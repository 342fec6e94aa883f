/*
 * Checks how jumps and drifts are measured, titled, booked and saved. A running jump or drift
 * grows scoreToShow; its end books that value through FinishedScore into the score, the distance
 * totals and the nitrous tank, and clears it. Some tests let the physics produce the flight or
 * slide, others set the flags and metres by hand to reach exact values. The last one follows the
 * booked totals into the stored career and the level points. The car starts settled on the ground,
 * so that no jump is already under way.
 */
#include <cmath>

#include "platform/engine/Format.h"
#include "platform/engine/Math.h"
#include "tests/freeroam/FreeroamFixture.h"

using engine::Mathf;
using engine::Prefs;
using engine::Vec3;

namespace {

class ScoringTest : public FreeroamTest {
protected:
    void SetUp() override {
        FreeroamTest::SetUp();
        Load();
        ASSERT_TRUE(SettleOnGround());
    }
    static std::string Title() { return LabelText("UI Root/HUD/ScorePopup/Type"); }
    // Taken from the label itself, since LabelText gives the text and not the colour.
    static engine::Color TitleColor() { return Menu()->scoreTypeLabel->color; }
};

}  // namespace

TEST_F(ScoringTest, AJumpScoresTheStraightDistanceFromTakeOffOnLanding) {
    MenuController* menu = Menu();
    // An empty tank leaves room for the payment, and the amount after landing is then exactly what
    // the jump paid.
    Car()->nosAmount = 0.0f;
    Teleport(CarPosition() + Vec3(0.0f, 6.0f, 0.0f), Vec3(0.0f, 2.0f, 14.0f));
    float last = 0.0f;
    bool popup = false;
    // The first five frames run whatever the flag says, since the jump needs a moment to be
    // noticed. After that the loop ends with the landing, or at 240 frames if the car never comes
    // down.
    for (int i = 0; i < 240 && (menu->jumpActivated || i < 5); ++i) {
        Frames(1);
        if (menu->jumpActivated) {
            // Kept frame by frame because landing sets scoreToShow back to 0, and the checks below
            // need the final length.
            last = menu->scoreToShow;
            popup |= menu->scorePopupParent->ActiveSelf();
        }
    }
    ASSERT_GT(last, 3.0f);
    EXPECT_TRUE(popup) << "a jump of more than 3 m shows the popup";
    EXPECT_TRUE(Contact()->grounded);
    EXPECT_FALSE(menu->jumpActivated);
    EXPECT_EQ(menu->scoreType, "jump");
    // A jump of 20 m, for instance, gives 40 points, 0.02 km and 10 units of nitrous.
    EXPECT_EQ(menu->currentScore, Mathf::RoundToInt(last * 2.0f));
    EXPECT_FLOAT_EQ(menu->jumpKM, last / 1000.0f);
    EXPECT_FLOAT_EQ(Car()->nosAmount, last * 0.5f) << "a jump pays half its metres in nitrous";
    EXPECT_EQ(LabelText("UI Root/HUD/Score"), std::to_string(menu->currentScore));
    EXPECT_EQ(menu->scoreToShow, 0.0f);
}

TEST_F(ScoringTest, AHitInTheAirStopsTheJumpGrowingButItIsBookedOnLanding) {
    MenuController* menu = Menu();
    Teleport(CarPosition() + Vec3(0.0f, 10.0f, 0.0f));
    // The jump has to be registered as running before the hit, otherwise there is no length to
    // freeze.
    Frames(20);
    ASSERT_TRUE(menu->jumpActivated);
    Contact()->touched = true;
    const float atHit = menu->scoreToShow;
    Frames(10);
    EXPECT_EQ(menu->scoreToShow, atHit);
    // The car is still falling; the frozen length is booked once it lands.
    for (int i = 0; i < 240 && menu->jumpActivated; ++i) Frames(1);
    EXPECT_EQ(menu->currentScore, Mathf::RoundToInt(atHit * 2.0f));
}

TEST_F(ScoringTest, NoJumpIsScoredWhileTheCarIsBeingResetOrRestarted) {
    MenuController* menu = Menu();
    menu->ResetCar();  // on the ground: it lifts and rights the car
    EXPECT_TRUE(menu->resetingCar);
    // The contact flag can still say grounded from before the lift, so ten frames run before it is
    // believed.
    for (int i = 0; i < 240 && (i < 10 || !Contact()->grounded); ++i) Frames(1);
    EXPECT_FALSE(menu->resetingCar);
    EXPECT_EQ(menu->currentScore, 0);
    EXPECT_EQ(menu->jumpKM, 0.0f);
}

TEST_F(ScoringTest, BookingAScoreAddsTwiceItsMetresAndPaysNitrous) {
    // One booking and what it should add. The score is twice the metres, rounded, and nitrous is
    // half the metres, cut to the room left: a 60 m jump gives 120 points and would pay 30, but
    // with room for 10 it pays 10.
    struct Case {
        const char* type;
        float metres;
        float room;  // nitrous the tank can still take
        int score;
        float jumpKm, driftKm, nitrous;
    } cases[] = {
        {"jump", 2.4f, 50.0f, 5, 0.0024f, 0.0f, 1.2f},  // never shown, still booked
        {"drift", 150.0f, 100.0f, 300, 0.0f, 0.15f, 75.0f},
        {"jump", 60.0f, 10.0f, 120, 0.06f, 0.0f, 10.0f},    // the tank 10 short of full
        {"jump", 0.8f, 50.0f, 2, 0.0008f, 0.0f, 0.0f},      // below a metre pays no nitrous
        {"drift", 30.0f, 0.0f, 60, 0.0f, 0.03f, 0.0f},      // a full tank pays none
        {"jump", 1.25f, 50.0f, 2, 0.00125f, 0.0f, 0.625f},  // 2.5 rounds to the even 2
    };
    MenuController* menu = Menu();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.metres);
        menu->currentScore = 0;
        menu->jumpKM = menu->driftKM = 0.0f;
        // Hidden before each booking, so that a label seen afterwards comes from this case and not
        // from an earlier one.
        menu->extraNosLabel->gameObject()->SetActive(false);
        Car()->nosAmount = TheManager::maxNosTank - c.room;
        // The type decides which distance total grows; the other has to stay at 0.
        menu->scoreType = c.type;
        menu->scoreToShow = c.metres;
        menu->FinishedScore();
        EXPECT_EQ(menu->currentScore, c.score);
        EXPECT_FLOAT_EQ(menu->jumpKM, c.jumpKm);
        EXPECT_FLOAT_EQ(menu->driftKM, c.driftKm);
        EXPECT_FLOAT_EQ(Car()->nosAmount, TheManager::maxNosTank - c.room + c.nitrous);
        EXPECT_EQ(menu->extraNosLabel->gameObject()->ActiveSelf(), c.nitrous > 0.0f);
        if (c.nitrous > 0.0f) {
            EXPECT_EQ(menu->extraNosLabel->GetText(), "+" + engine::Format::N0(c.nitrous));
        }
        // Clearing the metres keeps the same jump or drift from being booked twice.
        EXPECT_EQ(menu->scoreToShow, 0.0f);
    }
}

TEST_F(ScoringTest, ThePopupTitleClimbsALadderOfStrictThresholds) {
    // One rung of the ladder: the metres shown and the title and colour they give. A limit itself
    // still belongs to the lower rung, so a jump of 10 m is a plain JUMP and 10.5 m a GOOD JUMP!.
    struct Step {
        float metres;
        const char* title;
        engine::Color color;
    };
    const engine::Color white(1, 1, 1, 1), yellow(1, 0.92f, 0.016f, 1), red(1, 0, 0, 1), cyan(0, 1, 1, 1),
        grey(0.5f, 0.5f, 0.5f, 1), green(0, 1, 0, 1), magenta(1, 0, 1, 1);
    const Step jump[] = {{5, "JUMP", white},
                         {10, "JUMP", white},
                         {10.5f, "GOOD JUMP!", yellow},
                         {50, "GOOD JUMP!", yellow},
                         {50.5f, "AWESOME JUMP!", green},
                         {150, "AMAZING JUMP!", red},
                         {201, "INSANE JUMP!", magenta},
                         {600, "OUTRAGEOUS JUMP!", cyan},
                         {1001, "YOU ARE FLYING!", grey}};
    const Step drift[] = {{5, "DRIFT", white},
                          {15, "DRIFT", white},
                          {20.5f, "GOOD DRIFT!", yellow},
                          {150, "AMAZING DRIFT!", red},
                          {401, "OUTRAGEOUS DRIFT!", cyan},
                          {1001, "WHAT THE HELL!!!", white}};
    MenuController* menu = Menu();
    for (const Step& s : jump) {
        // The metres are written and the popup refreshed with no frame in between, so the scoring
        // of the real car has no chance to change them.
        menu->scoreToShow = s.metres;
        menu->JumpedScore();
        EXPECT_EQ(Title(), s.title) << s.metres;
        EXPECT_EQ(TitleColor(), s.color) << s.metres;
    }
    // The popup still shows the last jump of the table, which also checks the grouped thousands.
    EXPECT_EQ(LabelText("UI Root/HUD/ScorePopup/Score"), "1,001 m");
    for (const Step& s : drift) {
        menu->scoreToShow = s.metres;
        menu->DriftingScore();
        EXPECT_EQ(Title(), s.title) << s.metres;
        EXPECT_EQ(TitleColor(), s.color) << s.metres;
    }
}

TEST_F(ScoringTest, ADriftScoresItsPathAndEndsASecondAfterTheCarStopsDrifting) {
    MenuController* menu = Menu();
    Car()->SetEnabled(false);  // the drift flag is set here, not by the tyres
    Car()->driftingNow = true;
    TheManager::driftMode = true;
    const Vec3 start = CarPosition();
    // One frame with the flag set starts the drift here, before the car is moved.
    Frames(1);
    // 30 m out and 30 m back: the path, not the straight distance, counts.
    for (int i = 1; i <= 30; ++i) {
        TheManager::carObject->transform().SetPosition(start + Vec3(0, 0, static_cast<float>(i)));
        Frames(1);
    }
    // From 29 down to 0 is again 30 steps of 1 m, so the path is 60 m although the car ends where
    // it began.
    for (int i = 29; i >= 0; --i) {
        TheManager::carObject->transform().SetPosition(start + Vec3(0, 0, static_cast<float>(i)));
        Frames(1);
    }
    EXPECT_TRUE(menu->driftActivated);
    EXPECT_NEAR(menu->scoreToShow, 60.0f, 0.05f);  // the body settles a little on its springs
    EXPECT_EQ(menu->scoreType, "drift");
    EXPECT_EQ(Title(), "AWESOME DRIFT!");

    // A pause of less than a second goes on as the same drift.
    Car()->driftingNow = false;
    Seconds(0.5f);
    Car()->driftingNow = true;
    // The jump in position adds 10 m to the running drift: 60 + 10 = 70.
    TheManager::carObject->transform().SetPosition(start + Vec3(0, 0, 10));
    Frames(1);
    Seconds(1.2f);  // the checks of the gap find the car drifting again
    EXPECT_TRUE(menu->driftActivated);
    EXPECT_NEAR(menu->scoreToShow, 70.0f, 0.05f);

    Car()->driftingNow = false;
    // 0.9 s without drifting is still inside the second of grace; the 0.2 s below takes it past.
    Seconds(0.9f);
    EXPECT_TRUE(menu->driftActivated);
    Seconds(0.2f);
    EXPECT_FALSE(menu->driftActivated);
    // The two parts were booked as one drift: 70 m x 2 = 140 points.
    EXPECT_EQ(menu->currentScore, 140);
    EXPECT_NEAR(menu->driftKM, 0.07f, 5e-5f);
    EXPECT_FALSE(TheManager::driftMode) << "the drift's end ends drift mode";
}

TEST_F(ScoringTest, ARealDriftOnTheRoadIsScored) {
    MenuController* menu = Menu();
    Teleport(Vec3(0.0f, 0.0f, -150.0f));
    Frames(2);
    // 80 km/h, the car turned 40 degrees off its way: the rear slides.
    const Vec3 velocity(0.0f, 0.0f, 80.0f / 3.6f);
    TheManager::carObject->transform().SetRotation(engine::QuatOps::Euler(0.0f, 40.0f, 0.0f));
    Body()->SetVelocity(velocity);
    bool drifted = false;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // Gathered over the frames, as the slide may be over before the last of them.
        drifted |= menu->driftActivated;
    }
    ASSERT_TRUE(drifted);
    // Long enough for the slide to end and for the further second after which a drift is booked.
    Seconds(4.0f);  // it slides to a stop
    EXPECT_FALSE(menu->driftActivated);
    EXPECT_GT(menu->driftKM, 0.0f);
    // Turns the booked kilometres back into metres before doubling: 0.03 km is 30 m and gives 60
    // points.
    EXPECT_EQ(menu->currentScore, Mathf::RoundToInt(menu->driftKM * 1000.0f * 2.0f));
}

TEST_F(ScoringTest, ProgressIsSavedEveryFiveSecondsFromThreeWithLevelPointsForWhatWasGained) {
    // Restart the visit with totals of its own.
    SetCareerInt(Keys::kSP, 1000);
    // Written before Load, because the menu takes its starting totals from storage when the visit
    // begins.
    engine::Prefs::SetFloat(CareerKey(kPlayer, Keys::kDriveKM), 12.5f);
    const std::string carSP = CarStatisticsKey(kPlayer, "Bob0800", Keys::kCarSP);
    engine::Prefs::SetFloat(carSP, 400.0f);
    Load();
    MenuController* menu = Menu();
    EXPECT_EQ(menu->startedScore, 1000);
    EXPECT_EQ(menu->startedCarSP, 400);
    // The waits add up to 1.2, 2.2 and 3.2 s, so the key is looked for once before the first save
    // and once just after it.
    Seconds(1.2f);
    Teleport(CarPosition() + Vec3(0.0f, 0.0f, 160.0f));  // every displacement counts, teleports too
    menu->currentScore = 50;
    Seconds(1.0f);
    // 160 m is 0.16 km, which the label rounds to one decimal.
    EXPECT_EQ(LabelText("UI Root/HUD/DriveKM"), "0.2");
    EXPECT_FALSE(Prefs::HasKey(CareerKey(kPlayer, Keys::kLevelPoint)));
    Seconds(1.0f);  // 3 s in: the first save
    EXPECT_EQ(CareerInt(Keys::kSP), 1050);
    EXPECT_NEAR(CareerFloat(Keys::kDriveKM), 12.5f + menu->driveKM, 1e-5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(carSP), 450.0f);
    EXPECT_NEAR(Prefs::GetFloat(CarStatisticsKey(kPlayer, "Bob0800", Keys::kCarDriveKM)), menu->driveKM,
                1e-6f);
    // (0.16 km x 10 + 50 / 10) x 1.2 = 7.92: 8.
    EXPECT_EQ(CareerInt(Keys::kLevelPoint), Mathf::RoundToInt((menu->driveKM * 10.0f + 5.0f) * 1.2f));
    EXPECT_EQ(CareerInt(Keys::kLevelPoint), 8);
    Seconds(5.0f);  // the next save: nothing gained, nothing paid
    EXPECT_EQ(CareerInt(Keys::kLevelPoint), 8);
    menu->currentScore = 70;
    menu->PauseGame();  // pausing saves too
    // A save writes the starting total plus the visit's whole score, 1000 + 70, so repeated saves
    // do not add the first 50 again.
    EXPECT_EQ(CareerInt(Keys::kSP), 1070);
    // Level points are paid for the gain since the last save: 20 points of score give 20 / 10 x
    // 1.2 = 2.4, rounded to 2.
    EXPECT_EQ(CareerInt(Keys::kLevelPoint), 8 + Mathf::RoundToInt(2.0f * 1.2f));
    // Sets the time scale back to 1 before the test ends.
    menu->PlayGame();
}
