// The owned-car garage (browse, stats, drive) and look mode.
#include <algorithm>

#include "core/GarageObjectKeeper.h"
#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "garage/CameraRotateAroundObject.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Shows the player's owned cars one at a time on a stand, browses between neighbours, returns to
// the hub with the chosen car, and runs the look-at-car view. OpenGarage builds the cars on its
// first run and fills parallel stat arrays that share one index, currentCarNumber; later runs only
// re-select. UpdateShowingCar slides two stands past each other while its coroutines recolour the
// new car, hide the old one and hold the arrows. DriveCar saves the selection before
// BackToMenuFromGarage rebuilds the hub car. The current car travels through TheManager's static
// fields, so those are set before its car calls.
std::string CareerString(const char* name) {
    return Prefs::GetString(CareerKey(TheManager::currentPlayerName, name));
}

// Puts the car under an anchor at its origin.
void Stand(SceneObject* car, SceneObject* anchor) {
    if (!car || !anchor) return;
    // Parenting comes first because the zero position below is relative to the new parent.
    car->transform().SetParent(&anchor->transform(), true);
    car->transform().SetLocalPosition(engine::kVecZero);
}

// The camera centre's rotation as the garage sets it: the z component of its rotation quaternion is
// used as the roll, in degrees.
void TurnCameraCentre(SceneObject* centre, float x, float y) {
    if (!centre) return;
    const float r = centre->transform().GetRotation().z;
    centre->transform().SetEulerAngles(Vec3(x, y, r));
}

float At(const std::vector<float>& values, int n) {
    // The sign is tested before the cast to an unsigned index; a negative or too large n yields
    // zero, so an empty garage shows empty bars.
    return n >= 0 && n < static_cast<int>(values.size()) ? values[static_cast<size_t>(n)] : 0.0f;
}
std::string At(const std::vector<std::string>& values, int n) {
    return n >= 0 && n < static_cast<int>(values.size()) ? values[static_cast<size_t>(n)] : std::string();
}

void ScaleBar(SceneObject* bar, float value) {
    // Only x is scaled, so 0.5 draws the bar at half its full length with its height unchanged.
    if (bar) bar->transform().SetLocalScale(Vec3(value, 1.0f, 1.0f));
}

}  // namespace

engine::Routine MainGarageManager::Garage() {
    co_await engine::WaitSeconds{0.5f};
    // Must run before the rest: its first run supplies garageCameraCenter, and it sets the car
    // list and currentCarNumber that SetActiveArrows relies on.
    OpenGarage();
    currentMenu = "GarageMenu";
    menu::Show(garageParent.Get());
    menu::Hide(mainTitle.Get());
    menu::Hide(rightTopParent.Get());
    if (cameraCenter && garageCameraCenter)
        cameraCenter->transform().SetPosition(garageCameraCenter->GetPosition());
    TurnCameraCentre(cameraCenter.Get(), 6.0f, -145.0f);
    if (cameraAnimPivot) cameraAnimPivot->transform().SetLocalPosition(Vec3(0.0f, 0.3f, -0.6f));
    SetActiveArrows();
}

