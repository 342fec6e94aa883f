/*
 * Keeps one table row per racer in step with the race. Awake finds the animator and hooks the
 * statistics' events, Start builds the rows, and from then on car events rewrite a row's columns
 * while statistics events recolour the rows. Update slides the rows separately, reading each car's
 * place every frame. Whether the panel is on view is decided from the current car's row alone,
 * with isHiden remembering the last outcome. A race restart drops the hooks and builds the rows
 * again. The layout group at the end supplies the first row's place and the spacing that the
 * sliding works from.
 */
#include "racing/race/hud/ZUVOUIStandings.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Format.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::Ref;
using engine::Vec2;
using S = ZUVOUIStandings;

KESTREL_REGISTER(ZUVOUIStandings) {
    KESTREL_FIELDS(S, spacing, standingsSwitchSpeed, standingsHighlightColor, standingsNormalColor,
                   isEndRaceStanding, dontShowIfChampionShipPresent, isChampionshipStandings,
                   _showTeamResultsOnly);
    KESTREL_FIELDS(S, showTimesOnlyEndedCars, stillRunningText, showOnlyIfRaceEnded, UIAnimator,
                   showAnimation, hideAnimation, hideOnRaceEnd, standingsInitialPos);
    KESTREL_FIELDS(S, initialized, standingsPanel, isHiden);
    KESTREL_METHODS(S, Show, Hide, BuildRows, ColorRows, RowText, Initialized, ShowTeamResultsOnly);
}

KESTREL_REGISTER(ZUVOUIStandingsLayoutGroup) {
    KESTREL_FIELDS(ZUVOUIStandingsLayoutGroup, standings, spacing, size);
}

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII names.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Cuts spaces and tabs from both ends; a string of nothing else gives an empty string, since there
// is then no first character to start from.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    const size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// In a single race the championship columns keep the template's text and a championship-only table
// stays hidden.
bool ChampionshipCurrent() {
    return ChampionShipSystem::Instance() && ChampionShipSystem::HasCurrentChampionShip();
}
bool ChampionshipPresent() {
    return ChampionShipSystem::Instance() || ChampionShipSystem::HasCurrentChampionShip();
}

std::string Points(float points) {
    return engine::Format::Number(points, "f0");
}

// The driver's points in the race being run: its scored record, else the last race scored.
float RacePoints(const ChampionShipSystem::ChampionShipScores& score, int track, const std::string& driver) {
    const auto& races = score.rScores;
    const auto in = [&](int i) {
        return i >= 0 && i < static_cast<int>(races.size()) && races[static_cast<size_t>(i)];
    };
    // Prefers the entry of the current track, then walks back from the newest to the last one that
    // is filled. With track 3 and three entries of which the last is null, index 3 is out of
    // range, 2 is empty and 1 is used. If none is filled, i ends at -1 and the result is 0.
    int i = track;
    if (!in(i)) {
        for (i = static_cast<int>(races.size()) - 1; i >= 0 && !in(i); --i) {
        }
    }
    if (!in(i)) return 0.0f;
    const auto* d = races[static_cast<size_t>(i)]->GetDriverByName(driver);
    return d ? d->points : 0.0f;
}

// A row need not carry all the columns, so a missing text widget is passed over and callers can
// set any column without asking first.
void SetColumn(S::StandingsItems& row, size_t column, const std::string& text) {
    if (ui::Text* t = row.details[column].Get()) t->text = text;
}

}  // namespace

// The order must match the Column enum: BuildRows finds widgets by these names and stores them by
// index, while the refresh code writes them by enum value. Reordering only one of the two would
// put values in the wrong widgets.
const std::array<std::string, S::kColumns>& ZUVOUIStandings::StandingDetails() {
    static const std::array<std::string, kColumns> names = {"CarName",  "DriverName",   "Laps",
                                                            "LapTime",  "BestTime",     "TotalTime",
                                                            "Position", "DriverPoints", "DriverTotalPoints",
                                                            "TeamName", "TeamPoints",   "TeamTotalPoints"};
    return names;
}

