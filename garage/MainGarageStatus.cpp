// The career at a glance: the wallet, the status panel, the level-up panel and the league panel.
#include <algorithm>

#include "core/Keys.h"
#include "core/TheManager.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"

using engine::Color;
using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The event level is added as the file name, so level 3 loads "Misc/LeagueIcons/3".
constexpr const char* kLeagueIconFolder = "Misc/LeagueIcons/";

// The player's name is read from storage here, while PayVideoReward takes it from TheManager. The
// two have to agree for the labels to show the wallet that was paid into.
int CareerInt(const char* name) {
    return Prefs::GetInt(CareerKey(Prefs::GetString(Keys::kCurrentPlayerName), name));
}

// The colour of a league from a list by event level; white (logged) when the list has no entry.
Color LeagueColor(const std::vector<Color>& colors, int eventLevel) {
    // The sign is tested before the level is used as an index. With 6 colours, levels 0 to 5 get
    // their own colour, while -1 and 6 go on to the log line and white.
    if (eventLevel >= 0 && eventLevel < static_cast<int>(colors.size())) return colors[eventLevel];
    engine::Log::Error("MainGarageManager: no league colour for event level " + std::to_string(eventLevel) +
                       " (" + std::to_string(colors.size()) + " configured)");
    return Color(1.0f);
}

// The league icon of an event level at an anchor's world position, under parent; nullptr when the
// icon asset is missing (logged by the store).
SceneObject* PlaceLeagueIcon(int eventLevel, engine::Transform& anchor, engine::Transform& parent) {
    const std::shared_ptr<engine::Prefab> icon =
        engine::AssetStore::LoadPrefab(kLeagueIconFolder + std::to_string(eventLevel));
    if (!icon) return nullptr;
    return menu::InstantiateChild(*icon, anchor.GetPosition(), parent);
}

}  // namespace

// Reads everything from storage again, so a changed amount has to be stored before this is called.
void MainGarageManager::UpdateMainLabels() {
    menu::SetText(cashLabel.Get(), engine::Format::N0(CareerInt(Keys::kCash)));
    menu::SetText(SPLabel.Get(), engine::Format::N0(CareerInt(Keys::kSP)));
    menu::SetText(diamondLabel.Get(), engine::Format::N0(CareerInt(Keys::kDiamond)));
    menu::SetText(cupLabel.Get(), std::to_string(CareerInt(Keys::kCup)));
}

void MainGarageManager::UpdateCareerStatus() {
    menu::SetText(playerNameLabel.Get(), TheManager::currentPlayerName);
    const int cups = TheManager::currentCup();
    // The cups give the league and the league gives the event level e. The same e then picks the
    // name, the colour and the icon, so the lists and the icon files must keep one order, and e
    // must be a valid index into the league names.
    const int e = TheManager::currentEventLevel(TheManager::currentLeague(cups));
    const Color color = LeagueColor(leagueLabelColors, e);
    if (widgets::WidgetLabel* label = leagueLabel.Get()) {
        label->SetText(TheManager::leagues[static_cast<size_t>(e)]);
        label->color = color;
    }
    menu::SetText(cupLabel.Get(), std::to_string(cups));
    if (widgets::Widget* slider = leagueSliderSprite.Get()) slider->color = color;

    // The old badge goes before a new one is made, so repeated calls do not pile up badges. The
    // reference is cleared as well, because the new icon may turn out to be missing.
    if (leagueIcon) SceneObject::Destroy(leagueIcon.Get());
    leagueIcon = nullptr;
    if (SceneObject* anchor = leagueIconTransform.Get()) {
        // The anchor is both the place and the parent, so the badge moves with it from now on.
        if (SceneObject* icon = PlaceLeagueIcon(e, anchor->transform(), anchor->transform())) {
            leagueIcon = icon;
            // Replaces the prefab's own scale, which InstantiateChild has just set, so that the
            // badge takes its size from the anchor.
            icon->transform().SetLocalScale(Vec3(1.0f));
            if (icon->transform().ChildCount() > 0) icon->transform().GetChild(0)->SetLocalScale(Vec3(1.0f));
            // The league's name stands in the label beside the badge; the badge's own copy would say it twice.
            if (engine::Transform* name = icon->transform().Find("Name")) name->gameObject()->SetActive(false);
        }
    }
    if (widgets::WidgetProgressBar* bar = leagueSliderBar.Get()) {
        const int difference = TheManager::cupDifference();
        // Full in the top league, where there is no next one, and also when the difference is 0,
        // which would otherwise be a division by zero. Elsewhere it is the share covered: 30 cups
        // of 120 give 0.25. Without the casts, whole-number division would give 0.
        bar->SetValue(e == TheManager::kLegendEventLevel || difference == 0
                          ? 1.0f
                          : static_cast<float>(TheManager::cupTowardsNextLeague()) /
                                static_cast<float>(difference));
    }
    menu::SetText(levelLabel.Get(), std::to_string(TheManager::currentLevel()));
    const int towards = TheManager::LevelPointTowardsNextLevel();
    menu::SetText(levelStarLabel.Get(), engine::Format::N0(towards));
    if (widgets::WidgetProgressBar* bar = levelSliderBar.Get()) {
        const int difference = TheManager::LevelPointDifference();
        // The same rule as for the league bar: 250 points of 1000 fill a quarter, and a difference
        // of 0 shows a full bar instead of dividing.
        bar->SetValue(difference == 0 ? 1.0f : static_cast<float>(towards) / static_cast<float>(difference));
    }
}

