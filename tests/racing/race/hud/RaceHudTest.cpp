// The race HUD on the test track: the readouts and the count-down on the statistics' events, the
// standings rows, the gauges and their needles, the minimap in its layouts, and the name labels.
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/TextMesh.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/hud/ZUVOObjectLabel.h"
#include "racing/race/hud/ZUVOUIBestTime.h"
#include "racing/race/hud/ZUVOUIGauge.h"
#include "racing/race/hud/ZUVOUIGears.h"
#include "racing/race/hud/ZUVOUIInitialCounter.h"
#include "racing/race/hud/ZUVOUILap.h"
#include "racing/race/hud/ZUVOUIMinimap.h"
#include "racing/race/hud/ZUVOUIMiscTimes.h"
#include "racing/race/hud/ZUVOUIModeReadout.h"
#include "racing/race/hud/ZUVOUIRaceEndSwitch.h"
#include "racing/race/hud/ZUVOUIWrongWay.h"
#include "racing/race/hud/ZUVOUIPosition.h"
#include "racing/race/hud/ZUVOUIStandings.h"
#include "racing/race/hud/ZUVOUIUtility.h"
#include "racing/race/hud/ZUVOUtility.h"
#include "tests/racing/race/setup/RaceFixture.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Builds HUD widgets by hand on a bare canvas and checks what they show as race events fire, car
// fields change and frames pass. Cars enters racers and makes the first one current, Element makes
// the text objects that widgets write into, and a test then runs frames so that the widgets start
// and find their car. Event-driven readouts are checked right after Invoke with no frame between,
// while those that poll need a frame first. Race flags and the current car are statics shared by
// the widgets, so a test sets the ones it depends on. Some helpers, such as needle angles and
// label scale, are called without a widget.
class RaceHudTest : public racefixture::RaceTest {
protected:
    SceneObject* canvas = nullptr;

    void SetUp() override {
        racefixture::RaceTest::SetUp();
        canvas = SceneObject::Create("HUD");
        canvas->AddComponent<ui::Canvas>();
    }
    // Needs the statistics object to exist already, since the pointer is dereferenced as it is.
    static ZUVOStatistics& Stats() { return *ZUVOStatistics::Instance(); }
    // Cars entered as racers, the first one the current car.
    static std::vector<ZUVOCarControllerAI*> Cars(int n) {
        // The cars stand 10 m apart along x at z = 300, facing +z, and the returned order is the
        // order of entry. Later tests count on that order and on the names "Driver0", "Driver1"
        // and so on.
        std::vector<ZUVOCarControllerAI*> out;
        for (int i = 0; i < n; ++i) {
            navfixture::Car car =
                navfixture::AddCar("Car" + std::to_string(i),
                                   Vec3(10.0f * static_cast<float>(i), 0.0f, 300.0f), Vec3(0.0f, 0.0f, 1.0f));
            car.ai->driverName = "Driver" + std::to_string(i);
            ZUVOManager::Instance()->OpponentsVar.emplace_back(car.ai);
            out.push_back(car.ai);
        }
        // The list is built after the loop, when the manager holds the whole field. Taking the
        // front element as the current car means n must be at least 1.
        Stats().InitializeDriverList();
        ZUVOStatistics::SetCurrentCar(out.front());
        return out;
    }
    // A canvas element with a text, under `parent` (the canvas when none).
    SceneObject* Element(const std::string& name, SceneObject* parent = nullptr,
                         Vec2 size = Vec2(200.0f, 20.0f)) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetParent(&(parent ? parent : canvas)->transform(), false);
        auto* rect = o->AddComponent<ui::RectTransform>();
        rect->sizeDelta = size;
        // A marker text: a test that still reads "template" knows that no widget has written to
        // the element.
        o->AddComponent<ui::Text>()->text = "template";
        return o;
    }
    // The object must carry a text component. The string is returned as a copy, so it does not
    // follow later changes.
    static std::string TextOf(const SceneObject* o) { return o->GetComponent<ui::Text>()->text; }
};

// ---------------------------------------------------------------------------------------------------
// Readouts and count-down

TEST_F(RaceHudTest, PlaceAndLapShowTheirTotals) {
    Cars(6);
    ZUVOStatistics::totalLaps = 5;
    SceneObject* place = Element("Place");
    auto* position = place->AddComponent<ZUVOUIPosition>();
    SceneObject* lap = Element("Lap");
    lap->AddComponent<ZUVOUILap>();
    // One frame lets the widgets start and subscribe; an event fired before that would reach
    // nobody.
    Frames(1);
    Stats().onCurrentCarPositionChange.Invoke(2);
    Stats().onCurrentCarLapCompleted.Invoke(3);
    EXPECT_EQ(TextOf(place), "2/6");
    EXPECT_EQ(TextOf(lap), "3/5");
    // Changing the option does not rewrite the text by itself, so the same place is reported
    // again: "2/6" becomes "2".
    position->useTotalDrivers = false;
    Stats().onCurrentCarPositionChange.Invoke(2);
    EXPECT_EQ(TextOf(place), "2");
    // Disabled, the readout no longer listens.
    position->SetEnabled(false);
    Stats().onCurrentCarPositionChange.Invoke(4);
    EXPECT_EQ(TextOf(place), "2");
}