// Points at the list handed out by the statistics object rather than at a copy, so use it straight
// away and do not keep it. Null when there is no statistics object.
std::vector<Ref<ZUVOCarControllerAI>>* ZUVOUIStandings::Racers() const {
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    return stats ? &stats->GetAllDriversList() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Set-up

void ZUVOUIStandings::Awake() {
    if (!UIAnimator) {
        ui::Animator* a = GetComponent<ui::Animator>();
        // With no animator given or on this object, the one on the top-most object is taken; if
        // that is missing too, Show and Hide switch the parent object on and off instead.
        if (!a) a = transform()->Root()->gameObject()->GetComponent<ui::Animator>();
        UIAnimator = Ref<ui::Animator>(a);
    }
    HookStatistics();
    for (StandingsItems& row : standingItems) HookRow(row);
}

void ZUVOUIStandings::Start() {
    standingsPanel = Ref<engine::SceneObject>(gameObject());
    BuildRows();
    if (showOnlyIfRaceEnded) {
        // Sets the state directly instead of calling Hide, which would return without playing
        // anything if the row refresh in BuildRows had already hidden the panel.
        isHiden = true;
        if (UIAnimator)
            UIAnimator->Play(hideAnimation, -1, 0.0f);
        else if (engine::Transform* parent = transform()->Parent())
            parent->gameObject()->SetActive(false);
    }
}

void ZUVOUIStandings::OnDestroy() {
    UnhookAll();
    // The restart hook sits on a static event and is not part of UnhookAll, so it has to be
    // removed here on its own.
    if (restartHook_) ZUVOStatistics::onRaceRestarted.Remove(restartHook_);
    restartHook_ = 0;
}

void ZUVOUIStandings::HookStatistics() {
    // The handlers hold a Ref and test it before use, so a call that arrives after this component
    // is gone does nothing.
    const Ref<S> self(this);
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) {
        anyCarHook_ = stats->onRacePositionChangedAnyCar.Add([self] {
            if (self) self->ColorRows();
        });
        currentCarHook_ = stats->onCurrentCarChanged.Add([self] {
            if (self) self->ColorRows();
        });
    }
    // Rebuild comes through here again by way of Awake, and this hook outlives UnhookAll, so the
    // check keeps a second restart handler from being added.
    if (!restartHook_) {
        restartHook_ = ZUVOStatistics::onRaceRestarted.Add([self] {
            if (self) self->Rebuild();
        });
    }
}

void ZUVOUIStandings::UnhookAll() {
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) {
        stats->onRacePositionChangedAnyCar.Remove(anyCarHook_);
        stats->onCurrentCarChanged.Remove(currentCarHook_);
    }
    anyCarHook_ = currentCarHook_ = 0;
    for (StandingsItems& row : standingItems) {
        // Hooks are removed by position, so the order here must be the order in which HookRow
        // pushes them. A row whose car is gone has nothing to remove from and only forgets its
        // ids.
        if (ZUVOCarControllerAI* car = row.myCar.Get(); car && row.hooks.size() == 3) {
            car->onRaceEnd.Remove(row.hooks[0]);
            car->onLapCompletedValue.Remove(row.hooks[1]);
            car->onPositionChanged.Remove(row.hooks[2]);
        }
        row.hooks.clear();
    }
}