engine::Routine MainGarageManager::LevelUpVisual() {
    co_await engine::WaitRealSeconds{1.0f};
    menu::Show(levelUpParent.Get());
    if (levelUpParent) TheManager::AlphaTweener(levelUpParent.Get());
    if (SceneObject* vortex = vortexLevelUp.Get()) {
        TheManager::AlphaTweener(vortex);
        TheManager::RotationTweener(vortex);
        TheManager::ScaleTweener(vortex);
    }
    // Read after the wait, so the panel shows the level as it stands when it opens.
    menu::SetText(levelUpLevelLabel.Get(), std::to_string(TheManager::currentLevel()));
    if (SceneObject* pivot = levelUpPivot.Get()) {
        TheManager::PositionTweener(pivot);
        TheManager::ScaleTweener(pivot);
    }
}

// Freezes the background, fades the panel in and hides the main menu on each opening. The rows,
// icons and highlight are built on the first opening only, and openedLeagueInfo keeps later ones
// from creating a second set of icons.
void MainGarageManager::OpenLeagueInfo() {
    FreezeBackground();
    if (upBarParent) TheManager::AlphaTweener(upBarParent.Get());
    if (leagueInfoParent) TheManager::AlphaTweener(leagueInfoParent.Get());
    menu::Show(leagueInfoParent.Get());
    currentMenu = "LeagueInfo";
    HideMainMenu();
    if (!openedLeagueInfo) {
        // Row k stands for league k + 1, because league 0 has no row: the first label gets
        // leagues[1] and requiredCups[1]. The second condition stops the loop when there are more
        // labels than leagues.
        for (size_t k = 0; k < leagueInfoLeagueNameLabels.size() && k + 1 < TheManager::leagues.size(); ++k) {
            if (widgets::WidgetLabel* name = leagueInfoLeagueNameLabels[k].Get()) {
                name->SetText(TheManager::leagues[k + 1]);
                name->color = LeagueColor(TheManager::leagueLabelColors, static_cast<int>(k) + 1);
            }
            if (k < leagueInfoCupLabels.size()) {
                menu::SetText(leagueInfoCupLabels[k].Get(), std::to_string(TheManager::requiredCups[k + 1]));
            }
        }
        // Every slot starts empty and keeps its number. A row whose anchor or icon is missing
        // stays null, and the later rows still line up with their anchors.
        leagueInfoIcons.assign(10, nullptr);
        SceneObject* content = leagueInfoPivot.Get();
        for (size_t k = 0; k < leagueInfoIconTransforms.size() && k < leagueInfoIcons.size(); ++k) {
            SceneObject* anchor = leagueInfoIconTransforms[k].Get();
            if (!anchor || !content) continue;
            // The icon is placed at the anchor but made a child of the content pivot, so it does
            // not follow the anchor by itself; PlaceLeagueIcons copies the position over.
            if (SceneObject* icon =
                    PlaceLeagueIcon(static_cast<int>(k) + 1, anchor->transform(), content->transform())) {
                // Multiplies the prefab's own scale instead of replacing it: an icon authored at
                // 0.5 ends at 0.6.
                icon->transform().SetLocalScale(icon->transform().GetLocalScale() * 1.2f);
                leagueInfoIcons[k] = icon;
            }
        }
        // All rows get the plain look first and the player's own row is changed afterwards. In the
        // other order this loop would wipe out the highlight.
        for (const Ref<widgets::Widget>& stripe : leagueInfoIconStripes) {
            if (stripe) stripe->color = Color(0.0f, 0.0f, 0.0f, 0.4f);
        }
        for (const ObjectRef& stripe : leagueInfoIconStripesTwo) menu::Show(stripe.Get());
        updateIconPositions = true;
        const int e = TheManager::currentEventLevel(TheManager::currentLeague(TheManager::currentCup()));
        // Event level 3 is marked on row 2. For level 0 the subtraction wraps to a huge number,
        // which is why mark is used only inside the test for e above 0.
        const size_t mark = static_cast<size_t>(e - 1);
        if (e > 0) {
            if (mark < leagueInfoIconStripePivots.size() && leagueInfoIconStripePivots[mark]) {
                leagueInfoIconStripePivots[mark]->transform().SetLocalScale(Vec3(1.5f, 2.0f, 1.0f));
            }
            if (mark < leagueInfoIconStripes.size() && leagueInfoIconStripes[mark]) {
                leagueInfoIconStripes[mark]->color = Color(1.0f, 0.8f, 0.6f, 0.5f);
            }
            if (mark < leagueInfoIconStripesTwo.size()) menu::Hide(leagueInfoIconStripesTwo[mark].Get());
        }
    }
    openedLeagueInfo = true;
    SetActiveAllButtons(false);
}

