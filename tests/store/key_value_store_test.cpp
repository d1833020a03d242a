// The persistent store: defaults, persistence across reopening, odd keys, and a writer
// killed in the middle of its writes.

#include "platform/store/key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <vector>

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

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A store of several pages, closed (its journal folded in), and the first page of the index
// of its keys.
int FillStore(const std::filesystem::path& file) {
  {
    KeyValueStore store(file);
    for (int i = 0; i < 400; ++i) store.SetInt("setting-number-" + std::to_string(1000 + i), i);
  }
  sqlite3* db = nullptr;
  sqlite3_open(file.string().c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &s,
                     nullptr);
  const int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return page;
}

struct BrokenFile {
  const char* label;
  void (*breakIt)(const std::filesystem::path& file);
};

TEST(KeyValueStoreTest, WritersKilledAtRandomMomentsLeaveASoundConsistentStore) {
  // Each round a child goes on counting from where the store stands, and is killed at a
  // random moment: while opening, between writes or inside one. Afterwards the file passes
  // its integrity check and holds every acknowledged write and at most the one in flight.
  testing_support::TempDir dir;
  const auto file = dir.path() / "store.sqlite";
  std::mt19937 random(12);
  int counted = 0;         // the count in the store after the last round
  int confirmedThird = 0;  // the last multiple of 3 a child acknowledged
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      KeyValueStore store(file);
      for (int k = store.GetInt("counter") + 1;; ++k) {
        store.SetInt("counter", k);
        if (k % 3 == 0) store.SetInt("third", k);
        // Reported only after its writes returned: the parent knows k is committed.
        if (write(pipeFds[1], &k, sizeof k) != sizeof k) _exit(1);
      }
    }
    close(pipeFds[1]);
    usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int acknowledged = counted;  // a child killed before its first write still kept the count
    for (int k; read(pipeFds[0], &k, sizeof k) == sizeof k;) {
      acknowledged = k;
      if (k % 3 == 0) confirmedThird = k;
    }
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

    KeyValueStore store(file);  // throws BrokenStoreError on a failed integrity check
    const int counter = store.GetInt("counter");
    EXPECT_GE(counter, acknowledged);
    EXPECT_LE(counter, acknowledged + 1);
    // "third" follows every third count: a multiple of 3, kept once acknowledged, and never
    // ahead of the count.
    const int third = store.GetInt("third");
    EXPECT_EQ(third % 3, 0);
    EXPECT_GE(third, confirmedThird);
    EXPECT_LE(third, counter);
    counted = counter;
  }
}

TEST(KeyValueStoreRecovery, ABrokenFileIsMovedAsideAndTheGameStartsWithAFreshStore) {
  const BrokenFile cases[] = {
      {"not a database",
       [](const std::filesystem::path& f) { WriteBytes(f, "these are not the settings\n"); }},
      {"truncated",
       [](const std::filesystem::path& f) {
         FillStore(f);
         const std::string bytes = ReadBytes(f);
         WriteBytes(f, bytes.substr(0, bytes.size() / 2));
       }},
      {"a corrupted index page",
       [](const std::filesystem::path& f) {
         // Keys renamed inside the index only: every read still answers, from the wrong rows.
         const int page = FillStore(f);
         ASSERT_GT(page, 1);
         std::string bytes = ReadBytes(f);
         const size_t pageSize =
             (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
         const size_t begin = pageSize * static_cast<size_t>(page - 1);
         const std::string key = "setting-number-1";
         size_t at = bytes.find(key, begin);
         ASSERT_LT(at, begin + pageSize);
         for (; at < begin + pageSize; at = bytes.find(key, at + 1)) bytes[at] = 'S';
         WriteBytes(f, bytes);
       }},
  };
  for (const BrokenFile& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::TempDir dir;
    const auto file = dir.path() / "store.sqlite";
    c.breakIt(file);
    const std::string brokenBytes = ReadBytes(file);
    std::vector<std::string> log;
    auto store =
        KeyValueStore::OpenOrRecover(file, [&](const std::string& line) { log.push_back(line); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], ::testing::HasSubstr("moved aside to " + file.string() + ".broken-"));
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(store->HasKey("setting-number-1000"));
    store->SetInt("fresh", 1);
    store.reset();
    // The broken file is kept, byte for byte, for whoever wants to look at it.
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (std::regex_match(e.path().filename().string(),
                           std::regex(R"(store\.sqlite\.broken-\d{8}-\d{6})")))
        aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), brokenBytes);
    EXPECT_EQ(KeyValueStore(file).GetInt("fresh"), 1);
  }
}

TEST(KeyValueStoreRecovery, AFolderThatCannotBeWrittenRunsWithSettingsInMemory) {
  testing_support::TempDir dir;
  dir.Write("blocker", "a file where the folder should be");
  std::vector<std::string> log;
  auto store = KeyValueStore::OpenOrRecover(dir.path() / "blocker" / "store.sqlite",
                                            [&](const std::string& line) { log.push_back(line); });
  ASSERT_EQ(log.size(), 1u);
  EXPECT_THAT(log[0], ::testing::HasSubstr("settings of this run will not be kept"));
  EXPECT_FALSE(store->persistent());
  store->SetInt("BGM_TYPE", 0);
  EXPECT_EQ(store->GetInt("BGM_TYPE", 1), 0);
}

TEST(KeyValueStoreRecovery, AReadOnlyFolderKeepsItsGoodStoreUntouched) {
  testing_support::TempDir dir;
  const auto folder = dir.path() / "data";
  const auto file = folder / "store.sqlite";
  KeyValueStore(file).SetInt("coins", 70);
  const std::string before = ReadBytes(file);
  chmod(folder.c_str(), 0555);
  // Permissions do not stop root: the store is opened by a child that gave root up.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    std::vector<std::string> log;
    auto store =
        KeyValueStore::OpenOrRecover(file, [&](const std::string& line) { log.push_back(line); });
    const bool inMemory = !store->persistent() && log.size() == 1 &&
                          log[0].find("settings of this run will not be kept") != std::string::npos;
    _exit(inMemory ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the store should run in memory with one log line";
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(KeyValueStore(file).GetInt("coins"), 70);
}

}  // namespace
