// Scoring a championship race into driver and team points, the score records and the results window.
#include <algorithm>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/gui/GUILayout.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/championship/ChampionShipSystem.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::GUILayout;
using engine::Log;
using Scores = ChampionShipSystem::ChampionShipScores;

namespace {

// The points columns hold their headers on one line.
constexpr float kPointsWidth = 70.0f, kTotalPointsWidth = 110.0f;

// Points as text: whole numbers without a decimal point, fractions with their digits.
std::string PointsText(float points) {
    return engine::Format::RoundTrip(points);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Score records

float Scores::RaceScores::GetTeamScore(const std::string& teamName) const {
    // Names are compared exactly. Cars without a team are recorded under an empty team name, so
    // their points count for no named team.
    float sum = 0.0f;
    for (const DriverScores& d : scores) {
        if (d.team == teamName) sum += d.points;
    }
    return sum;
}

const Scores::RaceScores::DriverScores* Scores::RaceScores::GetDriverByName(
    const std::string& driverName) const {
    for (const DriverScores& d : scores) {
        if (d.name == driverName) return &d;
    }
    return nullptr;
}

float Scores::GetTotalDriverScore(const std::string& driverName) const {
    // Races not scored yet are empty slots and add nothing: 10 points from the first of three
    // races and 8 from the second give 18. Every entry of that name counts, so two cars sharing a
    // driver name are added together.
    float sum = 0.0f;
    for (const auto& race : rScores) {
        if (!race) continue;
        for (const auto& d : race->scores) {
            if (d.name == driverName) sum += d.points;
        }
    }
    return sum;
}

float Scores::GetTotalTeamScore(const std::string& teamName) const {
    float sum = 0.0f;
    for (const auto& race : rScores) {
        if (race) sum += race->GetTeamScore(teamName);
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------------
// Lookups

ChampionShipSystem::ChampionShipDrivers* ChampionShipSystem::GetDriverByName(const std::string& driverName) {
    for (ChampionShipDrivers& d : championShipDrivers) {
        if (d.AIcarsDrivers.driverName == driverName) return &d;
    }
    return nullptr;
}

ChampionShipSystem::ChampionShipTeam* ChampionShipSystem::GetTeamFromDriverName(
    const std::string& driverName) {
    for (ChampionShipTeam& team : championshipTeams) {
        for (const int d : team.teamDrivers) {
            // teamDrivers holds indices into championShipDrivers, and one out of range is passed
            // over instead of being read. A driver listed in two teams scores for the one that
            // comes first in championshipTeams.
            if (d >= 0 && d < static_cast<int>(championShipDrivers.size()) &&
                championShipDrivers[static_cast<size_t>(d)].AIcarsDrivers.driverName == driverName)
                return &team;
        }
    }
    return nullptr;
}

const ChampionShipSystem::ChampionShipPoints& ChampionShipSystem::PointsTable() const {
    const ChampionShipData* champ = currentChampionShip.get();
    // The condition groups as (champ and not useGlobalPoints), so a single race, where champ is
    // null, also gets the global table.
    return champ && !champ->useGlobalPoints ? champ->championShipPoints : championShipPoints;
}

// ---------------------------------------------------------------------------------------------------
// Scoring

void ChampionShipSystem::ProcessEndRace() {
    // enableGUI doubles as the done mark: a further race-end event of the same race stops here,
    // otherwise its points would be added twice. A scene load or the window's buttons clear it.
    if (enableGUI) return;  // scored already
    if (!stats) stats = engine::Ref<ZUVOStatistics>(engine::SceneObject::FindObjectOfType<ZUVOStatistics>());
    // Points go by the final places: a car still running could yet pass one that has finished or be
    // passed, so a championship race waits for the last car.
    scoreWhenFieldDone_ = false;
    if (currentChampionShip && stats) {
        const auto& field = stats->GetAllDriversList();
        // Empty references to cars count as finished, so a car that was removed cannot hold up the
        // scoring. With eight cars and one still driving, the flag is set and Update calls this
        // method again each frame until all eight are done.
        const bool running =
            std::any_of(field.begin(), field.end(), [](const auto& car) { return car && !car->GetEndRace(); });
        if (running) {
            scoreWhenFieldDone_ = true;
            return;
        }
    }
    if (stats) allDrivers = stats->GetAllDriversList();
    driversCount = static_cast<int>(allDrivers.size());
    // Set before the checks below, so a single race, or one whose track is out of range, also
    // counts as handled and is not tried again by the next event.
    enableGUI = true;
    ChampionShipData* champ = currentChampionShip.get();
    if (!champ) return;
    const int tracks = static_cast<int>(champ->championshipTracks.size());
    if (champ->currentTrack < 0 || champ->currentTrack >= tracks) {
        Log::Error("The championship \"" + champ->ChampionShipName + "\" stands at track " +
                   std::to_string(champ->currentTrack) + " of " + std::to_string(tracks) +
                   "; the race is not scored");
        return;
    }
    // A record of another championship, or none at a later track (a championship resumed there), is
    // made anew rather than written into.
    const Scores* record = currentChampionshipScore.get();
    // The first track gets a new record even when one of the same championship is left from an
    // earlier run. The size test keeps currentTrack a valid index if the number of tracks has
    // changed since the record was made.
    if (champ->currentTrack == 0 || !record || record->name != champ->ChampionShipName ||
        static_cast<int>(record->rScores.size()) != tracks) {
        if (champ->currentTrack > 0)
            Log::Warning("No score record of \"" + champ->ChampionShipName + "\" is there at track " +
                         std::to_string(champ->currentTrack) + "; a new one is started");
        auto fresh = std::make_shared<Scores>();
        fresh->name = champ->ChampionShipName;
        fresh->rScores.resize(static_cast<size_t>(tracks));
        currentChampionshipScore = fresh;
    }
    // GetCurrentRaceScores also adds the points to drivers and teams, so this line is both the
    // scoring and its record, and must run once per race.
    currentChampionshipScore->rScores[static_cast<size_t>(champ->currentTrack)] = GetCurrentRaceScores();
}

std::optional<ChampionShipSystem::RaceScores> ChampionShipSystem::GetCurrentRaceScores() {
    if (!currentChampionShip) return std::nullopt;
    RaceScores race;
    if (const ChampionShipData::ChampionShipTrack* track = currentChampionShip->CurrentTrack())
        race.name = track->name;
    ScorePoints(&race.scores);
    return race;
}

void ChampionShipSystem::ProcessDriversPoints() {
    // Passing null gives out the points and refreshes the texts but leaves rScores unchanged. The
    // window's tables read that record, so they do not show points given this way.
    if (currentChampionShip) ScorePoints(nullptr);
}

engine::Routine ChampionShipSystem::CallProcessDrivers() {
    co_await engine::WaitSeconds{2.0f};
    ProcessDriversPoints();
}

void ChampionShipSystem::ScorePoints(std::vector<DriverScores>* record) {
    const ChampionShipData& champ = *currentChampionShip;
    // driversCount can be set from outside, so it is held to the list's length here. The max in
    // the next line turns a negative count into an empty list of texts.
    driversCount = std::min(driversCount, static_cast<int>(allDrivers.size()));
    driversTotalPoints.assign(static_cast<size_t>(std::max(0, driversCount)), "");
    teamTotalPoints.assign(champ.championshipTeams.size(), "");
    // The race points below are added up with +=, so each team starts from zero. driverPoints is
    // left alone because it carries the championship's running total.
    for (ChampionShipTeam& team : championshipTeams) team.lastRacePoints = 0.0f;
    const ChampionShipPoints& table = PointsTable();
    for (int i = 0; i < driversCount; ++i) {
        const ZUVOCarControllerAI* car = allDrivers[static_cast<size_t>(i)].Get();
        if (!car) continue;  // a car removed since the list was taken
        // Points follow racePosition, not the index in the list, so the order of allDrivers does
        // not change what a car gets.
        const float points = table.ForPlace(car->racePosition);
        // A car no championship driver drives scores for nobody.
        if (ChampionShipDrivers* driver = GetDriverByName(car->driverName)) {
            driver->driverPoints += points;
            // Taken after the addition: a driver with 18 points who gets 10 shows 28. Cars without
            // a championship driver keep the empty text from the assign above.
            driversTotalPoints[static_cast<size_t>(i)] = PointsText(driver->driverPoints);
        }
        ChampionShipTeam* team = GetTeamFromDriverName(car->driverName);
        if (team) team->lastRacePoints += points;
        // Each car still present is recorded, even one without a championship driver; it has an
        // empty team but is listed with its place's points.
        if (record)
            record->push_back(DriverScores{car->driverName, team ? team->teamName : "", points,
                                           car->GetTotalTimeString(), car->GetFastestLapTimeString()});
    }
    // Runs after the cars because TeamPoints is handed the drivers, whose points must be complete
    // by then. Slot k follows the championship's own list: with teams {2, 0}, slot 0 holds the
    // total of team 2. A team index out of range leaves its text empty.
    for (size_t k = 0; k < champ.championshipTeams.size(); ++k) {
        const int t = champ.championshipTeams[k];
        if (t >= 0 && t < static_cast<int>(championshipTeams.size()))
            teamTotalPoints[k] =
                PointsText(championshipTeams[static_cast<size_t>(t)].TeamPoints(championShipDrivers));
    }
}

// ---------------------------------------------------------------------------------------------------
// Results window

void ChampionShipSystem::EndRaceResultsWindow(int) {
    ChampionShipData* champ = currentChampionShip.get();
    if (!champ) {
        if (GUILayout::Button("Main Menu")) {
            endResultsOption = kDriversTab;
            enableGUI = false;
            LoadMainMenuScene();
        }
        return;
    }
    // Start normally fills the captions; this covers a window drawn before that.
    if (endResultsOptions.size() < 2)
        endResultsOptions = {engine::GUIContent("Drivers results"), engine::GUIContent("Teams results")};
    // Besides the tabs 0 and 1 this variable carries the buttons' choices 2 and 3, which are
    // stored below and acted on by the switch when the body runs again.
    endResultsOption = GUILayout::Toolbar(endResultsOption, endResultsOptions);
    switch (endResultsOption) {
        case kDriversTab:
            ShowDriversResults();
            break;
        case kTeamsTab:
            ShowTeamsResults();
            break;
        case kNextRace:
            // The tab and enableGUI are reset before the load, so the next results open on the
            // drivers' table and the next race can be scored. The return keeps champ from being
            // read after a load that may have let go of the championship.
            endResultsOption = kDriversTab;
            enableGUI = false;
            LoadNextTrack();
            return;
        case kLeave:
            endResultsOption = kDriversTab;
            enableGUI = false;
            LoadMainMenuScene();
            return;
        default:
            break;
    }
    GUILayout::BeginHorizontal();
    // With three tracks the next race is offered at tracks 0 and 1; at track 2 the test is 2 < 2
    // and the main menu button remains.
    if (champ->currentTrack < static_cast<int>(champ->championshipTracks.size()) - 1) {
        if (GUILayout::Button("Next race!")) endResultsOption = kNextRace;
        if (GUILayout::Button("Abandon Championship")) endResultsOption = kLeave;
    } else if (GUILayout::Button("Main Menu")) {
        endResultsOption = kLeave;
    }
    GUILayout::EndHorizontal();
}

void ChampionShipSystem::ShowDriversResults() {
    GUILayout::BeginHorizontal();
    GUILayout::Label("Driver", {GUILayout::Width(150)});
    GUILayout::Label("Team", {GUILayout::Width(150)});
    GUILayout::Label("Total time", {GUILayout::Width(120)});
    GUILayout::Label("Best time", {GUILayout::Width(120)});
    GUILayout::Label("Points", {GUILayout::Width(kPointsWidth)});
    GUILayout::Label("Total points", {GUILayout::Width(kTotalPointsWidth)});
    GUILayout::EndHorizontal();
    // The rows are what was scored, in points order (equal points in the order of the finish), and
    // each total is the sum of the driver's points in the races of this championship.
    const RaceScores* race = ScoredRace();
    // Without a scored race the table ends at its header row.
    if (!race) return;
    std::vector<const DriverScores*> rows;
    for (const DriverScores& d : race->scores) rows.push_back(&d);
    // Pointers are sorted, so the record itself keeps its order. Points of 8, 10, 8 come out as
    // 10, 8, 8.
    std::stable_sort(rows.begin(), rows.end(), [](const DriverScores* a, const DriverScores* b) { return a->points > b->points; });
    for (const DriverScores* d : rows) {
        GUILayout::BeginHorizontal();
        GUILayout::Label(d->name, {GUILayout::Width(150)});
        GUILayout::Label(d->team, {GUILayout::Width(150)});
        GUILayout::Label(d->tTime, {GUILayout::Width(120)});
        GUILayout::Label(d->fTime, {GUILayout::Width(120)});
        GUILayout::Label(PointsText(d->points), {GUILayout::Width(kPointsWidth)});
        GUILayout::Label(PointsText(currentChampionshipScore->GetTotalDriverScore(d->name)), {GUILayout::Width(kTotalPointsWidth)});
        GUILayout::EndHorizontal();
    }
}

const ChampionShipSystem::RaceScores* ChampionShipSystem::ScoredRace() const {
    const ChampionShipData* champ = currentChampionShip.get();
    const Scores* record = currentChampionshipScore.get();
    // The result points into the shared record, so it is meant for use at once: replacing the
    // record or rescoring the track would leave a kept pointer stale.
    if (!enableGUI || !champ || !record || champ->currentTrack < 0 ||
        champ->currentTrack >= static_cast<int>(record->rScores.size()))
        return nullptr;
    const auto& slot = record->rScores[static_cast<size_t>(champ->currentTrack)];
    return slot ? &*slot : nullptr;
}

void ChampionShipSystem::ShowTeamsResults() {
    GUILayout::BeginHorizontal();
    GUILayout::Label("Team", {GUILayout::Width(200)});
    GUILayout::Label("Points", {GUILayout::Width(kPointsWidth)});
    GUILayout::Label("Total points", {GUILayout::Width(kTotalPointsWidth)});
    GUILayout::EndHorizontal();
    const ChampionShipData* champ = currentChampionShip.get();
    const RaceScores* race = ScoredRace();
    if (!champ || !race) return;
    // As the drivers' table: the points scored, in points order, totals summed over the races.
    std::vector<const ChampionShipTeam*> rows;
    for (const int t : champ->championshipTeams) {
        if (t >= 0 && t < static_cast<int>(championshipTeams.size())) rows.push_back(&championshipTeams[static_cast<size_t>(t)]);
    }
    std::stable_sort(rows.begin(), rows.end(), [race](const ChampionShipTeam* a, const ChampionShipTeam* b) {
        // Compares the sums of this race, not the totals, so a team leading the championship can
        // stand below the race's best team.
        return race->GetTeamScore(a->teamName) > race->GetTeamScore(b->teamName);
    });
    for (const ChampionShipTeam* team : rows) {
        GUILayout::BeginHorizontal();
        GUILayout::Label(team->teamName, {GUILayout::Width(200)});
        GUILayout::Label(PointsText(race->GetTeamScore(team->teamName)), {GUILayout::Width(kPointsWidth)});
        GUILayout::Label(PointsText(currentChampionshipScore->GetTotalTeamScore(team->teamName)), {GUILayout::Width(kTotalPointsWidth)});
        GUILayout::EndHorizontal();
    }
}

void ChampionShipSystem::DebugCurrenChampScores() const {
    const Scores* record = currentChampionshipScore.get();
    if (!record) return;
    Log::Info("Championship name ->" + record->name);
    for (const auto& race : record->rScores) {
        if (!race) continue;
        Log::Info("Race name->" + race->name);
        for (const DriverScores& d : race->scores)
            Log::Info("Driver name-> " + d.name + " Total Time->" + d.tTime + " Fastest Time->" + d.fTime +
                      " Team->" + d.team + " Points->" + PointsText(d.points));
    }
}
