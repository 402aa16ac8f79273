// Every sound of the game by ID: effects loaded at start-up and played by name, numbered play
// handles for effects that overlap or are controlled one by one, and the background music.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

class SoundManager {
 public:
  static constexpr const char* kEffectList = "sound_list.csv";
  static constexpr const char* kMusicList = "music_list.csv";
  static constexpr int kPlayHandleLimit = 10;

  static SoundManager& GetInstance();
  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // 0: every music is loaded at start-up; anything else: a music is loaded when it plays and
  // released when another is asked for or it stops. Set before Init.
  void SetMusicLoadMode(int mode) { music_load_mode_ = mode == 0 ? 0 : 1; }
  int music_load_mode() const { return music_load_mode_; }

  // Loads "sound_list.csv" and "music_list.csv"; 0, -1 (effects), -2 (music).
  int Init();
  // Stops and frees every sound, play handle and music and forgets the lists, as when made.
  void Reset();

  int PlaySound(const std::string& id);

  int CreateSoundPlayHandle(const std::string& id);
  int PlaySoundByHandle(int play_id, bool loop, int frequency);
  int StopSoundByHandle(int play_id);
  bool CheckSoundByHandle(int play_id);
  int DeleteSoundPlayHandle(int play_id);
  void DeleteAllSoundPlayHandles();

  int GetMusicHandle(const std::string& id);
  int PlayMusic(const std::string& id, bool loop);
  void StopMusic();
  bool IsCurrentMusic(const std::string& id) const { return id == current_music_id_; }
  bool IsMusicSet() const { return current_music_handle_ >= 0; }

  // For tests.
  int EffectHandle(const std::string& id) const;
  int PlayHandleCount() const { return static_cast<int>(play_handles_.size()); }

 private:
  // Until the settings say otherwise, music is loaded when it plays.
  static constexpr int kDefaultMusicLoadMode = 1;
  enum class ListKind { kEffects, kMusic };
  struct MusicEntry {
    int handle = -1;
    std::string file;
    int volume = 255;
  };

  int LoadList(ListKind kind, const char* list_name);
  void RegisterRow(ListKind kind, const std::string& id, const std::string& file,
                   const std::string& volume_text);

  std::unordered_map<std::string, int> effects_;
  std::map<int, int> play_handles_;  // play ID -> kit handle; IDs only grow, so oldest first
  int next_play_id_ = 0;
  std::unordered_map<std::string, MusicEntry> music_;
  int current_music_handle_ = -1;
  std::string current_music_id_ = "NULL";
  int music_load_mode_ = kDefaultMusicLoadMode;
};
