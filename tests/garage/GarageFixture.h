/*
 * Starts the hub or the car shop from the game's real assets and gives tests short ways to read
 * the result. The state under test lives in three places: the stored preferences, static members
 * of the game classes, and the loaded scene. StoreCareer writes the first, ResetRun clears the
 * second, and LoadHub or LoadShop builds the third, so a career has to be stored before the scene
 * is loaded. The lookup helpers then find objects by path at the moment of the call. A derived
 * fixture swaps the asset root for a linked copy that lacks one file.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/RewardedAdTimer.h"
#include "core/SceneLoaderManager.h"
#include "core/TheManager.h"
#include "freeroam/GamePlayManager.h"
#include "garage/CarShopManager.h"
#include "garage/MainGarageManager.h"
#include "platform/ads/Advertisement.h"
#include "platform/device/Browser.h"
#include "platform/device/Network.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/permissions/Permission.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StoredCars.h"

// The hub and the car shop on the game's own assets, each test a fresh app run with an empty save.
class GarageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        // Run values are statics and outlive a test, so they are reset on both sides: here against
        // earlier tests, in TearDown for later ones.
        ResetRun();
    }
    void TearDown() override {
        ResetRun();
        EngineTest::TearDown();
    }

    // What an app run starts with: the game state's run values and the platform stand-ins.
    static void ResetRun() {
        TheManager::currentPlayerName.clear();
        TheManager::currentCarID.clear();
        TheManager::currentCarNo.clear();
        TheManager::currentCar.clear();
        TheManager::currentScene.clear();
        TheManager::mainGarageOpenedCount = 0;
        TheManager::theGameHour = 0.0f;
        TheManager::leagueLabelColors.clear();
        TheManager::marketParent = nullptr;
        TheManager::shopManager = nullptr;
        TheManager::carPartsSimple = nullptr;
        TheManager::calipers.clear();
        CarShopManager::cars.clear();
        RewardedAdTimer::value = 0.0f;
        RewardedAdTimer::startedTime = 0.0f;
        RewardedAdTimer::opened = 0;
        SceneLoaderManager::count = 0;
        SceneLoaderManager::sceneNameToLoad.clear();
        GamePlayManager::firstTimeCar = false;
        engine::AudioListener::volume = 1.0f;
        permissions::Permission::Reset();
        ads::Advertisement::Reset();
        device::Browser::Reset();
        device::Network::ClearReachable();
        widgets::WidgetSystem::Reset();
    }

    // Builds the hub as the game starts it and runs its first frames.
    static MainGarageManager* LoadHub() {
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("MainGarage"));
        Frames(2);
        return engine::SceneObject::FindObjectOfType<MainGarageManager>();
    }
    static CarShopManager* LoadShop() {
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("CarShop"));
        Frames(2);
        return engine::SceneObject::FindObjectOfType<CarShopManager>();
    }
    // Frames until the scene has been replaced by a load (at most the given seconds); true when it was.
    static bool UntilSceneReplaced(float seconds) {
        // The Ref turns false once its object is destroyed, which is how the change of scene is
        // noticed. The path must exist beforehand, as an empty marker would report a change on the
        // first frame.
        const engine::Ref<engine::SceneObject> marker(Object("UI Root"));
        // At 60 frames a second, 0.5 seconds give at most 30 tries. The extra frame after the
        // change lets the new scene run once before the caller looks.
        for (int n = 0; n < static_cast<int>(seconds * 60.0f); ++n) {
            Frames(1);
            if (!marker) {
                Frames(1);
                return true;
            }
        }
        return false;
    }

    static engine::SceneObject* Object(const std::string& path) {
        return engine::SceneObject::FindIncludingInactive(path);
    }
    // Active in the hierarchy: what the player can see.
    static bool Showing(const std::string& path) {
        engine::SceneObject* o = Object(path);
        return o && o->ActiveInHierarchy();
    }
    static std::string Text(const std::string& path) {
        engine::SceneObject* o = Object(path);
        auto* label = o ? o->GetComponent<widgets::WidgetLabel>() : nullptr;
        // The placeholder carries the path, so a failed comparison names the missing label instead
        // of crashing on null.
        return label ? label->text : "<no label at " + path + ">";
    }
    // The hub's warning panel.
    static std::string Warning() { return Text("UI Root/MainWarningParent/Window/MainWarningLabel"); }
    static bool Enabled(widgets::WidgetButton* button) { return button && button->isEnabled; }

    // A career as the hub leaves it: listed, current, with its test car ("080" "0") and the statuses.
    static void StoreCareer(const std::string& name, int careerStatus, int gameStatus, int cash = 0) {
        using engine::Prefs;
        // Appended to the stored list, so several careers can be set up in one save; the last one
        // stored is the current one.
        std::vector<std::string> names = PrefsCodec::GetStringArray(Keys::kPlayerNames);
        names.push_back(name);
        PrefsCodec::SetStringArray(Keys::kPlayerNames, names);
        Prefs::SetString(Keys::kCurrentPlayerName, name);
        Prefs::SetInt(Keys::kGameStatus, gameStatus);
        Prefs::SetInt(Keys::kCurrentInstalledVersion, 200);
        Prefs::SetInt(Keys::kLoadedBefore, 1);
        Prefs::SetInt(CareerKey(name, Keys::kCareerStatus), careerStatus);
        Prefs::SetInt(CareerKey(name, Keys::kCash), cash);
        Prefs::SetString(CareerKey(name, Keys::kDistanceUnit), "KM");
        Prefs::SetFloat(CareerKey(name, Keys::kAudioVolume), 1.0f);
        stored_cars::StoreTestCar(name);
    }
    static int Int(const std::string& key) { return engine::Prefs::GetInt(key); }
    static std::string Str(const std::string& key) { return engine::Prefs::GetString(key); }
};

// The game's assets with one file left out: every entry linked, the file's folder rebuilt without it.
class AssetsWithout : public GarageTest {
protected:
    AssetsWithout(std::string folder, std::string file)
        : folder_(std::move(folder)), file_(std::move(file)) {}
    void SetUp() override {
        namespace fs = std::filesystem;
        GarageTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder, and
        // remove_all clears what an earlier run may have left.
        root_ = fs::temp_directory_path() / ("kestrel-assets-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / folder_);
        for (const auto& entry : fs::directory_iterator(KESTREL_ASSETS)) {
            // The folder is skipped here and rebuilt below, since a link to it would bring the
            // left-out file back.
            if (entry.path().filename() != folder_)
                fs::create_symlink(entry.path(), root_ / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(std::filesystem::path(KESTREL_ASSETS) / folder_)) {
            if (entry.path().filename() != file_)
                fs::create_symlink(entry.path(), root_ / folder_ / entry.path().filename());
        }
        // GarageTest::SetUp has set the real root; without clearing the cache, assets already
        // loaded from there could still be served, the left-out file among them.
        engine::AssetStore::ClearCache();
        engine::AssetStore::SetRoot(root_.string());
    }
    void TearDown() override {
        GarageTest::TearDown();
        // Done last, after the base teardown. The folder holds links, and remove_all deletes the
        // links, not the assets they point to.
        std::filesystem::remove_all(root_);
    }

private:
    std::string folder_, file_;
    std::filesystem::path root_;
};
