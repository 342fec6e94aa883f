#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/Prefs.h"
#include "tests/support/SaveFiles.h"

namespace savefiles {

// A test with a save file of its own in a fresh folder (removed afterwards), and ways to damage it.
class SaveFolderTest : public ::testing::Test {
public:
    void SetUp() override {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("kestrel-save-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        Fresh();
        path_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override {
        engine::Prefs::Close();
        std::filesystem::remove_all(dir_);
    }
    // Empties the folder: no save, no log, nothing set aside.
    void Fresh() {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Overwrites bytes of the save in place.
    void Patch(size_t offset, const std::string& bytes) {
        std::string data = ReadFile(path_);
        ASSERT_LE(offset + bytes.size(), data.size());
        data.replace(offset, bytes.size(), bytes);
        WriteFile(path_, data);
    }
    size_t PageSize() { return std::stoul(Query(path_, "PRAGMA page_size")[0][0]); }

    std::filesystem::path dir_;
    std::string path_;
};

}  // namespace savefiles