TEST_F(RaceHudTest, ReverseCountDownShowsThreeTwoOneRaceThenGoes) {
    Cars(2);
    SceneObject* counter = Element("Counter");
    auto* c = counter->AddComponent<ZUVOUIInitialCounter>();
    c->initialCounterMode = ZUVOUIInitialCounter::InitialCounterMode::Reverse;
    auto* text = counter->GetComponent<ui::Text>();
    std::vector<std::string> seen;
    // Runs 360 frames and notes the text only when it differs from the last one noted, so a figure
    // that stays up for many frames counts once. The list therefore checks the order and the
    // absence of flicker, not how long each figure lasts. A disabled text is noted as "(hidden)",
    // which keeps it apart from the empty text at the start.
    for (int i = 0; i < 6 * 60; ++i) {
        Frames(1);
        const std::string shown = text->IsEnabled() ? text->text : "(hidden)";
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "3", "2", "1", "Race!", "(hidden)"}));
}

TEST_F(RaceHudTest, SpeedTrapScoreInMilesAndTheModeTimeFormat) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(1);
    ZUVOManager::Instance()->raceModes = ZUVOManager::RaceModes::SpeedTrap;
    SceneObject* o = Element("Mode");
    auto* misc = o->AddComponent<ZUVOUIMiscTimes>();
    misc->showSpeedForSpeedTrap = true;
    misc->speedType = ZUVOUIMiscTimes::DigitalOdometerType::MPH;
    Frames(1);
    EXPECT_EQ(TextOf(o), "0") << "before the go";
    ZUVOStatistics::canRace = true;
    // The trap speed is in metres per second: 20 m/s is 44.7 mph, shown as 45. In km/h it would
    // read 72.
    cars[0]->speedTrapPoints = 20.0f;
    Frames(1);
    EXPECT_EQ(TextOf(o), "45");
    // The last group is hundredths of a second: 65.25 s is 1 min 5 s 25. Hours appear as a further
    // group in front once there are any: 3725.5 s = 3600 + 120 + 5.5 s gives "01:02:05:50".
    EXPECT_EQ(misc->TimeFormat(65.25f), "01:05:25");
    EXPECT_EQ(misc->TimeFormat(3725.5f), "01:02:05:50");
}

// A circuit race or a sprint has no figure of its own: the mode box shows nothing there, not a lone
// "0"; in the modes with one it shows with that mode's caption.
TEST_F(RaceHudTest, ModeBoxShowsOnlyInModesWithAFigure) {
    Cars(1);
    SceneObject* box = Element("ModeBox");
    SceneObject* caption = Element("Caption", box);
    SceneObject* number = Element("Number", box);
    auto* misc = number->AddComponent<ZUVOUIMiscTimes>();
    // With the three options on, the race mode alone decides whether there is a figure to show.
    misc->showKnockoutTime = misc->showCheckPointTime = misc->showSpeedForSpeedTrap = true;
    // The readout sits on the box and switches the caption and the number below it. The box itself
    // stays active, so the readout goes on running while they are hidden and can bring them back.
    auto* mode = box->AddComponent<ZUVOUIModeReadout>();
    mode->readout = engine::Ref<ZUVOUIMiscTimes>(misc);
    mode->caption = engine::Ref<ui::Text>(caption->GetComponent<ui::Text>());
    using Modes = ZUVOManager::RaceModes;
    struct Case {
        Modes mode;
        bool shown;
        const char* caption;
    };
    // Modes with and without a figure are mixed, so one pass covers hiding again after showing,
    // and a change of caption straight from one shown mode to the next.
    for (const Case& c : {Case{Modes::Circuit, false, ""}, Case{Modes::SpeedTrap, true, "TRAP SPEED"},
                          Case{Modes::Sprint, false, ""}, Case{Modes::LastManStanding, true, "KNOCK-OUT IN"},
                          Case{Modes::CheckPoints, true, "TIME LEFT"}, Case{Modes::CaptureTheFlag, false, ""}}) {
        ZUVOManager::Instance()->raceModes = c.mode;
        Frames(1);
        EXPECT_EQ(number->ActiveSelf(), c.shown) << static_cast<int>(c.mode);
        EXPECT_EQ(caption->ActiveSelf(), c.shown) << static_cast<int>(c.mode);
        if (c.shown) {
            EXPECT_EQ(TextOf(caption), c.caption);
        }
    }
    // A readout that shows no speed keeps its box shut in a speed-trap race.
    misc->showSpeedForSpeedTrap = false;
    ZUVOManager::Instance()->raceModes = Modes::SpeedTrap;
    Frames(1);
    EXPECT_FALSE(number->ActiveSelf());
}

