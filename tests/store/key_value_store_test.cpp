// The persistent store: defaults, persistence across reopening, odd keys, and a writer
// killed in the middle of its writes.

#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

using engine::KeyValueStore;

TEST(KeyValueStoreTest, AbsentKeysAnswerTheDefaultAndValuesSurviveReopening) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "nested" / "store.sqlite";
  {
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("BGM_TYPE", 1), 1);
    EXPECT_FALSE(store.HasKey("BGM_TYPE"));
    store.SetInt("BGM_TYPE", 0);
    store.SetInt("BGM_VOLUME_TYPE", 7);
    store.SetInt("BGM_VOLUME_TYPE", 8);
    // Keys are data, never SQL.
    store.SetInt("x'); DROP TABLE kv; --", 3);
    store.SetInt("点击次数", -2);
  }
  KeyValueStore again(file);
  EXPECT_EQ(again.GetInt("BGM_TYPE", 1), 0);
  EXPECT_EQ(again.GetInt("BGM_VOLUME_TYPE", 6), 8);
  EXPECT_EQ(again.GetInt("x'); DROP TABLE kv; --"), 3);
  EXPECT_EQ(again.GetInt("点击次数"), -2);
  again.DeleteKey("BGM_TYPE");
  EXPECT_EQ(again.GetInt("BGM_TYPE", 1), 1);
}

TEST(KeyValueStoreTest, AnUnopenableFileIsAClearError) {
  testing_support::TempDir dir;
  dir.Write("blocker", "not a folder");
  EXPECT_THROW(KeyValueStore(dir.path() / "blocker" / "store.sqlite"), std::runtime_error);
}

TEST(KeyValueStoreTest, AWriterKilledMidWriteLosesNoCompletedWrite) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "store.sqlite";
  {
    KeyValueStore store(file);
    store.SetInt("kept", 42);
  }
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    KeyValueStore store(file);
    for (int k = 1;; ++k) {
      store.SetInt("counter", k);
      // Reported only after the write returned: the parent knows k is committed.
      if (write(pipeFds[1], &k, sizeof k) != sizeof k) _exit(1);
    }
  }
  close(pipeFds[1]);
  int acknowledged = 0;
  for (int k; acknowledged < 150 && read(pipeFds[0], &k, sizeof k) == sizeof k;) acknowledged = k;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  for (int k; read(pipeFds[0], &k, sizeof k) == sizeof k;) acknowledged = k;
  close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  KeyValueStore store(file);
  EXPECT_GE(store.GetInt("counter"), acknowledged);
  EXPECT_LE(store.GetInt("counter"), acknowledged + 1);
  EXPECT_EQ(store.GetInt("kept"), 42);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);
}

}  // namespace
