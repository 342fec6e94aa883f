// A game killed at any moment while it saves leaves a save that opens and holds either the old or the
// new values of every commit, never a mix and never damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 40;

// The child: commits round after round, every key set to the round's number in each commit, with a
// checkpoint now and then. It runs until it is killed. Once its first commit is done it writes a byte
// to `ready`, so that the kill lands among the commits however slowly the process starts (under an
// emulator starting and opening the save take longer than the whole wait).
[[noreturn]] void WriteUntilKilled(const std::string& path, uint32_t seed, int ready) {
    Prefs::Open(path);
    int round = Prefs::GetInt("Round", 0);
    std::mt19937 random(seed);
    for (bool first = true;; first = false) {
        ++round;
        Prefs::SetInt("Round", round);
        for (int k = 0; k < kKeys; ++k) {
            Prefs::SetString("Key" + std::to_string(k),
                             std::to_string(round) + std::string(random() % 300, 'x'));
        }
        if (random() % 8 == 0) {
            Prefs::Save();
        } else {
            Prefs::Flush();
        }
        const char byte = 1;
        if (first && ::write(ready, &byte, 1) != 1) _exit(1);
    }
}

}  // namespace

TEST(PrefsKill, KilledWhileWritingEverySaveOpensWithOneWholeRound) {
    // A kill is not a power cut: what the kernel was given survives it, so memory-backed files do.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / ("kestrel-kill-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();
    Prefs::Close();

    std::mt19937 random(1234);
    int lastRound = 0;
    int advanced = 0;
    constexpr int kKills = 100;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            WriteUntilKilled(path, static_cast<uint32_t>(kill), ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not commit";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        SCOPED_TRACE("kill " + std::to_string(kill));
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(path));
        ASSERT_EQ(log.Count(LogLevel::Error), 0u) << log.Count(LogLevel::Error);
        const int round = Prefs::GetInt("Round", 0);
        ASSERT_GE(round, lastRound) << "a commit was lost";
        if (round > 0) {
            for (int k = 0; k < kKeys; ++k) {
                const std::string value = Prefs::GetString("Key" + std::to_string(k));
                ASSERT_EQ(value.substr(0, value.find('x')), std::to_string(round)) << "key " << k;
            }
        }
        advanced += round > lastRound;
        lastRound = round;
        Prefs::Close();
        ASSERT_FALSE(fs::exists(path + ".corrupt-1"));
    }
    EXPECT_EQ(advanced, kKills) << "a commit the child saw done survives its kill";
    fs::remove_all(dir);
}