// Puts each icon and label back on its row's anchor and squeezes two pivots according to how far
// the content has moved sideways. Pieces that are not set are skipped one by one.
void MainGarageManager::PlaceLeagueIcons() {
    const float x = leagueInfoPivot ? leagueInfoPivot->transform().GetLocalPosition().x : 0.0f;
    for (iu = 0; iu < static_cast<int>(leagueInfoIcons.size()); ++iu) {
        const size_t k = static_cast<size_t>(iu);
        SceneObject* anchor =
            k < leagueInfoIconTransforms.size() ? leagueInfoIconTransforms[k].Get() : nullptr;
        if (!anchor) continue;
        const Vec3 at = anchor->transform().GetPosition();
        if (SceneObject* icon = leagueInfoIcons[k].Get()) icon->transform().SetPosition(at);
        if (k < leagueInfoLabels.size() && leagueInfoLabels[k]) {
            // The label sits 0.2 world units below the icon's place.
            leagueInfoLabels[k]->transform().SetPosition(at + Vec3(0.0f, -0.2f, 0.0f));
        }
    }
    if (leagueInfoScalePivot) {
        // The height shrinks as the content moves left: x of 0 gives 1, -500 gives 0.5, and -1000
        // would give 0.333 but is held at 0.37.
        leagueInfoScalePivot->transform().SetLocalScale(
            Vec3(1.0f, engine::Mathf::Clamp(1.0f / (x / -500.0f + 1.0f), 0.37f, 1.0f), 1.0f));
    }
    if (leagueInfoScalePivotTwo) {
        // The same curve, but steeper and with a lower floor: -400 already gives 0.5, and -1200
        // would give 0.25 but is held at 0.28.
        leagueInfoScalePivotTwo->transform().SetLocalScale(
            Vec3(1.0f, engine::Mathf::Clamp(1.0f / (x / -400.0f + 1.0f), 0.28f, 1.0f), 1.0f));
    }
}