// The warning is for a car in its race: not on the grid before the go, not after the finish (a car
// turning round past the end of a sprint), and again when a wrong-way car races.
TEST_F(RaceHudTest, WrongWayShowsOnlyWhileTheCurrentCarRaces) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(1);
    SceneObject* o = Element("WrongWay");
    o->AddComponent<ZUVOUIWrongWay>();
    auto* text = o->GetComponent<ui::Text>();
    Frames(1);
    ZUVOStatistics::canRace = false;
    // Reported once while the race is not yet on. The warning appears after the go without a
    // second report, so the widget has to remember the direction and not just react to the event.
    Stats().onCurrentCarWrongWay.Invoke(true);
    Frames(2);
    EXPECT_FLOAT_EQ(text->Tint().a, 0.0f) << "before the go";
    ZUVOStatistics::canRace = true;
    Frames(2);
    EXPECT_FLOAT_EQ(text->Tint().a, 1.0f) << "racing the wrong way";
    // Ending the race hides the warning through the car's flag, although the last direction
    // reported is still the wrong one. Clearing the flag further down brings it back with no new
    // report.
    cars[0]->endRace = true;
    Frames(2);
    EXPECT_FLOAT_EQ(text->Tint().a, 0.0f) << "after the finish";
    Stats().onCurrentCarWrongWay.Invoke(true);
    Frames(2);
    EXPECT_FLOAT_EQ(text->Tint().a, 0.0f) << "a report after the finish";
    cars[0]->endRace = false;
    Frames(2);
    EXPECT_FLOAT_EQ(text->Tint().a, 1.0f) << "racing again";
    Stats().onCurrentCarWrongWay.Invoke(false);
    Frames(2);
    EXPECT_FLOAT_EQ(text->Tint().a, 0.0f);
}

// At the current car's finish the running displays step aside for the results; a restart, or the
// camera on a car still racing, brings them back.
TEST_F(RaceHudTest, RaceEndSwitchSwapsRunningDisplaysForTheResults) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(2);
    SceneObject* times = Element("Times");
    SceneObject* results = Element("Results");
    results->SetActive(false);
    // The switch lives on the canvas, outside the objects it turns on and off, so hiding them does
    // not stop it.
    auto* swap = canvas->AddComponent<ZUVOUIRaceEndSwitch>();
    swap->hideOnRaceEnd.emplace_back(times);
    swap->showOnRaceEnd.emplace_back(results);
    Frames(1);
    EXPECT_TRUE(times->ActiveSelf());
    EXPECT_FALSE(results->ActiveSelf());
    cars[0]->endRace = true;
    Frames(1);
    EXPECT_FALSE(times->ActiveSelf());
    EXPECT_TRUE(results->ActiveSelf());
    // The first car has finished and the second has not, so the displays must follow the state of
    // the car being watched and not the end of the race as a whole.
    ZUVOStatistics::SetCurrentCar(cars[1]);
    Frames(1);
    EXPECT_TRUE(times->ActiveSelf()) << "following a car still racing";
    ZUVOStatistics::SetCurrentCar(cars[0]);
    Frames(1);
    EXPECT_FALSE(times->ActiveSelf());
    cars[0]->endRace = false;  // restarted
    Frames(1);
    EXPECT_TRUE(times->ActiveSelf());
    EXPECT_FALSE(results->ActiveSelf());
}

TEST_F(RaceHudTest, BestTimeReplaysItsAnimationOnlyWhenTheTimeImproved) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(1);
    SceneObject* o = Element("Best");
    auto* animator = o->AddComponent<ui::Animator>();
    // The state carries the same name that the widget is given below to play; the two strings have
    // to agree.
    animator->states.push_back(ui::AnimatorState{"better", 0.5f, false, {}});
    auto* best = o->AddComponent<ZUVOUIBestTime>();
    best->playAnimation = true;
    best->bestTimeChangeAnimation = "better";
    Frames(1);
    cars[0]->fastestLapTime = 61.5f;
    Stats().onCurrentCarLapCompleted.Invoke(2);
    EXPECT_EQ(TextOf(o), ZUVOCarControllerAI::timeFormat(61.5f));
    // Taken after the first best time, so whatever that one played is left out and the checks
    // below compare differences.
    const int plays = animator->PlayCount();
    Stats().onCurrentCarLapCompleted.Invoke(3);
    EXPECT_EQ(animator->PlayCount(), plays) << "a slower lap keeps the best time";
    cars[0]->fastestLapTime = 60.0f;
    // The best time falls from 61.5 to 60 s, an improvement, so exactly one more play is expected.
    // The event before it left the best time as it was and must add none.
    Stats().onCurrentCarLapCompleted.Invoke(4);
    EXPECT_EQ(animator->PlayCount(), plays + 1);
}

// ---------------------------------------------------------------------------------------------------
// Standings

