#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/LayoutGroup.h"

namespace engine {
class SceneObject;
}
namespace ui {
class Animator;
class RectTransform;
class Text;
}  // namespace ui
class ZUVOCarControllerAI;

// The race standings as rows on a panel, one per racer, with the columns the row template carries.
// Rows glide to their car's place, the current car's row is highlighted, and the panel is either a
// running list or an end-of-race table shown once the current car's race is over.
class ZUVOUIStandings : public engine::Component {
    KESTREL_COMPONENT(ZUVOUIStandings, engine::Component)
public:
    static constexpr size_t kColumns = 12;
    // Column names by index; a row's text child whose name contains one fills that column.
    static const std::array<std::string, kColumns>& StandingDetails();
    enum Column : size_t {
        CarName,
        DriverName,
        Laps,
        LapTime,
        BestTime,
        TotalTime,
        Position,
        DriverPoints,
        DriverTotalPoints,
        TeamName,
        TeamPoints,
        TeamTotalPoints
    };

    // One row: its rectangle, its car, and its text widgets by column (none for a column it lacks).
    struct StandingsItems {
        engine::Ref<ui::RectTransform> standingsItemsRects;
        engine::Ref<ZUVOCarControllerAI> myCar;
        std::array<engine::Ref<ui::Text>, kColumns> details;
        std::vector<uint64_t> hooks;  // onRaceEnd, onLapCompletedValue, onPositionChanged
    };

    float spacing = 0.0f;
    float standingsSwitchSpeed = 15.0f;
    engine::Color standingsHighlightColor{1.0f, 0.92f, 0.016f, 1.0f};
    engine::Color standingsNormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool isEndRaceStanding = false;
    bool dontShowIfChampionShipPresent = false;
    bool isChampionshipStandings = false;
    bool _showTeamResultsOnly = false;
    bool showTimesOnlyEndedCars = false;
    std::string stillRunningText = ".....";
    bool showOnlyIfRaceEnded = true;
    engine::Ref<ui::Animator> UIAnimator;
    std::string showAnimation = "showFinalStanding";
    std::string hideAnimation = "hideFinalStanding";
    bool hideOnRaceEnd = false;
    std::vector<StandingsItems> standingItems;
    engine::Vec2 standingsInitialPos{0.0f, 0.0f};
    bool initialized = false;
    engine::Ref<engine::SceneObject> standingsPanel;
    bool isHiden = false;

    bool ShowTeamResultsOnly() const { return _showTeamResultsOnly; }
    void SetShowTeamResultsOnly(bool value) { _showTeamResultsOnly = value; }
    bool Initialized() const { return initialized; }
    engine::Vec2 StandingsInitialPos() const { return standingsInitialPos; }
    void SetStandingsInitialPos(engine::Vec2 value) { standingsInitialPos = value; }

    void Show();
    void Hide();
    // Builds the rows from the template (the panel's first child).
    void BuildRows();
    void RefreshRow(StandingsItems& row);
    // Colours the rows and applies the hiding rule.
    void ColorRows();
    // The text of a row's column, empty when the row lacks it (for scripts and tests).
    std::string RowText(int row, int column) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HookStatistics();
    void UnhookAll();
    void HookRow(StandingsItems& row);
    void RowTimes(StandingsItems& row);
    void HidingRule(const StandingsItems& row);
    void Rebuild();
    float RowStep(const StandingsItems& row) const;
    std::vector<engine::Ref<ZUVOCarControllerAI>>* Racers() const;

    uint64_t anyCarHook_ = 0, currentCarHook_ = 0, restartHook_ = 0;
};

// Places the standings rows: hands the list its first row's place (from its padding) and its spacing.
class ZUVOUIStandingsLayoutGroup : public ui::LayoutGroup {
    KESTREL_COMPONENT(ZUVOUIStandingsLayoutGroup, ui::LayoutGroup)
public:
    engine::Ref<ZUVOUIStandings> standings;
    float spacing = 0.0f;
    engine::Vec2 size{0.0f, 0.0f};

    void SetLayoutVertical() override;
    float PreferredWidth() const override { return size.x; }
    float PreferredHeight() const override { return size.y; }
};