void MainGarageManager::OpenGarage() {
    // The saved car is identified by its ID and number joined, the same form the loop below builds
    // for each owned car.
    const std::string current = CareerString(Keys::kCurrentCarID) + CareerString(Keys::kCurrentCarNo);
    // garageObjectParent is assigned in the block below, so an empty reference doubles as the
    // marker that nothing has been built yet.
    const bool firstOpening = !garageObjectParent;
    if (firstOpening) {
        menu::Show(garageObject.Get());
        garageObjectParent = garageObject;
        if (const auto* keeper = garageObject ? garageObject->GetComponent<GarageObjectKeeper>() : nullptr) {
            carPositionsGarage = keeper->carPositionsGarage;
            carPositionsGarage2 = keeper->carPositionsGarage2;
            garageOne = keeper->garageOne;
            garageTwo = keeper->garageTwo;
            garageCameraCenter = keeper->garageCameraCenter;
        } else {
            engine::Log::Error("MainGarageManager: the garage object has no GarageObjectKeeper");
        }
        myCarsIDArray = PrefsCodec::GetStringArray(CareerKey(TheManager::currentPlayerName, Keys::kMyCarsID));
        myCarsNoArray = PrefsCodec::GetStringArray(CareerKey(TheManager::currentPlayerName, Keys::kMyCarsNo));
        if (myCarsIDArray.size() != myCarsNoArray.size()) {
            // A damaged save: only the cars both lists describe can be shown.
            engine::Log::Error("MainGarageManager: the owned-car lists differ in length (" +
                               std::to_string(myCarsIDArray.size()) + " IDs, " +
                               std::to_string(myCarsNoArray.size()) + " numbers); showing the first " +
                               std::to_string(std::min(myCarsIDArray.size(), myCarsNoArray.size())));
            // Only the ID list is cut, and the code here takes its bounds from it or from arrays
            // sized by it. With 5 IDs and 3 numbers, 3 IDs remain; with 3 IDs and 5 numbers, the
            // last two numbers are never read.
            myCarsIDArray.resize(std::min(myCarsIDArray.size(), myCarsNoArray.size()));
        }
        const size_t count = myCarsIDArray.size();
        // Each owned car gets a slot even if it cannot be built, so one index fits the cars, the
        // stats and the ID list alike.
        cars.assign(count, nullptr);
        for (auto* values : {&accelerations, &topSpeeds, &handlings, &nitros, &offroads})
            values->assign(count, 0.0f);
        for (auto* texts : {&carTypes, &drivelines, &fuelTypes, &weights})
            texts->assign(count, std::string());
    }
    SceneObject* stand = carPositionsGarage.Get();
    // The counter is a field of the manager, not a local, so nothing called from this loop may
    // change it.
    for (i = 0; i < static_cast<int>(myCarsIDArray.size()); ++i) {
        const size_t n = static_cast<size_t>(i);
        // The static ID and number are the input for the calls below, so they are set at the top
        // of each pass.
        TheManager::currentCarID = myCarsIDArray[n];
        TheManager::currentCarNo = myCarsNoArray[n];
        if (firstOpening) {
            // CreateCarForMenu leaves its result in carPartsSimple. Comparing with the earlier
            // reference tells a new car from one left by the previous pass, which would otherwise
            // be stored in two slots.
            const TheManager::ObjectRef before = TheManager::carPartsSimple;
            TheManager::CreateCarForMenu(stand ? &stand->transform() : nullptr, 0);
            // A car whose asset is missing is not built; its place stays empty.
            if (TheManager::carPartsSimple && !(TheManager::carPartsSimple == before)) {
                cars[n] = TheManager::carPartsSimple;
                Stand(cars[n].Get(), stand);
            }
            TheManager::GetStockPerformanceValues();
            TheManager::GetNormalizedPerformanceValues(1);
            // The results sit in static fields that the next pass reuses, so each car's values are
            // copied out here and browsing needs no recalculation.
            accelerations[n] = TheManager::normalizedAcceleration;
            topSpeeds[n] = TheManager::normalizedTopSpeed;
            handlings[n] = TheManager::normalizedHandling;
            nitros[n] = TheManager::normalizedNitro;
            offroads[n] = TheManager::normalizedOffroad;
            carTypes[n] = TheManager::currentCarType;
            drivelines[n] = TheManager::currentDriveline;
            fuelTypes[n] = TheManager::currentFuelType;
            weights[n] = engine::Format::RoundTrip(TheManager::currentWeight);
        }
        // If no owned car matches the saved one, every car is hidden and currentCarNumber keeps
        // its earlier value.
        const bool shown = myCarsIDArray[n] + myCarsNoArray[n] == current;
        menu::SetActive(cars[n].Get(), shown);
        if (shown) {
            currentCarNumber = i;
            // The name joins player, ID and number, so player P1 with ID 7 and number 2 gives
            // P172. It is set before the colours are applied.
            TheManager::currentCar =
                TheManager::currentPlayerName + TheManager::currentCarID + TheManager::currentCarNo;
            TheManager::SetPartColors();
            ShowCarStats(i);
        }
    }
    if (!firstOpening) menu::Show(garageObjectParent.Get());
    if (garageTreesParent) {
        engine::Transform& trees = garageTreesParent->transform();
        Vec3 p = trees.GetLocalPosition();
        // The trees move ten units per car, so car 3 puts them at x = 30. UpdateShowingCar shifts
        // them by the same ten, which keeps both in agreement.
        p.x = static_cast<float>(currentCarNumber) * 10.0f;
        trees.SetLocalPosition(p);
    }
    // The loop leaves the static ID and number on the last owned car, which may not be the shown
    // one, so this call belongs after it.
    TheManager::GetCurrentCarValues(1);
}

void MainGarageManager::ShowCarStats(int n) {
    ScaleBar(accelerationBar.Get(), At(accelerations, n));
    ScaleBar(topSpeedBar.Get(), At(topSpeeds, n));
    ScaleBar(handlingBar.Get(), At(handlings, n));
    ScaleBar(nitroBar.Get(), At(nitros, n));
    ScaleBar(offroadBar.Get(), At(offroads, n));
    menu::SetText(carTypeLabel.Get(), At(carTypes, n));
    menu::SetText(drivelineLabel.Get(), At(drivelines, n));
    menu::SetText(fuelTypeLabel.Get(), At(fuelTypes, n));
    menu::SetText(weightLabel.Get(), At(weights, n) + "T");
}