class StandingsTest : public RaceHudTest {
protected:
    SceneObject* panel = nullptr;
    ZUVOUIStandings* list = nullptr;

    // A panel under a box, with one row template of the given columns.
    void Panel(const std::vector<std::string>& columns) {
        // The tree is box, panel, row, columns, and it is complete before the standings component
        // is added because the row serves as the template for the others. The box matters as well:
        // a hidden table is hidden by switching off the panel's parent.
        SceneObject* box = Element("Box");
        panel = Element("Panel", box);
        SceneObject* row = Element("Row", panel);
        for (const std::string& column : columns) Element(column, row);
        list = panel->AddComponent<ZUVOUIStandings>();
        // Lets the table show during the race; a test of the end table turns this on again.
        list->showOnlyIfRaceEnded = false;
    }
    float RowY(int row) const {
        // Rows are indexed by racer and not by place: a racer keeps its index and its row moves.
        // The first place is at 0 and lower places have negative y.
        return list->standingItems[static_cast<size_t>(row)].standingsItemsRects->GetAnchoredPosition().y;
    }
};

TEST_F(StandingsTest, RowsAreClonedFromTheTemplateOnePerRacer) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(6);
    Panel({"Position", "DriverName", "TotalTime", "TeamName"});
    Frames(2);
    // The template itself serves as the first row, so six racers need five clones and the panel
    // has six children in all.
    EXPECT_EQ(panel->transform().ChildCount(), 6) << "five clones beside the template";
    ASSERT_EQ(list->standingItems.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list->RowText(i, ZUVOUIStandings::DriverName), cars[static_cast<size_t>(i)]->driverName);
    // A column without data keeps the template's text, while a column that the row does not have
    // reads as an empty string.
    EXPECT_EQ(list->RowText(0, ZUVOUIStandings::TeamName), "template") << "no championship: kept";
    EXPECT_EQ(list->RowText(0, ZUVOUIStandings::CarName), "") << "a column the row lacks";
    // The current car's row is highlighted.
    list->ColorRows();
    const auto& mine = list->standingItems[0].details[ZUVOUIStandings::DriverName];
    const auto& other = list->standingItems[1].details[ZUVOUIStandings::DriverName];
    EXPECT_EQ(mine->color, list->standingsHighlightColor);
    EXPECT_EQ(other->color, list->standingsNormalColor);
}

TEST_F(StandingsTest, RowsJumpToTheirPlacesBeforeTheGoAndGlideAfterIt) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(3);
    Stats().SetEnabled(false);  // the places stay as the test sets them
    Panel({"Position"});
    Frames(2);
    const float step = 20.0f;  // row height, no spacing
    // Places are given in reverse: car 0 is third, car 1 second and car 2 first. With rows 20
    // high, car 0 goes to -40 and car 2 to 0 within a single frame.
    for (int i = 0; i < 3; ++i) cars[static_cast<size_t>(i)]->racePosition = 3 - i;
    Frames(1);
    EXPECT_FLOAT_EQ(RowY(0), -2.0f * step);
    EXPECT_FLOAT_EQ(RowY(2), 0.0f);
    ZUVOStatistics::canRace = true;
    // Cars 0 and 2 trade places, so row 0 has to travel from -40 to 0.
    cars[0]->racePosition = 1;
    cars[2]->racePosition = 3;
    Frames(1);
    // A frame covers frame time x 15 of the remaining way. With a share of 0.25, for example, row
    // 0 would stand at -40 x 0.75 = -30 after one frame. The remainder shrinks by the same factor
    // each time, so 120 frames bring it within the tolerance of its place.
    const float share = engine::Application::kHeadlessFrameSeconds * 15.0f;
    EXPECT_NEAR(RowY(0), -2.0f * step * (1.0f - share), 1e-3f);
    Frames(120);
    EXPECT_NEAR(RowY(0), 0.0f, 1e-2f);
}

TEST_F(StandingsTest, EndTableShowsTimesOfFinishedCarsOnlyAndOnlyOnceThePlayerFinished) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(2);
    Panel({"DriverName", "TotalTime"});
    list->isEndRaceStanding = true;
    list->showOnlyIfRaceEnded = true;
    list->showTimesOnlyEndedCars = true;
    // The second car is home and the current one is not. That separates the two rules: times
    // depend on the row's own car, the table's visibility on the current car.
    cars[1]->endRace = true;
    cars[1]->totalTime = 95.0f;
    Frames(2);
    EXPECT_EQ(list->RowText(0, ZUVOUIStandings::TotalTime), ".....");
    EXPECT_EQ(list->RowText(1, ZUVOUIStandings::TotalTime), ZUVOCarControllerAI::timeFormat(95.0f));
    EXPECT_TRUE(list->isHiden);
    EXPECT_FALSE(panel->transform().Parent()->gameObject()->ActiveSelf());
    // The flag is set before the event, so a listener that looks at the car finds it finished. The
    // table must open within the call, as no frame follows.
    cars[0]->endRace = true;
    cars[0]->onRaceEnd.Invoke();
    EXPECT_FALSE(list->isHiden) << "shown once the current car is done";
    EXPECT_TRUE(panel->transform().Parent()->gameObject()->ActiveSelf());
}

