/*
 * Checks the garage that shows one car at a time on a given spot, using the five box cars and
 * three colours of the shared front-end fixture. SetUp hands the spot to the garage and runs two
 * frames, after which the first car is on show. The tests then page, paint and pick a control
 * layout through the garage, and read the results from the shown object, the race settings and the
 * stored preferences.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/race/frontend/GarageCarSelectionManager.h"
#include "racing/race/frontend/MenuManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "tests/racing/race/frontend/FrontEndFixture.h"

using engine::SceneObject;

namespace {

class GarageCarSelectionTest : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        spot = SceneObject::Create("Spot");
        spot->transform().SetPositionAndRotation({3, 1, 2}, engine::QuatOps::Euler(0, 90, 0));
        garage = SceneObject::Create("Garage")->AddComponent<GarageCarSelectionManager>();
        // Assigned before the frames run, so that the first car is already placed on the spot.
        garage->carInstantiatePosition = &spot->transform();
        Step(2);
    }
    // An empty handle gives "none", so a missing car fails as a readable mismatch and is not
    // dereferenced.
    std::string Shown() const { return garage->tempObj ? garage->tempObj->GetName() : "none"; }

    SceneObject* spot = nullptr;
    GarageCarSelectionManager* garage = nullptr;
};

TEST_F(GarageCarSelectionTest, ASingleRaceShowsTheFirstCarOnTheSpotInTheFirstColour) {
    ASSERT_EQ(garage->tempCars.size(), 5u);
    EXPECT_EQ(Shown(), "CarA(Clone)");
    const engine::Vec3 p = garage->tempObj->transform().GetPosition();
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    // The spot is at height 1, so the car is put 0.1 above it.
    EXPECT_NEAR(p.y, 1.1f, 1e-4f);
    EXPECT_EQ(BodyColour(garage->tempObj.Get()), engine::Color(1, 0, 0, 1));
    // Sideways movement is locked while Y stays free, so the car can still move up and down.
    EXPECT_EQ(garage->tempObj->GetComponent<engine::Rigidbody>()->constraints,
              engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(garage->tempObj->GetComponent<ZUVOCarControllInput>()->_brake, 1.0f);
}

TEST_F(GarageCarSelectionTest, PagingWrapsAroundAndNamesTheCarForTheRace) {
    // Back from index 0 wraps to 4, the last of five; the next step forward wraps to 0.
    garage->PreviousCar();
    EXPECT_EQ(garage->carSelected, 4);
    EXPECT_EQ(Shown(), "CarE(Clone)");
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "CarE");
    garage->NextCar();
    EXPECT_EQ(garage->carSelected, 0);
    EXPECT_EQ(settings->firstPlayerSettings.selectedCar, "CarA");
    // Counts the car inputs in the whole scene: a car left behind by either page turn would raise
    // the number above 1.
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<ZUVOCarControllInput>().size(), 1u)
        << "one show car at a time";
}

TEST_F(GarageCarSelectionTest, AColourAndALayoutReachTheSettingsAndTheSave) {
    SceneObject::Create("FrontEnd")->AddComponent<MenuManager>();
    garage->ChooseColor(2);
    EXPECT_EQ(BodyColour(garage->tempObj.Get()), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(settings->firstPlayerSettings.selectedCarColor.at(0), engine::Color(0, 0, 1, 1));
    garage->SetControlInput(2);
    EXPECT_EQ(settings->firstPlayerSettings.controlAsigments.mobileControlSelected, 2);
    EXPECT_EQ(engine::Prefs::GetInt("Control"), 2);
    // From CarA at index 0 to CarB, which must be stored at once, without a separate save.
    garage->NextCar();
    EXPECT_EQ(engine::Prefs::GetString("DefaultCar"), "CarB");
}

TEST_F(GarageCarSelectionTest, NoCarsOrColoursLeaveNothingShownAndNothingBroken) {
    settings->carsFolders.clear();
    settings->carAiColors.clear();
    // The garage still holds the five cars from SetUp, so its list is rebuilt for the emptied
    // folders to take effect.
    garage->UpdateCarListSingleRace();
    engine::LogCapture log;
    garage->NextCar();
    garage->PreviousCar();
    garage->ChooseColor(0);
    EXPECT_EQ(garage->tempObj.Get(), nullptr);
    EXPECT_EQ(garage->carSelected, 0);
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 2u);
}

}  // namespace
