// Every input of every fuzz target's checked-in corpus (tests/fuzz/corpus/TARGET), crashes found by
// fuzzing included, runs through the target as the fuzzer runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryCheckedInInputRunsClean) {
    fuzz::Prepare();
    const fs::path corpus = fs::path(KESTREL_FUZZ_CORPUS);
    for (const fuzz::Target& target : fuzz::Targets()) {
        const fs::path folder = corpus / target.name;
        // Folders are found by target name. A missing one ends the test, while an empty one fails
        // it and lets the other targets run.
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(folder)) inputs.push_back(entry.path());
        // Directory order is unspecified; sorting makes each run take the inputs in the same
        // order.
        std::sort(inputs.begin(), inputs.end());
        EXPECT_FALSE(inputs.empty()) << target.name;
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            std::ifstream in(input, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string data = bytes.str();
            // A target returns 0 for refused input too. A broken property aborts the whole process
            // instead of failing this line.
            EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
        }
    }
    // The targets share one engine and one store, which are left empty for whatever runs next in
    // this process.
    engine::Engine::Get().Reset();
    engine::Prefs::Close();
}