TEST_F(StandingsTest, InAChampionshipTheTeamAndPointsColumnsFollowTheScoring) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(2);
    // Stops the statistics component so that it does not work on the cars while the test finishes
    // them by hand.
    Stats().SetEnabled(false);
    auto* system = SceneObject::Create("Championship")->AddComponent<ChampionShipSystem>();
    system->championShipDrivers.resize(2);
    // The names must equal the ones Cars gives out, since they tie a racer to its championship
    // entry. The teams below name their drivers by index into this list.
    system->championShipDrivers[0].AIcarsDrivers.driverName = "Driver0";
    system->championShipDrivers[1].AIcarsDrivers.driverName = "Driver1";
    system->championshipTeams.resize(2);
    system->championshipTeams[0].teamName = "Reds";
    system->championshipTeams[0].teamDrivers = {0};
    system->championshipTeams[1].teamName = "Blues";
    system->championshipTeams[1].teamDrivers = {1};
    // Set before the panel is built, so the table has a championship from its first frame on.
    ChampionShipSystem::currentChampionShip = std::make_shared<ChampionShipData>();
    Panel({"DriverName", "TeamName", "DriverPoints", "TeamTotalPoints"});
    Frames(2);
    EXPECT_EQ(list->RowText(0, ZUVOUIStandings::TeamName), "Reds");
    EXPECT_EQ(list->RowText(1, ZUVOUIStandings::TeamName), "Blues");
    EXPECT_EQ(list->RowText(0, ZUVOUIStandings::DriverPoints), ".....") << "still racing";
    cars[0]->endRace = true;
    cars[0]->onRaceEnd.Invoke();
    EXPECT_EQ(list->RowText(0, ZUVOUIStandings::DriverPoints), ".....") << "scored when the last car is home";
    cars[1]->endRace = true;
    cars[1]->onRaceEnd.Invoke();
    // Checks that the placeholder has gone from both rows, not which points were given, so a
    // change of the points scheme does not break the test.
    for (int row : {0, 1}) {
        EXPECT_NE(list->RowText(row, ZUVOUIStandings::DriverPoints), ".....") << row;
        EXPECT_NE(list->RowText(row, ZUVOUIStandings::TeamTotalPoints), ".....") << row;
    }
    // Both pointers are static and would outlive the test; the test that expects the team column
    // to keep its template text relies on there being no championship.
    ChampionShipSystem::currentChampionShip = nullptr;
    ChampionShipSystem::currentChampionshipScore = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Gauges

TEST_F(RaceHudTest, SpeedoShowsKilometresOrMilesAndRewritesOnlyOnAChange) {
    navfixture::Car car = navfixture::AddCar("Fast", Vec3(0.0f, 0.0f, 300.0f), Vec3(0.0f, 0.0f, 1.0f));
    // 30 m/s is 108 km/h and 67.1 mph, shown as 67.
    car.body->SetVelocity(Vec3(0.0f, 0.0f, 30.0f));
    SceneObject* o = Element("Speed");
    auto* speedo = o->AddComponent<ZUVOUISpeedo>();
    speedo->uiType = ZUVOUIGauge::UIType::Text;
    Frames(2);
    EXPECT_EQ(TextOf(o), "108");
    // Overwrites the text behind the widget's back. The marker survives while the number stays at
    // 108 and goes as soon as the unit turns it into 67.
    o->GetComponent<ui::Text>()->text = "marked";
    Frames(1);
    EXPECT_EQ(TextOf(o), "marked") << "the same number is not written again";
    speedo->unitType = ZUVOUISpeedo::UnitsType::MPH;
    Frames(1);
    EXPECT_EQ(TextOf(o), "67");
}

