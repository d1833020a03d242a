#pragma once
// Persistent integers under string keys, kept in an SQLite file (WAL journal, one
// transaction per write, parameterised statements). A process killed in the middle of a
// write leaves the file readable with every completed write kept.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class KeyValueStore {
 public:
  // Opens (creating if needed) the store file; throws std::runtime_error with the reason.
  explicit KeyValueStore(const std::filesystem::path& file);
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
};

}  // namespace engine
