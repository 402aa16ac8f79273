/*
 * Loads two CSV lists into two tables keyed by ID and plays from them through integer kit handles,
 * where a negative value means nothing is loaded. Init reads both lists through LoadList, which
 * hands each row to RegisterRow. Effects are played straight from their table or through numbered
 * copies made by CreateSoundPlayHandle. Music goes through PlayMusic and GetMusicHandle, which
 * load a piece on demand when the load mode is not 0. The kit's storage setting is shared state:
 * code that switches it to streamed puts it back to decoded before returning.
 */
#include "resources/sound_manager.h"

#include <boost/lexical_cast.hpp>

#include "base/log.h"
#include "kit/sound.h"
#include "resources/csv_data.h"
#include "resources/csv_list.h"
#include "resources/file_load_funcs.h"

namespace {

// Marks that no music is current. It matches the initial value of current_music_id_, so
// IsCurrentMusic("NULL") is true at the start and again after StopMusic.
constexpr const char* kNoMusic = "NULL";
constexpr size_t kListColumns = 3;
// A row whose volume is not a number still plays, at full volume, so the mistake is heard.
constexpr int kFallbackVolume = 255;

// The piece stays listed and is tried again when played, but the author hears of it now.
void LogMusicNotLoaded(int reason, const std::string& id, const std::string& file) {
  Log("指定された音楽ファイルが読み込めませんでした。(reason:%d ID:%s pass:%s)\n", reason,
      id.c_str(), file.c_str());
}

// Music loaded only when played is still read once at start-up (as music, which the list's
// storage already is), so that a file that does not decode is reported now rather than heard
// as silence in the middle of a stage.
void ProbeMusic(const std::string& id, const std::string& file) {
  const int handle = FileLoadFuncs::LoadSound(file);
  // The handle is freed at once because only the result of the load matters here; the list entry
  // keeps -1 until the piece is played.
  if (handle >= 0) {
    kit::sound::Free(handle);
    return;
  }
  LogMusicNotLoaded(handle, id, file);
}

}  // namespace

SoundManager& SoundManager::GetInstance() {
  static SoundManager instance;
  return instance;
}

SoundManager::SoundManager() { Log("SoundManagerのインスタンスが作成されました。\n"); }

SoundManager::~SoundManager() { Log("SoundManagerのインスタンスが破棄されました。\n"); }

// The music list is read even when the effect list failed, so one run reports the problems of
// both. Only one code can be returned and music takes precedence: if both fail the result is -2,
// not -1.
int SoundManager::Init() {
  const int effects = LoadList(ListKind::kEffects, SoundManager::kEffectList);
  const int music = LoadList(ListKind::kMusic, SoundManager::kMusicList);
  if (effects != 0) {
    Log("SoundManagerの初期化に失敗しました。サウンドの読み込みに失敗しました。\n");
  }
  if (music != 0) Log("SoundManagerの初期化に失敗しました。音楽の読み込みに失敗しました。\n");
  if (music != 0) return -2;
  if (effects != 0) return -1;
  Log("SoundManagerが初期化されました。\n");
  return 0;
}

void SoundManager::Reset() {
  // This comes first because StopMusic needs the load mode and the music table as they were. For a
  // piece loaded on play it frees the handle and sets the entry to -1, so the loop over music_
  // does not free that same handle again.
  StopMusic();
  DeleteAllSoundPlayHandles();
  for (const auto& [id, handle] : effects_) kit::sound::Free(handle);
  for (const auto& [id, entry] : music_) kit::sound::Free(entry.handle);
  effects_.clear();
  music_.clear();
  next_play_id_ = 0;
  music_load_mode_ = kDefaultMusicLoadMode;
}