TEST_F(RaceHudTest, NeedlesHoldAtTheirEndsAndAZeroFullScaleChangesNothing) {
    SceneObject* o = SceneObject::Create("Needle");
    engine::Transform* t = &o->transform();
    struct Case {
        float value, total, expected;
    };
    // The angle runs from 0 to 120 degrees with value / total: 50 / 100 gives 60. Values beyond
    // either end stop there, so 150 gives 120 and -10 gives 0 instead of turning the needle past
    // its scale.
    for (const Case c :
         {Case{50.0f, 100.0f, 60.0f}, Case{150.0f, 100.0f, 120.0f}, Case{-10.0f, 100.0f, 0.0f}}) {
        ZUVOUIUtility::UpdateRotation(t, c.value, c.total, 0.0f, 120.0f);
        EXPECT_NEAR(t->GetLocalEulerAngles().z, c.expected, 1e-3f) << c.value;
    }
    // A full scale of 0 would mean dividing by zero. The needle keeps the 0 degrees left by the
    // last case above.
    ZUVOUIUtility::UpdateRotation(t, 10.0f, 0.0f, 0.0f, 120.0f);
    EXPECT_NEAR(t->GetLocalEulerAngles().z, 0.0f, 1e-3f) << "unchanged";
    // Half of a 90 degree sweep, turned about y instead of the z axis used so far.
    ZUVOUIUtility::UpdateRotation(t, 50.0f, 100.0f, 0.0f, 90.0f, ZUVOUIUtility::Axis::yAxis);
    EXPECT_NEAR(t->GetLocalEulerAngles().y, 45.0f, 1e-3f);
    // A fill bar with a full scale of 0 keeps its fill.
    SceneObject* bar = Element("Fuel");
    auto* image = bar->AddComponent<ui::Image>();
    auto* fuel = bar->AddComponent<ZUVOUIFuel>();
    fuel->maxFuel = 0.0f;
    Frames(2);
    // The image starts out full, so 1 shows that the bar left it alone and did not write 10 / 0 or
    // an empty bar.
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
}

TEST_F(RaceHudTest, GearNamesAndTyreColours) {
    EXPECT_EQ(ZUVOUIGears::GearName(0), "R");
    EXPECT_EQ(ZUVOUIGears::GearName(1), "N");
    EXPECT_EQ(ZUVOUIGears::GearName(2), "1");
    struct Case {
        float temperature, grip;
        engine::Color colour;
    };
    // Up to temperature 1 the colour goes from blue to green: 0.25 gives green 0.25 and blue 0.75.
    // Lost grip then turns green into red: grip 0.8 gives red 0.2 and green 0.8. The last case is
    // hotter than 1 and shows that blue stops at 0 and does not go negative.
    for (const Case c :
         {Case{0.25f, 1.0f, {0.0f, 0.25f, 0.75f, 1.0f}}, Case{0.5f, 1.0f, {0.0f, 0.5f, 0.5f, 1.0f}},
          Case{1.0f, 1.0f, {0.0f, 1.0f, 0.0f, 1.0f}}, Case{1.2f, 0.8f, {0.2f, 0.8f, 0.0f, 1.0f}}}) {
        const engine::Color got = ZUVOUITires::TyreColor(c.temperature, c.grip);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.colour[k], 1e-5f) << c.temperature << " " << k;
    }
}

// ---------------------------------------------------------------------------------------------------
// Minimap

TEST_F(RaceHudTest, MinimapPlacesTheIconsInEachLayout) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(2);
    cars[0]->isPlayer = true;
    // The player faces +x, a quarter turn from the default, so a mix-up of the axes in the turned
    // layout shows in the figures.
    cars[0]->transform()->SetPositionAndRotation(Vec3(10.0f, 0.0f, 20.0f),
                                                 engine::QuatOps::Euler(0.0f, 90.0f, 0.0f));
    cars[1]->transform()->SetPositionAndRotation(Vec3(-5.0f, 0.0f, 0.0f),
                                                 engine::QuatOps::Euler(0.0f, 0.0f, 0.0f));
    SceneObject* panel = Element("Minimap", nullptr, Vec2(200.0f, 100.0f));
    SceneObject* mapImage = Element("Map", panel);
    SceneObject* playerIcon = Element("PlayerIcon", panel, Vec2(4.0f, 4.0f));
    SceneObject* opponentIcon = Element("OpponentIcon", panel, Vec2(4.0f, 4.0f));
    auto* map = panel->AddComponent<ZUVOUIMinimap>();
    map->mapImage = engine::Ref<ui::RectTransform>(mapImage->GetComponent<ui::RectTransform>());
    map->playerIcon = engine::Ref<ui::RectTransform>(playerIcon->GetComponent<ui::RectTransform>());
    map->opponentIcon = engine::Ref<ui::RectTransform>(opponentIcon->GetComponent<ui::RectTransform>());
    map->zoomLevel = 2.0f;
    map->minimapType = ZUVOUIMinimap::MinimapType::Static;
    Frames(2);
    // Two cars give three blips. Index 1 is the player here and index 2 the opponent.
    ASSERT_EQ(map->BlipsLength(), 3);
    EXPECT_FALSE(playerIcon->ActiveSelf()) << "the templates are put away";
    // A fixed map around the origin.
    EXPECT_NEAR(map->BlipPosition(1).x, -20.0f, 1e-3f);
    EXPECT_NEAR(map->BlipPosition(1).y, -40.0f, 1e-3f);
    EXPECT_NEAR(map->BlipPosition(2).x, 10.0f, 1e-3f);
    // Centred on the player, turned with the player's heading (90 degrees: facing +x).
    map->minimapType = ZUVOUIMinimap::MinimapType::Player_centered;
    map->keepInside = false;
    // The blips are built anew after the change to the centred layout; the strip layouts further
    // down are switched to without it.
    map->BuildBlips();
    Frames(2);  // the player's dummy turns with the car in the first of them
    EXPECT_NEAR(map->BlipPosition(1).x, 0.0f, 1e-3f);
    EXPECT_NEAR(map->BlipPosition(1).y, 0.0f, 1e-3f);
    // d = player - opponent = (15, 20); right = (0, 0, -1), forward = (1, 0, 0).
    EXPECT_NEAR(map->BlipPosition(2).x, (15.0f * 0.0f + 20.0f * 1.0f) * 2.0f, 1e-3f);
    EXPECT_NEAR(map->BlipPosition(2).y, (15.0f * -1.0f + 20.0f * 0.0f) * 2.0f, 1e-3f);
    // Kept inside the panel, at 95 % of its half sizes.
    map->keepInside = true;
    Frames(1);
    // The limits are 100 x 0.95 = 95 across and 50 x 0.95 = 47.5 up or down, so (40, -30) is
    // inside and must come through unchanged.
    EXPECT_NEAR(map->BlipPosition(2).x, 40.0f, 1e-3f);
    EXPECT_NEAR(map->BlipPosition(2).y, -30.0f, 1e-3f);
    // Now d is (15, 120), which puts x at 120 x 2 = 240, well past the limit of 95.
    cars[1]->transform()->SetPosition(Vec3(-5.0f, 0.0f, -100.0f));
    Frames(1);
    EXPECT_NEAR(map->BlipPosition(2).x, 100.0f * 0.95f, 1e-3f) << "clamped to the panel";
    // Along a strip by lap progress: at the start of the lap, the panel's lower edge.
    map->minimapType = ZUVOUIMinimap::MinimapType::Line_Horizontal;
    Frames(1);
    // The share of the lap is asked from the car itself, so the test holds wherever the car counts
    // as being on the track. A share of 0.25 would give -100 + 50 = -50 across.
    const float share = cars[1]->GetLapCompletionPercentage();
    EXPECT_NEAR(map->BlipPosition(2).x, -100.0f + 200.0f * share, 1e-3f);
    map->minimapType = ZUVOUIMinimap::MinimapType::Line_Vertical;
    Frames(1);
    EXPECT_NEAR(map->BlipPosition(2).y, -50.0f + 100.0f * cars[1]->GetLapCompletionPercentage(), 1e-3f);
}

