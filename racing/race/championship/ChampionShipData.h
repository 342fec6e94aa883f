#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/RecordFields.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"

namespace engine {
class Prefab;
class Texture;
}  // namespace engine

// One championship: a fixed list of races run one after another by the same field of drivers, who
// collect points by finishing place. The records are plain data authored on the championship system;
// a championship refers to the system's teams, and a team to the system's drivers, by index.
struct ChampionShipData {
    // Points by finishing place: entry p - 1 for place p; a place past the end scores 0.
    struct ChampionShipPoints {
        std::vector<float> points;

        // The points of a place counted from 1; 0 below 1 or past the end of the table.
        float ForPlace(int place) const;
        static const engine::RecordFields<ChampionShipPoints>& Fields();
    };

    // One race of a championship.
    struct ChampionShipTrack {
        std::string name;  // shown in the results and kept in the race's score record
        std::shared_ptr<engine::Texture> icon;
        std::string sceneName;  // the race scene
        int laps = 0;           // written into the level-load settings

        static const engine::RecordFields<ChampionShipTrack>& Fields();
    };

    // The cars a team's drivers may drive.
    struct TeamCars {
        std::vector<ZUVOLevelLoadVariables::ZUVOCarsPaths> teamCars;  // car folders by path
        std::vector<std::shared_ptr<engine::Prefab>> carsArray;       // car templates held directly

        static const engine::RecordFields<TeamCars>& Fields();
    };

    // One championship driver; `AIcarsDrivers.driverName` is the key race results are matched by.
    struct ChampionShipDrivers {
        bool imPlayer = false;  // stands for the human player
        AICarsDrivers AIcarsDrivers;
        float driverPoints = 0.0f;  // accumulated over the championship

        static const engine::RecordFields<ChampionShipDrivers>& Fields();
    };

    // One team; its score is the sum of its drivers' points.
    struct ChampionShipTeam {
        std::string teamName;  // also the team key of the score records
        std::shared_ptr<engine::Texture> icon;
        TeamCars teamCars;
        std::vector<int> teamDrivers;  // indexes into the system's drivers
        bool isPlayerAssignedToTeam = false;
        bool playerReplacesFirstAI = false;  // with the player in the team, its first driver stays out
        float lastRacePoints = 0.0f;         // scored in the last scored race

        // The sum of the points of this team's drivers in `drivers` (indexes outside the list count 0).
        float TeamPoints(const std::vector<ChampionShipDrivers>& drivers) const;
        static const engine::RecordFields<ChampionShipTeam>& Fields();
    };

    std::string ChampionShipName;
    std::shared_ptr<engine::Texture> icon;
    std::vector<int> championshipTeams;  // indexes into the system's teams
    std::vector<ChampionShipTrack> championshipTracks;
    int currentTrack = 0;  // the race being run
    bool useGlobalPoints = true;
    ChampionShipPoints championShipPoints;

    // The track at `currentTrack`, or none when it is outside the track list.
    const ChampionShipTrack* CurrentTrack() const;
    static const engine::RecordFields<ChampionShipData>& Fields();
};

// The name of a car asset path: its last backslash- (or slash-) separated segment.
std::string ChampionShipCarName(const std::string& path);

namespace engine {
template <>
struct JsonTraits<ChampionShipData::ChampionShipPoints> : RecordTraits<ChampionShipData::ChampionShipPoints> {
};
template <>
struct JsonTraits<ChampionShipData::ChampionShipTrack> : RecordTraits<ChampionShipData::ChampionShipTrack> {};
template <>
struct JsonTraits<ChampionShipData::TeamCars> : RecordTraits<ChampionShipData::TeamCars> {};
template <>
struct JsonTraits<ChampionShipData::ChampionShipDrivers>
    : RecordTraits<ChampionShipData::ChampionShipDrivers> {};
template <>
struct JsonTraits<ChampionShipData::ChampionShipTeam> : RecordTraits<ChampionShipData::ChampionShipTeam> {};
template <>
struct JsonTraits<ChampionShipData> : RecordTraits<ChampionShipData> {};
// A championship is held by shared handle, so that the current one outlives the system that listed it.
template <>
struct JsonTraits<std::shared_ptr<ChampionShipData>> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, std::shared_ptr<ChampionShipData>& v, LoadContext& c) {
        auto out = std::make_shared<ChampionShipData>();
        if (!JsonTraits<ChampionShipData>::Read(j, *out, c)) return false;
        v = std::move(out);
        return true;
    }
    static Json Write(const std::shared_ptr<ChampionShipData>& v) {
        return v ? JsonTraits<ChampionShipData>::Write(*v) : Json(nullptr);
    }
};
}  // namespace engine
