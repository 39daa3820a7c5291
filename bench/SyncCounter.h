/*
 * Wraps SQLite's default VFS so that each file it opens counts its flushes. install() copies the
 * default VFS, replaces only xOpen and registers the copy as the new default. Each open places the
 * default VFS's own file object right behind a small header and gives SQLite a method table in
 * which every entry forwards to that inner file, and sync() adds one to a process-wide counter
 * before forwarding. Nothing in the class lowers the counter, so the flushes of some piece of work
 * are the difference between two readings of syncs().
 */
#pragma once

// Counts SQLite's disk flushes (xSync of every file, which the unix VFS turns into fdatasync or
// fsync): a thin VFS over the default one, registered as the default before any connection opens.
// How often an acknowledged order reaches the disk is then a figure the benchmark can print.

#include <sqlite3.h>

#include <atomic>

namespace bench {

class SyncCounter {
public:
    // Registers the counting VFS as the default (once).
    static void install()
    {
        // A function-local static set by a lambda: the copy and the registration run on the first
        // call only, and later calls do nothing, even if registration failed.
        static const bool done = [] {
            base() = sqlite3_vfs_find(nullptr);
            vfs() = *base();
            vfs().zName = "sync-counter";
            // SQLite allocates szOsFile bytes for every file opened through this VFS; the added
            // room holds the File header and, right after it, the default VFS's file object.
            vfs().szOsFile = static_cast<int>(sizeof(File)) + base()->szOsFile;
            vfs().xOpen = open;
            vfs().pNext = nullptr;
            // The 1 makes this VFS the default, so connections opened afterwards without naming a
            // VFS go through it; connections opened earlier keep the VFS they opened with.
            return sqlite3_vfs_register(&vfs(), 1) == SQLITE_OK;
        }();
        (void)done;
    }
    static long syncs() { return count().load(); }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file *real; // right after this struct, base()->szOsFile bytes
    };
    static sqlite3_vfs *&base()
    {
        static sqlite3_vfs *b = nullptr;
        return b;
    }
    static sqlite3_vfs &vfs()
    {
        static sqlite3_vfs v{};
        return v;
    }
    static std::atomic<long> &count()
    {
        static std::atomic<long> c{0};
        return c;
    }
    // Returns the inner file pointer that open saved; every forwarding method reaches the default
    // VFS's methods through it.
    static sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }
    static const sqlite3_io_methods *m(sqlite3_file *f) { return real(f)->pMethods; }

    static int close(sqlite3_file *f) { return m(f)->xClose(real(f)); }
    static int read(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return m(f)->xRead(real(f), b, n, o); }
    static int write(sqlite3_file *f, const void *b, int n, sqlite3_int64 o) { return m(f)->xWrite(real(f), b, n, o); }
    static int truncate(sqlite3_file *f, sqlite3_int64 s) { return m(f)->xTruncate(real(f), s); }
    static int sync(sqlite3_file *f, int flags)
    {
        // Counted before the call, so a flush that fails is still counted.
        ++count();
        return m(f)->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file *f, sqlite3_int64 *s) { return m(f)->xFileSize(real(f), s); }
    static int lock(sqlite3_file *f, int l) { return m(f)->xLock(real(f), l); }
    static int unlock(sqlite3_file *f, int l) { return m(f)->xUnlock(real(f), l); }
    static int checkReserved(sqlite3_file *f, int *r) { return m(f)->xCheckReservedLock(real(f), r); }
    static int fileControl(sqlite3_file *f, int op, void *a) { return m(f)->xFileControl(real(f), op, a); }
    static int sectorSize(sqlite3_file *f) { return m(f)->xSectorSize(real(f)); }
    static int device(sqlite3_file *f) { return m(f)->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file *f, int i, int s, int e, void volatile **p)
    {
        return m(f)->xShmMap(real(f), i, s, e, p);
    }
    static int shmLock(sqlite3_file *f, int o, int n, int fl) { return m(f)->xShmLock(real(f), o, n, fl); }
    static void shmBarrier(sqlite3_file *f) { m(f)->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file *f, int d) { return m(f)->xShmUnmap(real(f), d); }
    static int fetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return m(f)->xFetch(real(f), o, n, p); }
    static int unfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return m(f)->xUnfetch(real(f), o, p); }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
    {
        // Version 3 of the table includes the shared-memory and memory-map entries, and they
        // forward to the inner file like the rest.
        static const sqlite3_io_methods methods = {3,           close,      read,   write,  truncate,
                                                   sync,        fileSize,   lock,   unlock, checkReserved,
                                                   fileControl, sectorSize, device, shmMap, shmLock,
                                                   shmBarrier,  shmUnmap,   fetch,  unfetch};
        File *file = reinterpret_cast<File *>(f);
        // file + 1 is the first byte after the header, inside the room that install added to
        // szOsFile.
        file->real = reinterpret_cast<sqlite3_file *>(file + 1);
        const int rc = base()->xOpen(base(), name, file->real, flags, outFlags);
        // SQLite calls xClose on any file left with a non-null pMethods, even after a failed open,
        // so the forwarding table is exposed only when the inner file has methods to forward to.
        file->base.pMethods = file->real->pMethods ? &methods : nullptr;
        return rc;
    }
};

} // namespace bench
