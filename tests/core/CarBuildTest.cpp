#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/Keys.h"
#include "core/PartKeeperSimple.h"
#include "core/PrefsCodec.h"
#include "core/StockCarProperties.h"
#include "core/TheManager.h"
#include "core/CarPartUtilities.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StoredCars.h"

using engine::Color;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

namespace {

// Cars built from the game's own assets, from a stored configuration.
class CarBuild : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The scene is the one the car is built in (exhausts smoke only outside the hub and the shops).
        engine::AssetStore::SetRoot(std::string(KESTREL_FIXTURES) + "/core/Transition");
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MainGarage"));
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
        spot = SceneObject::Create("CarSpot");
        spot->transform().SetPosition(Vec3(3, 0, -2));
    }
    void TearDown() override {
        TheManager::carPartsSimple = nullptr;
        TheManager::carObject = nullptr;
        TheManager::currentPartKeeperSimple = nullptr;
        EngineTest::TearDown();
    }
    static void StoreTestCar() { stored_cars::StoreTestCar("Bob"); }
    static int CountBelow(const SceneObject* o, const std::function<bool(const SceneObject*)>& test) {
        int n = test(o) ? 1 : 0;
        for (Transform* c : o->transform().Children()) n += CountBelow(c->gameObject(), test);
        return n;
    }
    SceneObject* spot = nullptr;
};

}  // namespace

TEST_F(CarBuild, MenuCarFromTheTestCarConfiguration) {
    StoreTestCar();
    LogCapture log;
    TheManager::CreateCarForMenu(&spot->transform(), 1);
    for (const auto& e : log.Entries()) {
        if (e.level != LogLevel::Info) ADD_FAILURE() << e.text;
    }
    SceneObject* car = TheManager::carPartsSimple.Get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetName(), "080_PartsSimple(Clone)");
    EXPECT_EQ(car->transform().GetPosition(), Vec3(3, 0, -2));
    EXPECT_TRUE(TheManager::carInstantiated);
    EXPECT_EQ(TheManager::currentPartKeeperSimple.Get(), car->GetComponent<PartKeeperSimple>());

    // Every part of the stored configuration sits on the parts anchor, at its place, on the parts layer.
    Transform* parts = TheManager::currentPartsPosition.Get();
    ASSERT_NE(parts, nullptr);
    for (const char* name :
         {"040_bbp(Clone)", "010_fbp(Clone)", "010_hp(Clone)", "Misc(Clone)", "005_spp(Clone)",
          "020_wbp(Clone)", "180_spoilerp(Clone)", "WindowsParent(Clone)"}) {
        SCOPED_TRACE(name);
        Transform* part = parts->Find(name);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetLocalPosition(), Vec3(0));
        EXPECT_EQ(part->GetLocalScale(), Vec3(1));
        EXPECT_EQ(part->gameObject()->layer, 9);
    }
    EXPECT_NE(parts->Find("RoofScoopPosition/320_rsp(Clone)"), nullptr);
    EXPECT_EQ(TheManager::windowsParent.Get(), parts->Find("WindowsParent(Clone)")->gameObject());
    EXPECT_EQ(parts->Find("Misc(Clone)/Speedometer")->gameObject()->ActiveSelf(), false);
    EXPECT_EQ(parts->Find("Leds(Clone)"), nullptr);  // never applied: no underglow
    EXPECT_NE(car->transform().Find("Shadow(Clone)"), nullptr);
    EXPECT_EQ(car->GetComponent<MeshShadowEditor>(), nullptr);
    EXPECT_EQ(SceneObject::Find("ExhaustSmoke(Clone)"), nullptr);  // no exhaust smoke in the hub

    // Wheels: the stored rim and tyre on every anchor, left ones facing out to -x, right ones turned
    // round; the rim scaled by its tyre size; the anchors pushed out by the wide body (width 2 x 0.05).
    EXPECT_FLOAT_EQ(TheManager::currentWideBodyWidth, 2.0f);
    const auto prefab = engine::AssetStore::LoadPrefab("CarPartsSimple/080_PartsSimple");
    const Transform* templateWheels = prefab->Root()->transform().Find("WheelPositions");
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        Transform* anchor = TheManager::currentWheelPositions[w].Get();
        ASSERT_NE(anchor, nullptr);
        const Vec3 before = templateWheels->GetChild(w)->GetLocalPosition();
        EXPECT_NEAR(anchor->GetLocalPosition().x, before.x + (w % 2 == 0 ? -0.1f : 0.1f), 1e-5f);
        SceneObject* rim = TheManager::rims[w].Get();
        SceneObject* tire = TheManager::tires[w].Get();
        ASSERT_NE(rim, nullptr);
        ASSERT_NE(tire, nullptr);
        EXPECT_EQ(rim->GetName(), "220(Clone)");
        EXPECT_EQ(tire->GetName(), "030_Tire(Clone)");
        EXPECT_EQ(rim->transform().Parent(), anchor);
        EXPECT_EQ(rim->transform().GetLocalScale(), Vec3(1, 1.09f, 1.09f));
        EXPECT_EQ(tire->transform().GetLocalScale(), Vec3(1));
        const float yaw = rim->transform().GetEulerAngles().y;
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), w % 2 == 0 ? 0.0f : 180.0f, 1e-3f);
    }
    ASSERT_EQ(TheManager::calipers.size(), 4u);
    EXPECT_EQ(TheManager::calipers[0]->GetName(), "CaliperFL");
    EXPECT_EQ(TheManager::calipers[3]->GetName(), "CaliperRR");

    // The paint: shared materials painted from the store, and part copies merged into them.
    ASSERT_TRUE(TheManager::wideBodyMat);
    EXPECT_EQ(TheManager::wideBodyMat->color, Color(0.85f, 0.12f, 0.1f, 1));
    EXPECT_FLOAT_EQ(TheManager::hoodMat->GetFloat("_Glossiness"), 0.97f);
    EXPECT_NE(TheManager::hoodMat->GetTexture("_OverlayMainTex"), nullptr);  // vinyl Plain 010
    auto* bumper = parts->Find("040_bbp(Clone)/Bumper")->gameObject()->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(bumper->GetSharedMaterial(), TheManager::wideBodyMat);
}

