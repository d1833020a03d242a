/*
 * Keeps integers by string key in one SQLite table, through three statements prepared once and
 * reused for each call. The constructor opens the file, checks it and only then creates the table
 * and prepares the statements. Errors from SQLite pass through Impl::Fail, which separates a
 * damaged file from other failures. OpenOrRecover builds on that difference: damage leads to a
 * fresh file, anything else to a store in memory. Each use of a statement follows the order reset,
 * bind, step, reset.
 */
#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "platform/core/engine.h"

namespace engine {

namespace {
// The v2 close puts off the real closing while statements are still open, instead of refusing it.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
}  // namespace

struct KeyValueStore::Impl {
  // Declared before the statements, so that it is destroyed after them.
  Db db;
  Statement select, upsert, remove;

  // Must be called before another SQLite call on this connection replaces the error. The mask
  // reduces an extended code to its primary one: 779, a corrupt index, becomes 11, SQLITE_CORRUPT.
  [[noreturn]] void Fail(const std::string& what) const {
    const int code = sqlite3_errcode(db.get()) & 0xff;
    const std::string message = "store: " + what + ": " + sqlite3_errmsg(db.get());
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) throw BrokenStoreError(message);
    throw std::runtime_error(message);
  }
  void Exec(const char* sql) const {
    if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }
  // Reads every page: a damaged table or index page is found now, before writes go on
  // into a malformed file.
  void CheckIntegrity(const std::string& file) const {
    // The argument 1 stops the check at the first problem, which is enough to reject the file. A
    // sound file gives the single row "ok".
    Statement check = Prepare("PRAGMA integrity_check(1)");
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) Fail("integrity check of " + file);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string verdict = text ? text : "";
    if (verdict != "ok")
      throw BrokenStoreError("store: " + file + " fails its integrity check: " + verdict);
  }
  Statement Prepare(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr) != SQLITE_OK) Fail(sql);
    return Statement(s);
  }
  // The length is passed because a string_view need not end in a zero byte. SQLITE_TRANSIENT makes
  // SQLite copy the key, since a binding outlives this call. The statement must have been reset
  // first, or the bind is refused.
  void BindKey(sqlite3_stmt* s, std::string_view key) const {
    if (sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
      Fail("bind");
  }
};

KeyValueStore::KeyValueStore(const std::filesystem::path& file)
    : impl_(std::make_unique<Impl>()), file_(file) {
  // A failure to create the folder is not reported here; opening the file then fails and gives the
  // reason.
  std::error_code ec;
  if (file != kInMemory && file.has_parent_path())
    std::filesystem::create_directories(file.parent_path(), ec);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.string().c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a connection even when opening fails. Storing it first lets Fail
  // read its message and ensures that it is closed.
  impl_->db.reset(raw);
  if (rc != SQLITE_OK) impl_->Fail("cannot open " + file.string());
  // Waits up to 2 seconds for a lock held by another connection before giving up.
  sqlite3_busy_timeout(raw, 2000);
  // Opening does not read the file's content, so a file that is not a database is first noticed
  // here.
  impl_->Exec("PRAGMA journal_mode=WAL");
  impl_->CheckIntegrity(file.string());
  // FULL: a committed write is on disk before SetInt returns.
  impl_->Exec("PRAGMA synchronous=FULL");
  impl_->Exec(
      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
  // Preparing needs the table to exist, so these come after the CREATE.
  impl_->select = impl_->Prepare("SELECT value FROM kv WHERE key = ?1");
  impl_->upsert = impl_->Prepare(
      "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
      "excluded.value");
  impl_->remove = impl_->Prepare("DELETE FROM kv WHERE key = ?1");
}

KeyValueStore::~KeyValueStore() = default;

namespace {
// Builds a free name from the UTC time. A second file set aside within the same second gets "-2",
// the next "-3".
std::filesystem::path AsideName(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::filesystem::path aside = file.string() + ".broken-" + stamp;
  for (int n = 2; std::filesystem::exists(aside); ++n)
    aside = file.string() + ".broken-" + stamp + "-" + std::to_string(n);
  return aside;
}
}  // namespace

// Tries the file, then a fresh file in its place, then memory. An exception from the in-memory
// store is not caught and reaches the caller.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenOrRecover(
    const std::filesystem::path& file, const std::function<void(const std::string&)>& log) {
  std::string unwritable;
  try {
    return std::make_unique<KeyValueStore>(file);
  } catch (const BrokenStoreError& broken) {
    // The journal files belong to the broken file and go with it.
    const std::filesystem::path aside = AsideName(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (!ec) {
      // A journal left behind would sit beside the fresh file under the name SQLite looks for.
      for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(file.string() + suffix, ignored))
          std::filesystem::rename(file.string() + suffix, aside.string() + suffix, ignored);
      }
      log("store: " + file.string() + " could not be used (" + broken.what() +
          "); moved aside to " + aside.string() + ", starting with a fresh store");
      // The inner try is needed because the handlers below do not catch what is thrown inside this
      // one.
      try {
        return std::make_unique<KeyValueStore>(file);
      } catch (const std::exception& e) {
        unwritable = e.what();
      }
    } else {
      unwritable = std::string(broken.what()) + "; it cannot be moved aside: " + ec.message();
    }
  } catch (const std::exception& e) {
    unwritable = e.what();
  }
  log("store: cannot write " + file.string() + " (" + unwritable +
      "); settings of this run will not be kept");
  return std::make_unique<KeyValueStore>(kInMemory);
}

KeyValueStore* KeyValueStore::Of(Engine& engine) {
  return engine.Service<KeyValueStore>();
}

KeyValueStore& KeyValueStore::Install(Engine& engine, const std::filesystem::path& dataDir) {
  return engine.AddService(OpenOrRecover(
      dataDir / "store.sqlite", [&engine](const std::string& line) { engine.log().Write(line); }));
}

std::filesystem::path KeyValueStore::DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither variable usable, the working
  // directory serves as the base.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "fpsgame";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "fpsgame";
  return std::filesystem::current_path() / "fpsgame-data";
}

std::optional<int> KeyValueStore::Find(std::string_view key) const {
  sqlite3_stmt* s = impl_->select.get();
  // An earlier read that threw left the statement without its final reset, so it is reset before
  // binding.
  sqlite3_reset(s);
  impl_->BindKey(s, key);
  const int rc = sqlite3_step(s);
  std::optional<int> result;
  if (rc == SQLITE_ROW)
    result = sqlite3_column_int(s, 0);
  else if (rc != SQLITE_DONE)
    impl_->Fail("read");
  // Ends the read; a statement left on its row would keep a read transaction open. The value has
  // been copied out by then.
  sqlite3_reset(s);
  return result;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  return Find(key).value_or(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  // A single statement outside BEGIN is its own transaction.
  sqlite3_stmt* s = impl_->upsert.get();
  sqlite3_reset(s);
  impl_->BindKey(s, key);
  sqlite3_bind_int(s, 2, value);
  const int rc = sqlite3_step(s);
  // The reset comes before the check so that the statement is released on failure too. It reports
  // the failed step's error again, so Fail still finds it.
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) impl_->Fail("write");
}

void KeyValueStore::DeleteKey(std::string_view key) {
  sqlite3_stmt* s = impl_->remove.get();
  sqlite3_reset(s);
  impl_->BindKey(s, key);
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  // Deleting an absent key also ends in SQLITE_DONE, so it is not an error.
  if (rc != SQLITE_DONE) impl_->Fail("delete");
}

}  // namespace engine