void ZUVOUIStandings::HookRow(StandingsItems& row) {
    ZUVOCarControllerAI* car = row.myCar.Get();
    if (!car || !row.hooks.empty()) return;
    const Ref<S> self(this);
    // The row must be an element of standingItems, as its index comes from pointer arithmetic.
    // Handlers keep that index and not the reference, because BuildRows reassigns the vector and
    // would leave a reference dangling; the bounds check covers a list that has become shorter.
    const size_t index = static_cast<size_t>(&row - standingItems.data());
    const auto withRow = [self, index](auto fn) {
        return [self, index, fn](auto... args) {
            if (self && index < self->standingItems.size()) fn(*self, self->standingItems[index], args...);
        };
    };
    row.hooks.push_back(car->onRaceEnd.Add(withRow([](S& list, StandingsItems& r) { list.RefreshRow(r); })));
    // The lap number comes with the event and is written as given; the times are read from the
    // car.
    row.hooks.push_back(car->onLapCompletedValue.Add(withRow([](S& list, StandingsItems& r, int lap) {
        SetColumn(r, Laps, std::to_string(lap));
        list.RowTimes(r);
    })));
    row.hooks.push_back(car->onPositionChanged.Add(withRow([](S&, StandingsItems& r) {
        if (r.myCar) SetColumn(r, Position, std::to_string(r.myCar->racePosition));
    })));
}

// Runs on a race restart, when the racers may have to be read afresh. The old hooks go first,
// because HookStatistics overwrites the stored ids and the earlier handlers could then no longer
// be removed.
void ZUVOUIStandings::Rebuild() {
    initialized = false;
    UnhookAll();
    Awake();
    BuildRows();
}

void ZUVOUIStandings::BuildRows() {
    std::vector<Ref<ZUVOCarControllerAI>>* racers = Racers();
    engine::Transform* panel = transform();
    // Without statistics or a template child there is nothing to build, yet the list still counts
    // as initialized; Initialized therefore tells that the build has run, not that rows exist.
    if (!racers || panel->ChildCount() == 0) {
        initialized = true;
        return;
    }
    engine::Transform* rowTemplate = panel->GetChild(0);
    const size_t count = racers->size();
    // Children already on the panel are used as rows before new ones are cloned. With only the
    // template and four racers, i runs from 1 to 3 and adds three clones.
    for (size_t i = static_cast<size_t>(panel->ChildCount()); i < count; ++i) {
        engine::SceneObject* clone = engine::Instantiate(rowTemplate->gameObject(), panel, false);
        clone->transform().SetLocalScale(engine::Vec3(1.0f));
        clone->transform().SetLocalPositionAndRotation(rowTemplate->GetLocalPosition(),
                                                       rowTemplate->GetLocalRotation());
    }
    for (StandingsItems& row : standingItems) row.hooks.clear();
    standingItems.assign(count, StandingsItems{});
    for (size_t i = 0; i < count; ++i) {
        StandingsItems& row = standingItems[i];
        engine::Transform* child = panel->GetChild(static_cast<int>(i));
        row.standingsItemsRects =
            Ref<ui::RectTransform>(child->gameObject()->GetComponent<ui::RectTransform>());
        row.myCar = (*racers)[i];
        HookRow(row);
        // Rows start in list order, one step apart downwards. With a start of -20, a row height of
        // 30 and a spacing of 5, the third row (i = 2) lands at -20 - 2 * 35 = -90.
        if (ui::RectTransform* rect = row.standingsItemsRects.Get())
            rect->SetAnchoredPosition(
                Vec2(standingsInitialPos.x, standingsInitialPos.y - static_cast<float>(i) * RowStep(row)));
        for (size_t column = 0; column < kColumns; ++column) {
            const std::string name = Lower(Trim(StandingDetails()[column]));
            for (ui::Text* text : child->gameObject()->GetComponentsInChildren<ui::Text>(true)) {
                // A name only has to contain the column's name, ignoring case, so "Txt_BestTime"
                // fills BestTime. If several texts match, the last one found is kept.
                if (Lower(text->gameObject()->GetName()).find(name) != std::string::npos)
                    row.details[column] = Ref<ui::Text>(text);
            }
        }
        RefreshRow(row);
    }
    initialized = true;
}

// A row without a rectangle counts as having no height, which leaves the spacing alone as the
// step.
float ZUVOUIStandings::RowStep(const StandingsItems& row) const {
    const ui::RectTransform* rect = row.standingsItemsRects.Get();
    return (rect ? rect->GetRect().height : 0.0f) + spacing;
}