// ---------------------------------------------------------------------------------------------------
// Name labels and the component collector

TEST_F(RaceHudTest, NameLabelShowsThePlaceAndHidesOnTheCarLookedFrom) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(2);
    Stats().SetEnabled(false);  // the places stay as the test sets them
    SceneObject* cam = SceneObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    // A tilted and turned camera, so a label that keeps its default rotation cannot pass the
    // facing check below.
    cam->transform().SetRotation(engine::QuatOps::Euler(10.0f, 30.0f, 0.0f));
    // The text mesh is in place before the label component is added, and the object already hangs
    // on its car, which is where the label gets its driver from.
    const auto label = [](ZUVOCarControllerAI* car) {
        SceneObject* o = SceneObject::Create("Label");
        o->transform().SetParent(car->transform(), false);
        o->AddComponent<engine::TextMesh>();
        return o->AddComponent<ZUVOObjectLabel>();
    };
    ZUVOObjectLabel* mine = label(cars[0]);
    ZUVOObjectLabel* theirs = label(cars[1]);
    theirs->addCarPos = true;
    cars[1]->racePosition = 3;
    Frames(2);
    EXPECT_FALSE(mine->text->IsEnabled()) << "the current car's own label";
    EXPECT_TRUE(theirs->text->IsEnabled());
    EXPECT_EQ(theirs->text->text, "3 Driver1");
    // The marker shows whether the label writes its text in a frame where the place stayed at 3.
    theirs->text->text = "marked";
    Frames(1);
    EXPECT_EQ(theirs->text->text, "marked") << "rewritten only when the place changes";
    cars[1]->racePosition = 1;
    Frames(1);
    EXPECT_EQ(theirs->text->text, "1 Driver1");
    // A quaternion and its negative stand for the same rotation, so the absolute dot product is
    // compared: 1 means that label and camera are turned alike.
    EXPECT_NEAR(std::abs(glm::dot(theirs->transform()->GetRotation(), cam->transform().GetRotation())), 1.0f,
                1e-4f);
    // The camera moves to the other car.
    ZUVOStatistics::SetCurrentCar(cars[1]);
    Frames(1);
    EXPECT_TRUE(mine->text->IsEnabled());
    EXPECT_FALSE(theirs->text->IsEnabled());
    // The option lifts the hiding for the car looked from, so the label returns although the
    // camera still follows that car.
    theirs->enableForPlayerCar = true;
    Frames(1);
    EXPECT_TRUE(theirs->text->IsEnabled());
}

