#pragma once
// Persistent integers under string keys, kept in an SQLite file (WAL journal, one
// transaction per write, parameterised statements). A process killed in the middle of a
// write leaves the file readable with every completed write kept.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// The file is there but holds no sound store: not a database, truncated, or failing its
// integrity check.
class BrokenStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KeyValueStore {
 public:
  // Opens (creating if needed) the store file and checks its integrity; throws
  // BrokenStoreError for a broken file, std::runtime_error for any other reason.
  explicit KeyValueStore(const std::filesystem::path& file);
  // What the game opens: a broken file is moved aside to "<file>.broken-<UTC time>" and a
  // fresh store started; when the folder cannot be written the run keeps its settings in
  // memory. `log` gets one line for either.
  static std::unique_ptr<KeyValueStore> OpenOrRecover(
      const std::filesystem::path& file, const std::function<void(const std::string&)>& log);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The store registered with the engine, or null.
  static KeyValueStore* Of(Engine& engine);
  static KeyValueStore& Install(Engine& engine, const std::filesystem::path& dataDir);
  // The user's data folder: $XDG_DATA_HOME/fpsgame or ~/.local/share/fpsgame.
  static std::filesystem::path DefaultDataDir();

  // The stored value, or `defaultValue` when the key is absent.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::optional<int> Find(std::string_view key) const;
  // Stores and commits; a failure throws std::runtime_error and keeps the old value.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const { return Find(key).has_value(); }
  void DeleteKey(std::string_view key);

  const std::filesystem::path& file() const { return file_; }
  // False for the in-memory store of a run whose folder cannot be written.
  bool persistent() const { return file_ != kInMemory; }

  static constexpr const char* kInMemory = ":memory:";

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
};

}  // namespace engine