// ---------------------------------------------------------------------------------------------------
// Rows

void ZUVOUIStandings::RefreshRow(StandingsItems& row) {
    ZUVOCarControllerAI* car = row.myCar.Get();
    if (!car) return;
    // Only the current car's row may show or hide the panel; the other cars finishing must not
    // affect it.
    if (car == ZUVOStatistics::GetCurrentCar()) HidingRule(row);
    SetColumn(row, CarName, car->GetCarName());
    SetColumn(row, DriverName, car->driverName);
    SetColumn(row, Laps, std::to_string(car->GetLap()));
    RowTimes(row);
    SetColumn(row, Position, std::to_string(car->racePosition));
    if (!ChampionshipCurrent()) return;
    ChampionShipSystem& system = *ChampionShipSystem::Instance();
    const ChampionShipSystem::ChampionShipTeam* team = system.GetTeamFromDriverName(car->driverName);
    if (team) SetColumn(row, TeamName, team->teamName);
    // Remembered before the check below, which may be what turns enableGUI on; comparing the two
    // values detects that single change.
    const bool scoredBefore = system.enableGUI;
    if (car->GetEndRace()) system.CheckIfResultsProcessed();
    // The points show once the race is scored, when the last car is home; then on every row.
    if (!scoredBefore && system.enableGUI) {
        // The nested calls find enableGUI already on, so they do not enter this loop again and the
        // recursion ends one level down.
        for (StandingsItems& other : standingItems) {
            if (&other != &row) RefreshRow(other);
        }
    }
    if (!car->GetEndRace() || !system.enableGUI) {
        for (size_t column : {DriverPoints, DriverTotalPoints, TeamPoints, TeamTotalPoints})
            SetColumn(row, column, stillRunningText);
        return;
    }
    const auto& score = ChampionShipSystem::currentChampionshipScore;
    const int track = ChampionShipSystem::GetCurrentChampionShip()->currentTrack;
    SetColumn(row, DriverPoints, Points(score ? RacePoints(*score, track, car->driverName) : 0.0f));
    SetColumn(row, DriverTotalPoints, Points(score ? score->GetTotalDriverScore(car->driverName) : 0.0f));
    SetColumn(row, TeamPoints, Points(team ? team->lastRacePoints : 0.0f));
    SetColumn(row, TeamTotalPoints, Points(score && team ? score->GetTotalTeamScore(team->teamName) : 0.0f));
}

void ZUVOUIStandings::RowTimes(StandingsItems& row) {
    const ZUVOCarControllerAI* car = row.myCar.Get();
    if (!car) return;
    // Times are held back only when both flags are set and the car is still racing; a running list
    // shows them throughout.
    const bool hide = isEndRaceStanding && showTimesOnlyEndedCars && !car->GetEndRace();
    SetColumn(row, LapTime, hide ? stillRunningText : ZUVOCarControllerAI::timeFormat(car->ellapsedTime));
    SetColumn(row, BestTime, hide ? stillRunningText : ZUVOCarControllerAI::timeFormat(car->fastestLapTime));
    SetColumn(row, TotalTime, hide ? stillRunningText : ZUVOCarControllerAI::timeFormat(car->totalTime));
}

std::string ZUVOUIStandings::RowText(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(standingItems.size()) || column < 0 ||
        column >= static_cast<int>(kColumns))
        return {};
    const ui::Text* t = standingItems[static_cast<size_t>(row)].details[static_cast<size_t>(column)].Get();
    return t ? t->text : std::string();
}

void ZUVOUIStandings::ColorRows() {
    const ZUVOCarControllerAI* current = ZUVOStatistics::GetCurrentCar();
    for (StandingsItems& row : standingItems) {
        // With no current car no row matches: all take the normal colour and the panel's
        // visibility is left alone.
        const bool mine = current && row.myCar.Get() == current;
        for (auto& text : row.details) {
            if (text) text->color = mine ? standingsHighlightColor : standingsNormalColor;
        }
        if (mine) HidingRule(row);
    }
}