// The letters keep to a band of the screen height at any distance: no label of a car beside the
// camera fills the screen, none far away shrinks to a dot.
TEST_F(RaceHudTest, NameLabelSizeFollowsTheDistanceWithinABand) {
    // Text 0.42 m tall, a 60 degree view: at 10 m it takes 0.42 / 11.547 = 3.6 % of the screen height.
    struct Case {
        float distance, minShare, maxShare, scale;
    };
    // A band of 0 to 0 means no limits and leaves the scale at 1. Inside the band the scale is 1
    // too. Outside it, the scale is the nearer limit over the actual share: at 10 m 0.03 / 0.0364
    // = 0.82, at 100 m 0.01 / 0.0036 = 2.75. Distance 0 gives 1 instead of a division by zero.
    for (const Case& c : {Case{10.0f, 0.0f, 0.0f, 1.0f}, Case{10.0f, 0.01f, 0.05f, 1.0f},
                          Case{10.0f, 0.01f, 0.03f, 0.03f / 0.036373f}, Case{2.0f, 0.01f, 0.03f, 0.03f / 0.181865f},
                          Case{100.0f, 0.01f, 0.03f, 0.01f / 0.0036373f}, Case{0.0f, 0.01f, 0.03f, 1.0f}}) {
        // The tolerance grows with the expected scale, so small and large scales are held to the
        // same 0.1 %.
        EXPECT_NEAR(ZUVOObjectLabel::ScaleForDistance(0.42f, c.distance, 60.0f, c.minShare, c.maxShare), c.scale,
                    1e-3f * c.scale)
            << c.distance << " m, " << c.minShare << ".." << c.maxShare;
    }
}

TEST_F(RaceHudTest, NameLabelFadesWhereTheHudLiesOverIt) {
    std::vector<ZUVOCarControllerAI*> cars = Cars(2);
    SceneObject* cam = SceneObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    // The camera stands 6 m behind the second car and looks along +z, which brings the label into
    // view. The first car is the current one, so this label is not hidden for being the car looked
    // from.
    cam->transform().SetPosition(cars[1]->transform()->GetPosition() + Vec3(0.0f, 0.0f, -6.0f));
    SceneObject* o = SceneObject::Create("Label");
    o->transform().SetParent(cars[1]->transform(), false);
    o->AddComponent<engine::TextMesh>();
    auto* label = o->AddComponent<ZUVOObjectLabel>();
    label->maxScreenHeight = 0.03f;
    label->hudAlpha = 0.1f;
    label->fadeTime = 0.25f;
    Frames(2);
    const engine::Rect onScreen = label->ScreenRect();
    // With an empty rectangle the panel drawn below would cover nothing and the fade could not be
    // tested.
    ASSERT_FALSE(onScreen.Empty());
    // Half a pixel is allowed on top of the 3 % limit for rounding to the pixel grid.
    EXPECT_LE(onScreen.height, 0.03f * static_cast<float>(engine::Camera::main()->PixelHeight()) + 0.5f);
    EXPECT_FLOAT_EQ(label->text->color.a, 1.0f);
    // A HUD panel over the label's place, drawn every frame: the label fades to a trace in a quarter
    // of a second, and comes back once the panel has gone.
    for (int i = 0; i < 30; ++i) {
        // Drawn before the frame runs, so the label finds the panel in that frame's drawing.
        // Thirty frames leave room for the fade time of 0.25 s to run out, and the alpha must then
        // stand at hudAlpha.
        engine::Canvas2D::Current().DrawRect(onScreen, engine::Color(0.0f, 0.0f, 0.0f, 0.5f), "HUD/Panel");
        Frames(1);
    }
    EXPECT_NEAR(label->text->color.a, 0.1f, 1e-4f);
    // Beside the panel, nothing changes.
    for (int i = 0; i < 30; ++i) {
        // The panel starts 5 pixels to the right of the label. It is still drawn in each frame, so
        // the label's return to full alpha shows that overlap counts, not the mere presence of a
        // panel.
        engine::Canvas2D::Current().DrawRect(engine::Rect(onScreen.XMax() + 5.0f, onScreen.y, 50.0f, 50.0f),
                                             engine::Color(0.0f, 0.0f, 0.0f, 0.5f), "HUD/Panel");
        Frames(1);
    }
    EXPECT_FLOAT_EQ(label->text->color.a, 1.0f);
}

TEST_F(RaceHudTest, CollectorFindsTheRootFirstThenItsDescendants) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child");
    SceneObject* grandchild = SceneObject::Create("Grandchild");
    child->transform().SetParent(&root->transform(), false);
    grandchild->transform().SetParent(&child->transform(), false);
    root->AddComponent<engine::TextMesh>();
    grandchild->AddComponent<engine::TextMesh>();
    // The child carries no text mesh. It must add no entry, yet the search has to pass through it
    // to reach the grandchild, hence two results from three objects.
    const auto found = ZUVOUtility::GetAllChilds<engine::TextMesh>(root);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->gameObject(), root);
    EXPECT_EQ(found[1]->gameObject(), grandchild);
}

}  // namespace