TEST_F(CarBuild, MissingPartsFallBackToStockAndTheBuildGoesOn) {
    StoreTestCar();
    Prefs::SetString(CarKey("Bob", "080", "0", Keys::kCurrentHoodID), "999");
    Prefs::SetString(CarKey("Bob", "080", "0", Keys::kCurrentRimID), "999");
    LogCapture log;
    TheManager::CreateCarForMenu(&spot->transform(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarParts/080/Hoods/999_hp"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "using \"CarParts/080/Hoods/000_hp\""));
    Transform* parts = TheManager::currentPartsPosition.Get();
    ASSERT_NE(parts, nullptr);
    EXPECT_NE(parts->Find("000_hp(Clone)"), nullptr);
    for (int w = 0; w < 4; ++w) {
        ASSERT_TRUE(TheManager::rims[w]);
        EXPECT_EQ(TheManager::rims[w]->GetName(), "080(Clone)");  // the model's stock rim
        EXPECT_TRUE(TheManager::tires[w]);
    }
    EXPECT_TRUE(TheManager::carInstantiated);
}

TEST_F(CarBuild, CalipersComeOnlyFromTheCarBeingBuilt) {
    StoreTestCar();
    TheManager::CreateCarForMenu(&spot->transform(), 1);
    SceneObject* first = TheManager::carPartsSimple.Get();
    spot->transform().SetPosition(Vec3(-6, 0, 0));
    TheManager::CreateCarForMenu(&spot->transform(), 1);
    SceneObject* second = TheManager::carPartsSimple.Get();
    ASSERT_NE(first, second);
    ASSERT_EQ(TheManager::calipers.size(), 4u);
    for (const auto& c : TheManager::calipers) EXPECT_TRUE(c->transform().IsChildOf(&second->transform()));
}