// The two kinds of list answer in opposite ways: a running list set to hide goes away when the car
// finishes, an end-of-race table set to wait appears then. Other settings leave the panel as it
// is. It is called often, which is harmless because Show and Hide return early when the state
// already fits.
void ZUVOUIStandings::HidingRule(const StandingsItems& row) {
    const ZUVOCarControllerAI* car = row.myCar.Get();
    if (!car) return;
    const bool over = car->GetEndRace();
    if (!isEndRaceStanding && hideOnRaceEnd) {
        if (over)
            Hide();
        else
            Show();
    } else if (isEndRaceStanding && showOnlyIfRaceEnded) {
        if (over)
            Show();
        else
            Hide();
    }
}

void ZUVOUIStandings::Show() {
    if ((isChampionshipStandings && !ChampionshipCurrent()) ||
        (dontShowIfChampionShipPresent && ChampionshipPresent())) {
        // Hides instead of just returning, so a panel already on view also goes away when the
        // championship conditions rule it out.
        Hide();
        return;
    }
    // Keeps the animation from starting over each time a position change brings the hiding rule
    // back here.
    if (!isHiden) return;
    isHiden = false;
    if (UIAnimator)
        UIAnimator->Play(showAnimation, -1, 0.0f);
    else if (engine::Transform* parent = transform()->Parent())
        parent->gameObject()->SetActive(true);
}

void ZUVOUIStandings::Hide() {
    if (isHiden) return;
    isHiden = true;
    if (UIAnimator)
        UIAnimator->Play(hideAnimation, -1, 0.0f);
    else if (engine::Transform* parent = transform()->Parent())
        parent->gameObject()->SetActive(false);
}

void ZUVOUIStandings::Update() {
    const float dt = engine::Time::DeltaTime();
    if (dt <= 0.0f) return;
    // Before the race may run, the speed is 1 / dt, so t comes to 1 and rows jump straight to
    // their places. In the race they cover a share of the remaining distance: 0.02 s at speed 15
    // gives 0.3 per frame. The clamp stops a long frame from overshooting, as 0.1 s would give
    // 1.5.
    const float s = ZUVOStatistics::canRace ? standingsSwitchSpeed : 1.0f / dt;
    const float t = std::clamp(dt * s, 0.0f, 1.0f);
    for (StandingsItems& row : standingItems) {
        ui::RectTransform* rect = row.standingsItemsRects.Get();
        const ZUVOCarControllerAI* car = row.myCar.Get();
        if (!rect || !car) continue;
        // Race positions count from 1, so the leader sits at the initial place with no offset.
        const float target = standingsInitialPos.y - static_cast<float>(car->racePosition - 1) * RowStep(row);
        const float y = rect->GetAnchoredPosition().y;
        rect->SetAnchoredPosition(Vec2(standingsInitialPos.x, y + (target - y) * t));
    }
}

// ---------------------------------------------------------------------------------------------------
// Layout group

void ZUVOUIStandingsLayoutGroup::SetLayoutVertical() {
    ZUVOUIStandings* list = standings.Get();
    const std::vector<ui::RectTransform*> rows = RectChildren();
    if (!list || rows.empty()) return;
    const ui::RectTransform* first = rows.front();
    const Vec2 firstSize = first->GetSize();
    // Turns the padding into the first row's pivot position, with y negative downwards. For
    // padding left 10 and top 5, a row of 200 by 30 and a centred pivot, this gives (10 + 100, -5
    // - 15) = (110, -20).
    list->standingsInitialPos =
        Vec2(static_cast<float>(padding.left) + firstSize.x * first->pivot.x,
             -static_cast<float>(padding.top) - firstSize.y * (1.0f - first->pivot.y));
    list->spacing = spacing;
}
