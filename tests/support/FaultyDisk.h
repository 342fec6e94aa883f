#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

// The file methods of one kind of file, with the failing ones swapped in.
struct FaultyDiskMethods {
    const sqlite3_io_methods* real = nullptr;
    sqlite3_io_methods methods{};
};

// A disk that fails on request, for every SQLite connection of the process while installed: a full
// disk (writes fail), a file the user may not open, a read-only file, a read-only folder (no new
// files: logs, journals and index files cannot be made). The tests run as any user, root included,
// for whom file modes deny nothing.
struct FaultyDisk {
    enum class Fault { None, Full, Denied, ReadOnly, ReadOnlyFolder };
    static inline Fault fault = Fault::None;

    static void Install() {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "kestrel-faulty-disk";
        vfs.xOpen = &Open;
        sqlite3_vfs_register(&vfs, 1);
    }
    static void Remove() {
        fault = Fault::None;
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }

private:
    using Wrapped = FaultyDiskMethods;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_vfs* real = nullptr;
    static inline Wrapped wrapped[4];
    static inline std::map<const sqlite3_file*, std::string> names;

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        const bool exists = name && std::filesystem::exists(name);
        if (fault == Fault::Denied && mainDb) return SQLITE_CANTOPEN;
        if (fault == Fault::ReadOnlyFolder && !exists && name) return SQLITE_CANTOPEN;
        if (fault == Fault::ReadOnly && mainDb) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = real->xOpen(real, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        if (name) names[file] = name;
        for (Wrapped& w : wrapped) {
            if (w.real && w.real != file->pMethods) continue;
            if (!w.real) {
                w.real = file->pMethods;
                w.methods = *w.real;
                w.methods.xWrite = &Write;
                w.methods.xTruncate = &Truncate;
                w.methods.xClose = &Close;
                if (w.methods.iVersion >= 2 && w.methods.xShmMap) w.methods.xShmMap = &ShmMap;
            }
            file->pMethods = &w.methods;
            return rc;
        }
        ADD_FAILURE() << "more kinds of file methods than expected";
        return rc;
    }
    static const sqlite3_io_methods* RealOf(const sqlite3_file* file) {
        for (const Wrapped& w : wrapped) {
            if (file->pMethods == &w.methods) return w.real;
        }
        return nullptr;
    }
    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        return fault == Fault::Full ? SQLITE_FULL : RealOf(file)->xWrite(file, data, amount, offset);
    }
    static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
        return fault == Fault::Full ? SQLITE_FULL : RealOf(file)->xTruncate(file, size);
    }
    static int Close(sqlite3_file* file) {
        const sqlite3_io_methods* methods = RealOf(file);
        names.erase(file);
        return methods->xClose(file);
    }
    static int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
        const auto it = names.find(file);
        if (fault == Fault::ReadOnlyFolder && it != names.end() &&
            !std::filesystem::exists(it->second + "-shm")) {
            return SQLITE_IOERR_SHMOPEN;
        }
        return RealOf(file)->xShmMap(file, page, size, extend, out);
    }
};