int SoundManager::LoadList(ListKind kind, const char* list_name) {
  // Set before any row is registered, since the loads in RegisterRow and ProbeMusic pass no
  // storage of their own. Both ways out of this method restore kDecoded.
  kit::sound::SetStorage(kind == ListKind::kEffects ? kit::sound::kDecoded : kit::sound::kStreamed);
  CSVData rows;
  const int reason = FileLoadFuncs::LoadCSV(&rows, list_name);
  if (reason < 0) {
    kit::sound::SetStorage(kit::sound::kDecoded);
    Log("リストを読み込めませんでした。(reason:%d,name:%s)\n", reason, list_name);
    return -1;
  }
  const CSVList::Shape shape{list_name, kListColumns, 0, [](const CSVList::Row& row) {
                               Log("リストの項目数が不正です。(%d/3)\n",
                                   static_cast<int>(row.size()));
                             }};
  CSVList::ForEachRow(rows, shape, [this, kind](const CSVList::Row& row) {
    RegisterRow(kind, row[0], row[1], row[2]);
    return true;
  });
  kit::sound::SetStorage(kit::sound::kDecoded);
  return 0;
}

// Turns one list row into a table entry. An effect that does not load is left out, so playing its
// ID returns -1. A music entry is added even without a handle, because GetMusicHandle can load it
// later from the file name and volume kept with it.
void SoundManager::RegisterRow(ListKind kind, const std::string& id, const std::string& file,
                               const std::string& volume_text) {
  const bool load_now = kind == ListKind::kEffects || music_load_mode_ == 0;
  int handle = -1;
  if (!load_now) ProbeMusic(id, file);
  if (load_now) {
    handle = FileLoadFuncs::LoadSound(file);
    if (handle < 0 && kind == ListKind::kEffects) {
      Log("指定されたサウンドファイルが読み込めませんでした。(reason:%d ID:%s pass:%s)\n", handle,
          id.c_str(), file.c_str());
      return;
    }
    if (handle < 0) LogMusicNotLoaded(handle, id, file);
  }
  int volume = kFallbackVolume;
  try {
    // The cast accepts only a text that is a whole integer: "80" gives 80, while "80%", "12.5" or
    // an empty field throws and leaves the fallback in place.
    volume = boost::lexical_cast<int>(volume_text);
  } catch (const boost::bad_lexical_cast&) {
    Log("ボリュームが不正です。(V:%s ID:%s pass:%s)\n", volume_text.c_str(), id.c_str(),
        file.c_str());
  }
  // Music that is loaded on play has no handle yet, so its volume waits in the entry until
  // GetMusicHandle applies it.
  if (load_now) kit::sound::SetVolume255(handle, volume);
  if (kind == ListKind::kEffects) {
    effects_.emplace(id, handle);
  } else {
    music_.emplace(id, MusicEntry{handle, file, volume});
  }
}

int SoundManager::PlaySound(const std::string& id) {
  auto found = effects_.find(id);
  if (found == effects_.end()) return -1;
  kit::sound::Play(found->second, false);
  return 0;
}

// Gives the caller a private copy of an effect, to be started, stopped and re-pitched apart from
// the listed one. Returns -1 for an unknown ID and -2 when the copy fails; since the copy is made
// before any eviction, a failure leaves the existing play handles alone.
int SoundManager::CreateSoundPlayHandle(const std::string& id) {
  auto found = effects_.find(id);
  if (found == effects_.end()) return -1;
  const int copy = kit::sound::Clone(found->second);
  if (copy < 0) return -2;
  kit::sound::SetVolumeRaw(copy, kit::sound::VolumeRaw(found->second));
  // The map is ordered by play ID, so its first element is the oldest. With IDs 0 to 9 in use, the
  // next request stops and frees 0 and returns 10; later calls with 0 then return -1.
  if (static_cast<int>(play_handles_.size()) >= kPlayHandleLimit) {
    DeleteSoundPlayHandle(play_handles_.begin()->first);
  }
  const int play_id = next_play_id_++;
  play_handles_.emplace(play_id, copy);
  return play_id;
}

int SoundManager::PlaySoundByHandle(int play_id, bool loop, int frequency) {
  auto found = play_handles_.find(play_id);
  if (found == play_handles_.end()) return -1;
  kit::sound::SetRate(found->second, frequency);
  kit::sound::Play(found->second, loop);
  return 0;
}

