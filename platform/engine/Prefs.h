#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class PrefKind { Int, Float, String };

struct PrefEntry {
    std::string key;
    PrefKind kind;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// The key-value preference store: one SQLite file in WAL mode with the table
// prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value). Reads come from memory; changes are
// committed in one transaction by Flush, which the engine calls at the end of every frame, on Save and
// on quit. Getters return the default when the key is absent or holds another kind.
class Prefs {
public:
    // Opens (or creates) the store at path. A damaged file (SQLite finds it corrupt or not a database,
    // it fails the integrity check, or its table is not ours) is moved aside (its name gets a
    // ".corrupt-N" suffix), an error names where it went, every row that can still be read of it
    // (through its key index, then by walking its table) is taken into a new file, and Notice() tells
    // the player what was recovered and lost. A file that
    // cannot be used now (a full disk, no permission, read-only, locked by another process) is left as
    // it is: what could be read of it is kept, the store goes on in memory, Problem() says why, and
    // Flush tries the file again every few seconds (Save at once), writing what changed meanwhile. A
    // write-ahead log beside the file that belongs to another database is set aside
    // (".foreign-N-wal"), not played into the save. An empty path gives a store in memory only.
    // Returns false when the store is in memory (for now or for good).
    static bool Open(const std::string& path);
    // Reads the file at path without changing anything of it; false, with problem saying why, when it
    // is damaged or cannot be read. A log that does not belong to it is left out (and problem says so).
    static bool Inspect(const std::string& path, std::vector<PrefEntry>& entries, std::string& problem);
    // Why changes cannot be saved now, in words for the player; empty while saving works.
    static const std::string& Problem();
    // What became of a damaged or newer save (what was recovered and lost, where the old file is
    // kept), in one line for the player; empty when there is nothing to tell or it has been told for
    // half a minute.
    static const std::string& Notice();
    // Commits what is pending and closes the file; the store is then empty and in memory only.
    static void Close();
    // The file in use; empty while the store is in memory only.
    static const std::string& Path();
    // $XDG_DATA_HOME/kestrel/prefs.db, or ~/.local/share/kestrel/prefs.db, with its folder created.
    // Empty (a store in memory) when no home folder is known.
    static std::string DefaultPath();

    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    // The kind stored under key; false when absent.
    static bool KindOf(const std::string& key, PrefKind& kind);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Commits now.
    static void Save();
    // Commits what changed since the last commit; cheap when nothing did. A commit that finds the file
    // damaged (it reads the whole file on disk now and then, and at every Save) moves it aside and
    // writes every value to a new file (the store holds them all); one that fails otherwise keeps
    // every change for the next attempt.
    static void Flush();
    // Every entry, keys in byte order.
    static std::vector<PrefEntry> All();
    static const char* KindName(PrefKind kind);
};

}  // namespace engine
