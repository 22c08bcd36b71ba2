/*
 * Registers a shim over SQLite's default VFS: opening a file yields a wrapper whose method table
 * forwards to the real file stored right behind it. Only opening, syncing and writing do more than
 * forward. Syncs and writes take one mutex, may block on a condition variable, may return an I/O
 * error, and otherwise go on to the real file with the mutex released. The method table carries no
 * instance pointer, so these two reach the settings through a static pointer to the live object.
 * Files opened through the shim must therefore be closed before that object is destroyed.
 */
#pragma once
// A SQLite file system for tests that passes everything to the default one and watches the
// disk syncs (and writes) on the way: which thread syncs which file, a sync or write that
// fails, a sync held until the test lets it go. While a `SyncWatch` lives it is SQLite's
// default, so every store opened meanwhile goes through it. One at a time.

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace engine::testing {

class SyncWatch {
 public:
  struct Sync {
    std::thread::id thread;
    std::string file;  // the file's name, without its directory
  };

  SyncWatch() {
    real_ = sqlite3_vfs_find(nullptr);
    // Copying the whole struct keeps the default's functions for deleting, checking paths,
    // randomness, time and so on; only the fields set below differ.
    vfs_ = *real_;
    vfs_.zName = "sync-watch";
    // SQLite allocates szOsFile bytes per file, so this asks for room for the wrapper plus the
    // real file. With a 24-byte File and a real size of 120, each allocation is 144 bytes, and the
    // real file starts at byte 24.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    current_ = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SyncWatch() {
    // Wakes threads still waiting in a sync or write, which would otherwise stay blocked on a
    // condition variable that is about to go away.
    Release();
    sqlite3_vfs_unregister(&vfs_);
    current_ = nullptr;
  }
  SyncWatch(const SyncWatch&) = delete;
  SyncWatch& operator=(const SyncWatch&) = delete;

  /// Every sync so far.
  std::vector<Sync> Syncs() const {
    std::lock_guard<std::mutex> lock(m_);
    return syncs_;
  }
  void ClearSyncs() {
    std::lock_guard<std::mutex> lock(m_);
    syncs_.clear();
  }
  /// Syncs of the file named `name` ("prefs.sqlite", "prefs.sqlite-wal") fail from now on;
  /// "" for none.
  void FailSyncs(std::string name) {
    std::lock_guard<std::mutex> lock(m_);
    failSync_ = std::move(name);
  }
  /// Writes into the file named `name` fail from now on; "" for none.
  void FailWrites(std::string name) {
    std::lock_guard<std::mutex> lock(m_);
    failWrite_ = std::move(name);
  }
  enum class Op { Sync, Write };
  /// Syncs (or writes) of the file named `name` wait until `Release`; `held` runs, on the
  /// waiting thread, when the first of them starts waiting.
  void Hold(std::string name, std::function<void()> held = {}, Op op = Op::Sync) {
    std::lock_guard<std::mutex> lock(m_);
    hold_ = std::move(name);
    holdOp_ = op;
    onHeld_ = std::move(held);
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(m_);
      hold_.clear();
    }
    released_.notify_all();
  }

 private:
  struct File {
    // Must stay the first member: SQLite only knows the sqlite3_file pointer, and the casts back
    // to File rely on both having the same address.
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // valid until the file closes
  };

  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  // The part after the last '/', so "/tmp/a/prefs.sqlite-wal" gives "prefs.sqlite-wal". Files
  // opened without a name give an empty view.
  static std::string_view Name(sqlite3_file* f) {
    const char* path = reinterpret_cast<File*>(f)->name;
    if (!path) return {};
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
  }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<SyncWatch*>(vfs->pAppData);
    auto* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->name = name;
    // Passes the real VFS rather than `vfs`, whose pAppData was overwritten with the watch and no
    // longer holds what the default put there.
    const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
    // SQLite calls methods, xClose included, only on a file whose pMethods is set, so a failed
    // open leaves it null.
    f->base.pMethods = rc == SQLITE_OK && f->real->pMethods ? &kMethods : nullptr;
    return rc;
  }

  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
  }
  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    {
      std::unique_lock<std::mutex> lock(current_->m_);
      current_->WaitWhileHeld(lock, f, Op::Write);
      // The empty check matters because a nameless file also compares equal to "", the value that
      // means no failures.
      if (!current_->failWrite_.empty() && Name(f) == current_->failWrite_) return SQLITE_IOERR_WRITE;
    }
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
  static int SyncFile(sqlite3_file* f, int flags) {
    SyncWatch& self = *current_;
    std::unique_lock<std::mutex> lock(self.m_);
    // Recorded before the wait and the failure check, so held and failed syncs also show up in
    // `Syncs`.
    self.syncs_.push_back({std::this_thread::get_id(), std::string(Name(f))});
    self.WaitWhileHeld(lock, f, Op::Sync);
    // Read after the wait, so a `FailSyncs` call made while a sync is held decides how that sync
    // ends.
    if (!self.failSync_.empty() && Name(f) == self.failSync_) return SQLITE_IOERR_FSYNC;
    // Unlocked before the real sync so that a slow disk doesn't block other threads' writes or the
    // test's own calls.
    lock.unlock();
    return Real(f)->pMethods->xSync(Real(f), flags);
  }
  // Expects `lock` to hold the mutex and returns with it held again; while waiting it is released,
  // which lets `Release` and syncs of other files proceed.
  void WaitWhileHeld(std::unique_lock<std::mutex>& lock, sqlite3_file* f, Op op) {
    if (hold_.empty() || holdOp_ != op || Name(f) != hold_) return;
    // The exchange empties the callback before running it, so later waiters under the same `Hold`
    // don't trigger it again.
    if (auto held = std::exchange(onHeld_, nullptr)) held();
    released_.wait(lock, [&] { return hold_.empty() || Name(f) != hold_; });
  }

  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
  }
  static int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
  }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
  static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
  static int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
    return Real(f)->pMethods->xFetch(Real(f), at, n, p);
  }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); }

  // The entries are positional and must follow the order of sqlite3_io_methods. Version 3 tells
  // SQLite that the shared-memory methods, used for WAL, and the Fetch pair, used for memory
  // mapping, are present.
  static constexpr sqlite3_io_methods kMethods = {3,
                                                  &Close,
                                                  &Read,
                                                  &Write,
                                                  &Truncate,
                                                  &SyncFile,
                                                  &FileSize,
                                                  &Lock,
                                                  &Unlock,
                                                  &CheckReservedLock,
                                                  &FileControl,
                                                  &SectorSize,
                                                  &DeviceCharacteristics,
                                                  &ShmMap,
                                                  &ShmLock,
                                                  &ShmBarrier,
                                                  &ShmUnmap,
                                                  &Fetch,
                                                  &Unfetch};

  static inline SyncWatch* current_ = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  mutable std::mutex m_;
  std::condition_variable released_;
  std::vector<Sync> syncs_;
  std::string failSync_, failWrite_, hold_;
  Op holdOp_ = Op::Sync;
  std::function<void()> onHeld_;
};

}  // namespace engine::testing
