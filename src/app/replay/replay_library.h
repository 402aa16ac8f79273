// The folder of kept games beside the save: every game played from the title ends up here as a
// replay file, the newest games and the high-score games kept, the rest removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/replay/replay.h"
#include "app/scenes/game_tape.h"

class ReplayFolder : public ReplayLibrary {
 public:
  static constexpr const char* kFolderName = "replays";
  static constexpr const char* kExtension = ".rep";
  // The newest games kept whatever they scored; older ones stay only for a new high score.
  static constexpr size_t kKeptGames = 20;

  // `digest` gives the loaded stage's digest, asked for once when first needed; the games of
  // `scores` (none: no table) are kept however old.
  ReplayFolder(std::filesystem::path folder, std::function<uint64_t()> digest,
               const ScoreTable* scores = nullptr);

  std::vector<KeptReplay> List() override;
  bool Load(const std::string& path, GameTape* out, std::string* error) override;
  bool Keep(const GameTape& tape, std::string* kept, std::string* error) override;
  uint64_t StageDigest() override;

  const std::filesystem::path& folder() const { return folder_; }
  // The path the last Keep wrote.
  const std::filesystem::path& last_kept() const { return last_kept_; }

  static Replay ToReplay(const GameTape& tape);
  static GameTape ToTape(const Replay& replay);

 private:
  std::vector<std::filesystem::path> Files() const;
  void RemoveUnwanted();

  std::filesystem::path folder_;
  std::function<uint64_t()> digest_;
  const ScoreTable* scores_;
  std::optional<uint64_t> stage_;
  std::filesystem::path last_kept_;
};
