#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

// What the game's cars and pictures may cost: a car with the heaviest part of every kind on stays
// under a triangle budget, and no picture is bigger than a phone's texture budget.
constexpr size_t kCarTriangles = 6000;
constexpr uint32_t kTextureSide = 512;

class CarLookBudget : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AssetStore::SetRoot(KESTREL_ASSETS);
    }

    // Triangles drawn by the prefab at path (every mesh filter in it, active or not).
    static size_t Triangles(const std::string& path) {
        const auto prefab = engine::AssetStore::LoadPrefab(path);
        if (!prefab) return 0;
        engine::SceneObject* o = engine::Instantiate(*prefab);
        size_t n = 0;
        for (engine::MeshFilter* f : o->GetComponentsInChildren<engine::MeshFilter>(true))
            if (const auto mesh = f->GetSharedMesh()) n += mesh->TriangleCount();
        engine::SceneObject::DestroyImmediate(o);
        return n;
    }

    // The prefabs (not the materials or meshes) in folder and its sub-folders, as asset paths.
    static std::vector<std::string> PrefabsIn(const std::string& folder) {
        std::vector<std::string> out;
        const std::filesystem::path root = std::filesystem::path(KESTREL_ASSETS) / folder;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            std::string head(64, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            if (head.find("\"kind\"") != std::string::npos) continue;  // a material, mesh or other asset
            out.push_back(std::filesystem::relative(e.path(), KESTREL_ASSETS).replace_extension().generic_string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The heaviest prefab in folder (and its sub-folders).
    static size_t Heaviest(const std::string& folder) {
        size_t most = 0;
        const std::filesystem::path root = std::filesystem::path(KESTREL_ASSETS) / folder;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (e.path().extension() != ".json") continue;
            std::string p = std::filesystem::relative(e.path(), KESTREL_ASSETS).replace_extension().generic_string();
            most = std::max(most, Triangles(p));
        }
        return most;
    }
};

}  // namespace

TEST_F(CarLookBudget, EveryCarWithItsHeaviestPartsStaysInTheTriangleBudget) {
    const size_t rims = Heaviest("Wheels/Rims"), tyres = Heaviest("Wheels/Tires");
    const size_t scoops = Heaviest("CarParts/RoofScoops");
    EXPECT_GT(rims, 0u);
    EXPECT_GT(tyres, 0u);
    // Every model of the map: its prefab with the heaviest part of every kind and four of the heaviest
    // rim and tyre.
    int models = 0;
    for (const std::string& prefab : PrefabsIn("CarPrefabs")) {
        const std::string id = std::filesystem::path(prefab).filename().string().substr(0, 3);
        const std::string parts = "CarParts/" + id + "/";
        size_t total = Triangles(prefab) + 4 * (rims + tyres) + scoops;
        for (const char* kind : {"BackBumpers", "FrontBumpers", "Hoods", "SidePanels", "WideBodies", "Spoilers"})
            total += Heaviest(parts + kind);
        total += Triangles(parts + "Misc/Misc") + Triangles(parts + "Windows/WindowsParent") +
                 Triangles("CarLeds/" + id);
        EXPECT_LE(total, kCarTriangles) << prefab;
        EXPECT_GT(total, 1000u) << prefab << " is hardly shaped";
        ++models;
    }
    EXPECT_GE(models, 12);
    // Every car of the racing framework (a prefab with the cars' input hub): the race cars, the player's
    // race car and the cop car.
    int racers = 0;
    for (const std::string& prefab : PrefabsIn("Racing")) {
        std::ifstream in(std::filesystem::path(KESTREL_ASSETS) / (prefab + ".json"));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("\"ZUVOCarControllInput\"") == std::string::npos) continue;
        EXPECT_LE(Triangles(prefab), kCarTriangles) << prefab;
        EXPECT_GT(Triangles(prefab), 300u) << prefab << " is hardly shaped";
        ++racers;
    }
    EXPECT_GE(racers, 7);
}

TEST_F(CarLookBudget, NoPictureIsLargerThanTheTextureBudget) {
    int pictures = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(KESTREL_ASSETS)) {
        if (e.path().extension() != ".png") continue;
        std::ifstream in(e.path(), std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        ASSERT_EQ(in.gcount(), 24) << e.path();
        auto be32 = [&](int at) {
            return static_cast<uint32_t>(header[at]) << 24 | static_cast<uint32_t>(header[at + 1]) << 16 |
                   static_cast<uint32_t>(header[at + 2]) << 8 | header[at + 3];
        };
        EXPECT_LE(be32(16), kTextureSide) << e.path();
        EXPECT_LE(be32(20), kTextureSide) << e.path();
        ++pictures;
    }
    EXPECT_GT(pictures, 20);
}