void MainGarageManager::SetActiveArrows() {
    menu::SetButtonEnabled(rightArrowGarage.Get(), true);
    menu::SetButtonEnabled(leftArrowGarage.Get(), true);
    // With three cars, index 2 gives 3 >= 3 and the right arrow goes off. With one car or none,
    // both arrows end up disabled.
    if (currentCarNumber + 1 >= static_cast<int>(cars.size()))
        menu::SetButtonEnabled(rightArrowGarage.Get(), false);
    if (currentCarNumber <= 0) menu::SetButtonEnabled(leftArrowGarage.Get(), false);
}

void MainGarageManager::UpdateShowingCar() {
    const int old = currentCarNumber;
    const int next = old + currentDirectionGarage;
    // The arrows at the ends are disabled, so this only refuses a call made past them.
    if (next < 0 || next >= static_cast<int>(cars.size())) {
        engine::Log::Warning("MainGarageManager: no owned car " + std::to_string(next) + " to browse to");
        SetActiveArrows();
        return;
    }
    const float dir = static_cast<float>(currentDirectionGarage);
    if (garageTwo) garageTwo->transform().SetLocalPosition(engine::kVecZero);
    // For direction 1, garageOne starts at x = -10 and slides to 0 while garageTwo slides from 0
    // to 10. Direction -1 mirrors this.
    if (garageOne) garageOne->transform().SetLocalPosition(Vec3(dir * -10.0f, 0.0f, 0.0f));
    // The old car moves to the second stand before the new one takes the first, so the two never
    // share an anchor.
    Stand(cars[static_cast<size_t>(old)].Get(), carPositionsGarage2.Get());
    currentCarNumber = next;
    SceneObject* shown = cars[static_cast<size_t>(next)].Get();
    Stand(shown, carPositionsGarage.Get());
    menu::Show(shown);
    menu::MoveLocalX(garageOne.Get(), 0.0f, passingTime);
    menu::MoveLocalX(garageTwo.Get(), dir * 10.0f, passingTime);
    if (garageTreesParent) {
        // The target is relative to where the trees are now, so a step begun during another would
        // end off the ten-unit grid. Holding the arrows for the same passingTime prevents that
        // from the buttons.
        menu::MoveLocalX(garageTreesParent.Get(),
                         garageTreesParent->transform().GetLocalPosition().x + dir * 10.0f, passingTime);
    }
    if (cameraAnimPivot) TheManager::PositionTweener(cameraAnimPivot.Get());
    SetActiveArrows();
    StartCoroutine(ChangeColor());
    StartCoroutine(KeepArrowsDisabled(passingTime));
    // The old index is passed along because currentCarNumber already names the new car.
    StartCoroutine(DisableCar(old));
}

engine::Routine MainGarageManager::ChangeColor() {
    co_await engine::WaitSeconds{passingTime * 0.5f};
    // The index is read after the wait, so the car selected at that moment is coloured. A negative
    // one becomes a huge unsigned value and fails the range test.
    const size_t n = static_cast<size_t>(currentCarNumber);
    if (n >= myCarsIDArray.size()) co_return;
    TheManager::currentCarID = myCarsIDArray[n];
    TheManager::currentCarNo = myCarsNoArray[n];
    TheManager::GetCurrentCarValues(0);
    engine::Log::Info(TheManager::currentCar);
    TheManager::SetPartColors();
}

engine::Routine MainGarageManager::DisableCar(int carNumber) {
    co_await engine::WaitSeconds{passingTime * 0.5f};
    if (carNumber >= 0 && carNumber < static_cast<int>(cars.size())) {
        SceneObject* car = cars[static_cast<size_t>(carNumber)].Get();
        menu::Hide(car);
        // Back on the first stand, the hidden car is where the next opening expects it, since
        // OpenGarage only places cars when it builds them.
        Stand(car, carPositionsGarage.Get());
    }
    // The figures change at the halfway point, together with the old car's disappearance.
    ShowCarStats(currentCarNumber);
}

engine::Routine MainGarageManager::KeepArrowsDisabled(float waitTime) {
    menu::SetButtonEnabled(rightArrowGarage.Get(), false);
    menu::SetButtonEnabled(leftArrowGarage.Get(), false);
    co_await engine::WaitSeconds{waitTime};
    menu::SetButtonEnabled(rightArrowGarage.Get(), true);
    menu::SetButtonEnabled(leftArrowGarage.Get(), true);
    // Both arrows were just enabled, so this switches off whichever has no neighbour to show.
    SetActiveArrows();
}