int SoundManager::StopSoundByHandle(int play_id) {
  auto found = play_handles_.find(play_id);
  if (found == play_handles_.end()) return -1;
  kit::sound::Stop(found->second);
  return 0;
}

bool SoundManager::CheckSoundByHandle(int play_id) {
  auto found = play_handles_.find(play_id);
  // Only a result of exactly 1 counts as playing, so an unknown play ID and any other kit result
  // both read as false.
  return found != play_handles_.end() && kit::sound::IsPlaying(found->second) == 1;
}

int SoundManager::DeleteSoundPlayHandle(int play_id) {
  auto found = play_handles_.find(play_id);
  if (found == play_handles_.end()) return -1;
  kit::sound::Stop(found->second);
  kit::sound::Free(found->second);
  play_handles_.erase(found);
  return 0;
}

// The ID counter is not reset here, so an ID handed out earlier cannot come to mean a newer sound.
// Only Reset starts it again from 0.
void SoundManager::DeleteAllSoundPlayHandles() {
  for (const auto& [play_id, handle] : play_handles_) {
    kit::sound::Stop(handle);
    kit::sound::Free(handle);
  }
  play_handles_.clear();
}

int SoundManager::GetMusicHandle(const std::string& id) {
  auto found = music_.find(id);
  if (found == music_.end()) return -1;
  // With loading on play, the previous piece is released before the new one is read. Its entry
  // goes back to -1 so that a freed handle is not returned later; asking for the current piece
  // again therefore reloads it.
  if (music_load_mode_ != 0) {
    // Only the music played last stays in memory.
    kit::sound::Free(current_music_handle_);
    auto current = music_.find(current_music_id_);
    if (current != music_.end()) current->second.handle = -1;
  }
  MusicEntry& entry = found->second;
  // Reached with a valid handle when everything was loaded at start-up. A start-up load that
  // failed left -1 here, so the piece is tried again now.
  if (entry.handle >= 0) return entry.handle;
  kit::sound::SetStorage(kit::sound::kStreamed);
  const int handle = FileLoadFuncs::LoadSound(entry.file);
  kit::sound::SetStorage(kit::sound::kDecoded);
  entry.handle = handle;
  if (handle < 0) {
    Log("SoundManager::GetMusicHandle 指定された音楽を読み込めませんでした。(%s)\n",
        entry.file.c_str());
    return handle;
  }
  kit::sound::SetVolume255(handle, entry.volume);
  Log("SoundManager::GetMusicHandle 音楽を読み込みました。(%s)\n", entry.file.c_str());
  return handle;
}

int SoundManager::PlayMusic(const std::string& id, bool loop) {
  // Stopping comes before GetMusicHandle, which may free this handle. When all music stays loaded
  // nothing is freed, and this call is what silences the old piece.
  if (current_music_handle_ >= 0) kit::sound::Stop(current_music_handle_);
  const int handle = GetMusicHandle(id);
  if (handle < 0) return -1;
  current_music_handle_ = handle;
  kit::sound::Play(handle, loop);
  // Set only after GetMusicHandle has run, because that method uses the old ID to find the entry
  // whose handle it has just freed.
  current_music_id_ = id;
  return 0;
}

void SoundManager::StopMusic() {
  if (current_music_handle_ < 0) return;
  kit::sound::Stop(current_music_handle_);
  // Music loaded at start-up keeps its handle, so it can play again without reading the file.
  if (music_load_mode_ != 0) {
    kit::sound::Free(current_music_handle_);
    auto current = music_.find(current_music_id_);
    if (current != music_.end()) current->second.handle = -1;
  }
  current_music_handle_ = -1;
  current_music_id_ = kNoMusic;
}

int SoundManager::EffectHandle(const std::string& id) const {
  auto found = effects_.find(id);
  return found == effects_.end() ? -1 : found->second;
}
