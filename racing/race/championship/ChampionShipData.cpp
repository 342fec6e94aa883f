/*
 * Turns finishing places into points, sums team scores, finds the race being run and lists the
 * fields of each championship record. A team holds driver indexes, not drivers, so its score is
 * worked out on demand from the driver list passed in, which must be the one those indexes refer
 * to. An index or place out of range gives 0 or null.
 */
#include "racing/race/championship/ChampionShipData.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/render/Texture.h"

using Data = ChampionShipData;

float ChampionShipData::ChampionShipPoints::ForPlace(int place) const {
    // With points {10, 6, 4}, place 2 reads entry 1 and scores 6, while places 0 and 4 score 0.
    // The check must precede the cast, which would turn a negative index into a huge one.
    if (place < 1 || place > static_cast<int>(points.size())) return 0.0f;
    return points[static_cast<size_t>(place - 1)];
}

float ChampionShipData::ChampionShipTeam::TeamPoints(const std::vector<ChampionShipDrivers>& drivers) const {
    float sum = 0.0f;
    // The sum follows the index list, so a driver listed twice counts twice.
    for (const int d : teamDrivers) {
        if (d >= 0 && d < static_cast<int>(drivers.size()))
            sum += drivers[static_cast<size_t>(d)].driverPoints;
    }
    return sum;
}

const ChampionShipData::ChampionShipTrack* ChampionShipData::CurrentTrack() const {
    // The result points into the track vector and is valid only until that vector is resized or
    // replaced.
    if (currentTrack < 0 || currentTrack >= static_cast<int>(championshipTracks.size())) return nullptr;
    return &championshipTracks[static_cast<size_t>(currentTrack)];
}

std::string ChampionShipCarName(const std::string& path) {
    // Either separator counts, whichever comes last: "Cars/Red\\GT" gives "GT", and a path ending
    // in a separator gives an empty name.
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

const engine::RecordFields<Data::ChampionShipPoints>& ChampionShipData::ChampionShipPoints::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(Data::ChampionShipPoints, points);
    return fields;
}

const engine::RecordFields<Data::ChampionShipTrack>& ChampionShipData::ChampionShipTrack::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(Data::ChampionShipTrack, name, icon, sceneName, laps);
    return fields;
}

const engine::RecordFields<Data::TeamCars>& ChampionShipData::TeamCars::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(Data::TeamCars, teamCars, carsArray);
    return fields;
}

const engine::RecordFields<Data::ChampionShipDrivers>& ChampionShipData::ChampionShipDrivers::Fields() {
    static const auto fields =
        KESTREL_RECORD_FIELDS(Data::ChampionShipDrivers, imPlayer, AIcarsDrivers, driverPoints);
    return fields;
}

const engine::RecordFields<Data::ChampionShipTeam>& ChampionShipData::ChampionShipTeam::Fields() {
    static const auto fields =
        KESTREL_RECORD_FIELDS(Data::ChampionShipTeam, teamName, icon, teamCars, teamDrivers,
                              isPlayerAssignedToTeam, playerReplacesFirstAI, lastRacePoints);
    return fields;
}

const engine::RecordFields<Data>& ChampionShipData::Fields() {
    static const auto fields =
        KESTREL_RECORD_FIELDS(Data, ChampionShipName, icon, championshipTeams, championshipTracks,
                              currentTrack, useGlobalPoints, championShipPoints);
    return fields;
}