void MainGarageManager::DriveCar() {
    const size_t n = static_cast<size_t>(currentCarNumber);
    // With no owned cars the saved selection is left as it was, and the return to the hub still
    // goes ahead.
    if (n < myCarsIDArray.size()) {
        Prefs::SetString(CareerKey(TheManager::currentPlayerName, Keys::kCurrentCarID), myCarsIDArray[n]);
        Prefs::SetString(CareerKey(TheManager::currentPlayerName, Keys::kCurrentCarNo), myCarsNoArray[n]);
    }
    SetActiveAllButtons(true);
    StartCoroutine(BackToMenuFromGarage());
}

engine::Routine MainGarageManager::BackToMenuFromGarage() {
    menu::Show(garageFader.Get());
    if (garageFader) TheManager::AlphaTweener(garageFader.Get());
    if (SceneObject* pivot = cameraAnimPivot.Get()) {
        // Left enabled, the sway could write over the pivot positions set further down.
        if (auto* sway = pivot->GetComponent<widgets::TweenPosition>()) sway->SetEnabled(false);
    }
    co_await engine::WaitSeconds{0.5f};
    menu::MoveLocalY(mainButtonsPivot.Get(), 0.0f, 0.5f);
    menu::Hide(garageParent.Get());
    menu::Hide(clickedSprite.Get());
    menu::RunAlphaTween(mainButtonsParent.Get(), 0.0f, 1.0f);
    menu::Show(mainTitle.Get());
    menu::Show(rightTopParent.Get());
    if (cameraCenter) cameraCenter->transform().SetPosition(startCamCenterPosition);
    if (cameraAnimPivot) cameraAnimPivot->transform().SetPosition(startCamPivotPosition);
    DisableArrows();
    // The garage is hidden rather than destroyed, so the next OpenGarage finds its cars already
    // built.
    menu::Hide(garageObjectParent.Get());
    // The hub car has its own reference because building the garage cars overwrites
    // carPartsSimple. The old one is destroyed before its replacement is made.
    if (currentDriveCarParent) SceneObject::Destroy(currentDriveCarParent.Get());
    TheManager::CreateCarForMenu(carPosition ? &carPosition->transform() : nullptr, 1);
    currentDriveCarParent = TheManager::carPartsSimple;
    // This local position replaces the world position given to the pivot above, so it decides
    // where the pivot rests under the camera centre.
    if (cameraAnimPivot) cameraAnimPivot->transform().SetLocalPosition(camAnimStartPosition);
    SetActiveAllButtons(true);
    TurnCameraCentre(cameraCenter.Get(), 5.0f, -140.0f);
}

// BackToMenuFromGarage shows the fader and leaves it on, so hiding it is a separate operation
// registered for calls by name.
void MainGarageManager::DisableGarageFader() {
    menu::Hide(garageFader.Get());
}

// Enters look mode by sliding and fading the main buttons out. BackFromLook reverses those moves
// but sets neither currentMenu nor the button state, so a caller that needs these changed must do
// so itself.
void MainGarageManager::LookButton() {
    menu::Show(cameraAroundButton.Get());
    currentMenu = "LookCar";
    SetActiveAllButtons(false);
    menu::MoveLocalY(mainButtonsPivot.Get(), -300.0f, 0.5f);
    menu::RunAlphaTween(mainButtonsParent.Get(), 1.0f, 0.0f);
    menu::Show(lookMenuParent.Get());
    menu::MoveLocal(cameraAnimPivot.Get(), Vec3(0.0f, 0.1f, -4.5f), 1.0f);
}

void MainGarageManager::BackFromLook() {
    menu::Hide(cameraAroundButton.Get());
    menu::Hide(lookMenuParent.Get());
    if (SceneObject* pivot = cameraRotatePivot.Get()) {
        menu::RotateLocal(pivot, engine::kVecZero, 1.0f);
        if (auto* orbit = pivot->GetComponent<CameraRotateAroundObject>()) orbit->reset = true;
    }
    menu::MoveLocalY(mainButtonsPivot.Get(), 0.0f, 0.5f);
    menu::Hide(clickedSprite.Get());
    menu::RunAlphaTween(mainButtonsParent.Get(), 0.0f, 1.0f);
    // The end point is a constant, not the camAnimStartPosition that BackToMenuFromGarage uses, so
    // moving the pivot's rest position in the scene means checking this value too.
    menu::MoveLocal(cameraAnimPivot.Get(), Vec3(1.3f, 0.0f, -4.3f), 1.0f);
}