TEST_F(CarBuild, MissingMenuCarBuildsNothing) {
    StoreTestCar();
    Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarID), "555");
    LogCapture log;
    TheManager::CreateCarForMenu(&spot->transform(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarPartsSimple/555_PartsSimple"));
    EXPECT_EQ(TheManager::currentCar, "Bob5550");
    EXPECT_FALSE(TheManager::carPartsSimple);
}

// The content: every model of the car shop builds without a warning with the configuration a purchase
// writes (stock parts, stock rim) and with each of its part variants.
TEST_F(CarBuild, EveryModelAndVariantBuildsCleanly) {
    const std::vector<std::string> records = engine::AssetStore::List("CarStocks");
    ASSERT_GE(records.size(), 11u);
    for (const std::string& record : records) {
        std::shared_ptr<engine::Prefab> holder;
        const StockCarProperties* stock =
            engine::AssetStore::LoadComponent<StockCarProperties>(record, &holder);
        ASSERT_NE(stock, nullptr) << record;
        for (const char* variant : {"000", "001", "002"}) {
            SCOPED_TRACE(record + " " + variant);
            stored_cars::StoreCar("Ann", stock->carID, "1", variant, "Stock", stock->stockRimID,
                                  stock->stockTireSizeID);
            Prefs::SetInt(CarKey("Ann", stock->carID, "1", Keys::kCarLedEnabled), 1);
            LogCapture log;
            TheManager::CreateCarForMenu(&spot->transform(), 1);
            for (const auto& e : log.Entries()) {
                if (e.level != LogLevel::Info) ADD_FAILURE() << e.text;
            }
            ASSERT_TRUE(TheManager::carPartsSimple);
            EXPECT_NE(TheManager::currentPartsPosition->Find("Leds(Clone)"), nullptr);
            for (int w = 0; w < 4; ++w) EXPECT_TRUE(TheManager::rims[w] && TheManager::tires[w]);
            SceneObject::Destroy(TheManager::carPartsSimple.Get());
            Frames(1);
        }
    }
}

// The roof must read as a roof at the hub's and the shops' eye-level cameras (about roof height, a few
// metres off): a panel on the pillars' tops whose crown stands clear of them, covering them at the sides,
// drawn in the roof paint, with the roof-scoop anchor on its crown (a scoop neither buried nor floating).
TEST_F(CarBuild, EveryModelCarriesAVisibleRoofPanelOnItsPillars) {
    const std::vector<std::string> records = engine::AssetStore::List("CarStocks");
    ASSERT_GE(records.size(), 11u);
    for (const std::string& record : records) {
        std::shared_ptr<engine::Prefab> holder;
        const StockCarProperties* stock = engine::AssetStore::LoadComponent<StockCarProperties>(record, &holder);
        ASSERT_NE(stock, nullptr) << record;
        SCOPED_TRACE(stock->carID);
        stored_cars::StoreCar("Ann", stock->carID, "1");
        TheManager::CreateCarForMenu(&spot->transform(), 1);
        ASSERT_TRUE(TheManager::carPartsSimple);
        Transform* parts = TheManager::currentPartsPosition.Get();
        ASSERT_NE(parts, nullptr);
        Transform* roof = parts->Find("Roof");
        ASSERT_NE(roof, nullptr);
        EXPECT_TRUE(roof->gameObject()->ActiveInHierarchy());
        auto* renderer = roof->gameObject()->GetComponent<engine::MeshRenderer>();
        auto* filter = roof->gameObject()->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(renderer && filter && filter->GetSharedMesh());
        EXPECT_TRUE(renderer->IsEnabled());
        EXPECT_EQ(renderer->GetSharedMaterial(), TheManager::roofMat);
        EXPECT_GE(filter->GetSharedMesh()->GetTriangles(0).size(), 36u);
        const engine::Bounds r = renderer->WorldBounds();

        float pillarTop = -1e9f, pillarSide = 0.0f;
        for (const char* name : {"APillarLeft", "BPillarLeft", "CPillarLeft", "APillarRight", "BPillarRight",
                                 "CPillarRight"}) {
            Transform* pillar = parts->Find(name);
            ASSERT_NE(pillar, nullptr) << name;
            const engine::Bounds b = pillar->gameObject()->GetComponent<engine::MeshRenderer>()->WorldBounds();
            pillarTop = std::max(pillarTop, b.Max().y);
            pillarSide = std::max(pillarSide, std::abs(b.center.x - 3.0f) + b.extents.x);
        }
        EXPECT_LE(r.Min().y, pillarTop - 0.02f);   // it rests on the pillars, no gap under it
        EXPECT_GE(r.Max().y, pillarTop + 0.06f);   // its crown stands clear of them
        EXPECT_GE(r.Size().y, 0.1f);               // a panel, not a sheet seen edge-on
        EXPECT_GE(r.extents.x, pillarSide);        // it covers them at the sides
        const Transform* scoop = parts->Find("RoofScoopPosition");
        ASSERT_NE(scoop, nullptr);
        EXPECT_NEAR(scoop->GetPosition().y, r.Max().y, 0.01f);
        SceneObject::Destroy(TheManager::carPartsSimple.Get());
        Frames(1);
    }
}
