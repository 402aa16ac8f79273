#include "app/init_funcs.h"

#include <boost/lexical_cast.hpp>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/comfort_settings.h"
#include "app/dev_game.h"
#include "app/save/game_play_informations.h"
#include "app/scenes/screen_manager.h"
#include "app/user_paths.h"
#include "base/log.h"
#include "kit/draw.h"
#include "kit/input.h"
#include "kit/window.h"
#include "resources/animation_data_manager.h"
#include "resources/archive_loader.h"
#include "resources/csv_data.h"
#include "resources/csv_list.h"
#include "resources/file_load_funcs.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "resources/stage_pack.h"
#include "scene/frame_rate_controller.h"
#include "scene/key.h"
#include "world/action_data_admin.h"

namespace InitFuncs {
namespace {

constexpr const char* kVersion = VELMORA_VERSION;
constexpr const char* kWindowTitle = "Velmora";
constexpr int kIconId = 777;
constexpr int kGraphRefreshHz = 60;
const char* SaveFile() { return CurrentUserPaths().save_file.c_str(); }
// Finalize's result when it left a save file that could not be loaded as it was.
constexpr int kSaveKeptDamaged = -3;

struct KitSettings {
  int window_mode = 0;
  int screen_width = 0;
  int screen_height = 0;
  int color_bits = 0;
  int draw_width = 0;
  int draw_height = 0;
  int background_progress = 0;
  int draw_mode = 0;
};

int DrawModeOf(const std::string& value) {
  if (value == "NEAREST") return kit::draw::kNearest;
  if (value == "BILINEAR") return kit::draw::kBilinear;
  return InitDatas::ToInt(value);
}

const char* DrawModeName(int mode) {
  if (mode == kit::draw::kNearest) return "NEAREST";
  if (mode == kit::draw::kBilinear) return "BILINEAR";
  return "INVALID_VALUE";
}

KitSettings ReadKitSettings() {
  using InitDatas::GetSection;
  using InitDatas::Lookup;
  using InitDatas::ToInt;
  KitSettings s;
  const IniSection init = GetSection("Init");
  s.window_mode = ToInt(Lookup(init, "WindowMode"));
  s.screen_width = ToInt(Lookup(init, "ScreenWidth"));
  s.screen_height = ToInt(Lookup(init, "ScreenHeight"));
  s.color_bits = ToInt(Lookup(init, "ColorBitNum"));
  s.draw_width = ToInt(Lookup(init, "DrawWidth"));
  s.draw_height = ToInt(Lookup(init, "DrawHeight"));
  s.background_progress = ToInt(Lookup(GetSection("System"), "BackGroundProgress"));
  s.draw_mode = DrawModeOf(Lookup(init, "DrawMode"));
  return s;
}

int SetUpWindow(const KitSettings& s) {
  if (kit::win::SetWindowed(s.window_mode) != 0) {
    Log("ウインドウモードの設定に失敗しました。:ChangeWindowMode(%d)\n", s.window_mode);
    return -1;
  }
  if (s.window_mode == 0) Log("フルスクリーンモードで起動します。\n");
  if (s.window_mode == 1) Log("ウインドウモードで起動します。\n");

  const int max_side = kit::win::MaxSurfaceSide();
  if (s.draw_width > max_side || s.draw_height > max_side) {
    Log("\"%s\"に無効なデータが含まれています。(描画サイズ%d,%dは大きすぎます。各辺%dまでです。)\n",
        INILoader::kFileName, s.draw_width, s.draw_height, max_side);
  }
  if (kit::win::SetSurface(s.draw_width, s.draw_height, s.color_bits, kGraphRefreshHz) != 0) {
    Log("画面モードの設定に失敗しました。:SetGraphMode(%d,%d,%d)\n", s.draw_width, s.draw_height,
        s.color_bits);
    return -1;
  }
  Log("描画サイズ:%d,%d カラービット数:%d に設定しました。\n", s.draw_width, s.draw_height,
      s.color_bits);

  if (s.screen_width == s.draw_width && s.screen_height == s.draw_height) {
    Log("画面の拡大縮小は行いませんでした。\n");
  } else {
    const double rate_x = static_cast<double>(s.screen_width) / s.draw_width;
    const double rate_y = static_cast<double>(s.screen_height) / s.draw_height;
    if (kit::win::SetWindowScale(rate_x, rate_y) == 0) {
      Log("画面の拡大率を(%lf,%lf)に設定しました。\n", rate_x, rate_y);
    } else {
      Log("画面の拡大率の変更に失敗しました。\n");
    }
  }
  return 0;
}

int StartKit(const KitSettings& s) {
  if (kit::win::Start() != 0) {
    Log("Dxライブラリの初期化に失敗しました。:DxLib_Init()\n");
    return -1;
  }
  Log("Dxライブラリを初期化しました。\n");

  if (kit::draw::SetTarget(kit::kBackBuffer) != 0) {
    Log("描画対象画面の設定に失敗しました。:SetDrawScreen(DX_SCREEN_BACK)\n");
    return -1;
  }
  if (kit::draw::SetFilter(s.draw_mode) != 0) {
    Log("描画モードの設定に失敗しました。:SetDrawMode(%s)\n", DrawModeName(s.draw_mode));
    return -1;
  }
  Log("描画モードを%sに設定しました。\n", DrawModeName(s.draw_mode));

  Key::GetInstance().SetupPadMap();
  // Space pauses the game and starts it from the title, like button 12 of a controller.
  kit::input::BindKeyToPad(kit::input::kPadButton12, kit::input::kSpace);
  // Escape pauses the game beside the pause key and goes back in menus, like a controller's
  // Back button.
  kit::input::BindKeyToPad(kit::input::kPadButton9, kit::input::kEscape);

  if (kit::win::SetLighting(false) != 0) {
    Log("ライティング計算の設定に失敗しました。:SetDrawMode(%s)\n", "ライティング計算:false");
    return -1;
  }
  if (kit::win::SetKeepRunningInactive(s.background_progress != 0) != 0) {
    Log("バックグラウンド進行の設定に失敗しました。\n");
    return -1;
  }
  Log(s.background_progress != 0 ? "バックグラウンド進行を有効にしました。\n"
                                 : "バックグラウンド進行を無効にしました。\n");
  return 0;
}

// Runs a step that reads settings. A missing section or key, or a value that is no number, is
// logged in the words of its kind and fails the step (-1).
template <typename Step>
int ReadingSettings(Step step) {
  try {
    return step();
  } catch (const InitDatas::init_datas_error& e) {
    Log("初期化データのセクションが不足しています。(%s)\n", e.what());
  } catch (const std::out_of_range& e) {
    Log("初期データが不足しています。(%s)\n", e.what());
  } catch (const boost::bad_lexical_cast& e) {
    Log("\"%s\"に無効なデータが含まれています。(%s)\n", INILoader::kFileName, e.what());
  }
  return -1;
}

std::tm LogStartTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Log("起動日時 > %d/%d/%d %d:%d:%d\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
      local.tm_hour, local.tm_min, local.tm_sec);
  return local;
}

// Set when a save file was there but could not be read: the shutdown then leaves it alone, so
// the player's data can still be recovered.
bool g_keep_damaged_save = false;
bool g_only_watched = false;

// The player's way out of a save that stops every start: the file itself is never touched.
void LogDamagedSaveAdvice() {
  std::error_code error;
  const std::filesystem::path where = std::filesystem::absolute(SaveFile(), error);
  Log("セーブデータ\"%s\"を読み込めません。ファイルはそのまま残してあります。"
      "最初から始めるには、このファイルを別の場所へ移してください。\n",
      error ? SaveFile() : where.c_str());
}

int LoadStatistics(const std::tm& now) {
  const int result = LoadGamePlayInformations(SaveFile());
  if (result < 0) {
    Log("セーブデータの読み込みに失敗しました。(%d)\n", result);
    LogDamagedSaveAdvice();
    g_keep_damaged_save = true;
    return kStartSaveData;
  }
  auto& statistics = GamePlayInformations::GetInstance();
  if (result == 1) {
    Log("セーブデータが存在しないため初回起動とします。\n");
    Log("初回起動です。\n");
    statistics.SetFirstStart(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                             now.tm_min, now.tm_sec);
  } else {
    Log("セーブデータを読み込みました。\n");
  }
  statistics.CountStart();
  return kStartOk;
}

}  // namespace

int InitKit() {
  try {
    InitDatas::LoadInitData();
    Log("初期データを読み込みました。\n");
  } catch (const InitDatas::init_datas_error& e) {
    Log("初期データファイルの読み込みに失敗しました。(%s)\n", e.what());
  }
  ApplyComfortSettings();
  kit::win::SetTitle(kWindowTitle);
  kit::win::SetIconId(kIconId);
  return ReadingSettings([] {
    const KitSettings settings = ReadKitSettings();
    if (SetUpWindow(settings) != 0) return -1;
    return StartKit(settings);
  });
}

namespace {

constexpr const char* kDataFolder = FileLoadManager::kDataFolder;
constexpr const char* kTestDataFolder = FileLoadManager::kTestDataFolder;
constexpr const char* kArchive = FileLoadManager::kArchive;

bool AddLoaders(int file_mode) {
  auto& files = FileLoadManager::GetInstance();
  if (file_mode == 0) {
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataFolder));
    // Added last, asked first: a file here overrides the one of the same name in the data.
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kTestDataFolder));
    return true;
  }
  if (file_mode == 1) {
    files.AddLoader(std::make_unique<trevok::ArchiveLoader>(kArchive));
    return true;
  }
  return false;
}

}  // namespace

int InitFileSystem(int file_mode, int music_load_mode) {
  if (!AddLoaders(file_mode)) {
    Log("InitFuncs::InitFileSystem 初期化モードが不正です。(%d)\n", file_mode);
    return -5;
  }
  auto& files = FileLoadManager::GetInstance();
  if (!stage_pack::AddLoader(files)) return -5;
  if (files.Init() != 0) return -1;
  stage_pack::LogShadowed(files);
  files.LoadAllFile();
  files.SetReleaseMode(0);

  auto& sounds = SoundManager::GetInstance();
  sounds.SetMusicLoadMode(music_load_mode);
  if (music_load_mode == 0) {
    Log("SoundManager:音楽を初期化時にまとめて読み込みます。\n");
  } else {
    Log("SoundManager:音楽を再生時に逐次読み込みます\n");
  }
  if (sounds.Init() != 0) return -2;

  auto& graphics = GraphicManager::GetInstance();
  const int result = graphics.Init();
  if (result != 0) {
    Log("GraphicManagerの初期化に失敗しました。(%d)\n", result);
    return -3;
  }
  Log("GraphicManagerが初期化されました。\n");
  ActionDataAdmin::GetInstance().SetGraphicTable(graphics.table());
  if (LoadAnimationData() < 0) return -4;
  return 0;
}

int LoadAnimationData() {
  constexpr const char* kList = AnimLib::AnimationDataManager::kList;
  constexpr size_t kListColumns = 2;
  auto& store = AnimLib::AnimationDataManager::GetInstance();
  store.Clear();
  store.SetGraphicTable(GraphicManager::GetInstance().table());
  CSVData rows;
  const int reason = FileLoadFuncs::LoadCSV(&rows, kList);
  if (reason < 0) {
    Log("InitFuncs::LoadAnimationData リストを読み込めませんでした。(reason:%d,name:%s)\n", reason,
        kList);
    return -1;
  }
  const CSVList::Shape shape{
      kList, kListColumns, 0, [](const CSVList::Row& row) {
        Log("InitFuncs::LoadAnimationData リストの項目数が不正です。(%d/2)\n",
            static_cast<int>(row.size()));
      }};
  CSVList::ForEachRow(rows, shape, [&store](const CSVList::Row& row) {
    const auto file = FileLoadManager::GetInstance().FindFile(row[1]);
    if (!file || file->status != trevok::kFileInMemory) {
      Log("InitFuncs::LoadAnimationData ファイルが読み込めませんでした。(%s)\n", row[1].c_str());
      return true;
    }
    try {
      store.LoadAnimationFromMemory(row[0], file->data.get(), static_cast<size_t>(file->size));
    } catch (const std::exception&) {
      // The error itself goes on to end the start-up; this line tells which file to mend.
      Log("InitFuncs::LoadAnimationData アニメーションファイルが壊れています。(%s)\n",
          row[1].c_str());
      throw;
    }
    return true;
  });
  Log("アニメーションデータを読み込みました。\n");
  return 0;
}

namespace {

// Reads the file and music modes and opens the resource files; 0, or nonzero after the log.
int StartFileSystem() {
  return ReadingSettings([] {
    const IniSection system = InitDatas::GetSection("System");
    int file_mode = 1;
    try {
      file_mode = InitDatas::ToInt(InitDatas::Lookup(system, "FileMode"));
    } catch (const std::out_of_range&) {
      Log("iniファイルにSystem->FileModeが設定されていないので1とします。\n");
    }
    const int music_load_mode = InitDatas::ToInt(InitDatas::Lookup(system, "MusicLoadMode"));
    if (InitFileSystem(file_mode, music_load_mode) != 0) {
      Log("ファイルシステムの初期化に失敗しました。\n");
      return -1;
    }
    return 0;
  });
}

}  // namespace

namespace {

// --dev, or Dev = 1 under [System] of the settings.
void EnableDevTools(bool asked) {
  bool on = asked;
  if (!on) {
    try {
      on = InitDatas::ToInt(InitDatas::Lookup(InitDatas::GetSection("System"), "Dev")) == 1;
    } catch (const std::exception&) {
      on = false;  // no such line: off
    }
  }
  dev_tools::Enable(on);
  if (on)
    Log("dev: the stage authors' tools are on (error screen, F5 reload, F6 restart, F3 overlay)\n");
}

}  // namespace

int Initialize(const StartOptions& options) {
  stage_pack::SetFolder(options.pack);
  const std::tm now = LogStartTime();
  Log("バージョン > %s\n", kVersion);
  if (LoadStatistics(now) != kStartOk) return kStartSaveData;

  if (FrameRateController::GetInstance().Init(options.unpaced) == 1) {
    Log("画面の垂直同期を無視します。\n");
  } else {
    Log("画面の垂直同期に描画タイミングを合わせます。\n");
  }
  if (InitKit() != 0) {
    Log("Dxライブラリの初期化に失敗しました。\n");
    return kStartSettingsOrKit;
  }
  if (StartFileSystem() != 0) return kStartFileSystem;
  EnableDevTools(options.dev);
  if (InitManagers() != 0) {
    Log("ファクトリの初期化に失敗しました。\n");
    return kStartManagers;
  }
  if (PrepareManagers() != 0) {
    Log("マネージャの準備に失敗しました。\n");
    return kStartPrepare;
  }
  // Everything has been turned into pictures, sounds and data; later reads go to the disk.
  FileLoadManager::GetInstance().UnloadAllFile();
  return kStartOk;
}

namespace {

// Shutdown reads every statistic to save it, so a value changed from outside is found here at
// the latest, also when no frame read it. It is logged, and every changed value goes back to
// what the save file holds: the last values the game can trust. True when that happened.
bool RestoreTamperedStatistics(GamePlayInformations& statistics) {
  if (statistics.Intact()) return false;
  Log("不正が検出されました。: %s\n", "guarded value changed from outside");
  GamePlayInformations trusted;
  if (LoadGamePlayInformations(SaveFile(), trusted) != 0) trusted = GamePlayInformations();
  statistics.RestoreTampered(trusted);
  return true;
}

}  // namespace

void LeaveSaveUntouched() { g_only_watched = true; }

int Finalize(int end_kind) {
  auto& statistics = GamePlayInformations::GetInstance();
  const bool tampered = RestoreTamperedStatistics(statistics);
  if (end_kind == kEndError) statistics.CountErrorStop();
  if (end_kind == kEndTamper || tampered) statistics.CountTamperDetection();
  // After a failed start-up the counter is made here, and the run counts as 0 seconds.
  const FrameCounter& counter = FrameCounter::GetInstance();
  const int64_t seconds = counter.ElapsedMs() / 1000;
  statistics.AddRunTime(static_cast<int64_t>(counter.total_frames()), seconds);

  SoundManager& sounds = SoundManager::GetInstance();
  sounds.DeleteAllSoundPlayHandles();
  sounds.StopMusic();
  Log("SoundManagerの終了処理が実行されました。\n");

  if (kit::win::IsStarted()) ScreenManager::GetInstance().ReleaseScreens();
  // Ending the layer releases every picture and sound with it.
  kit::win::Stop();

  if (g_only_watched) {
    Log("リプレイの再生はプレイとして数えないため、セーブデータは保存しませんでした。\n");
    return tampered ? kTamperFoundAtShutdown : 0;
  }
  if (g_keep_damaged_save) {
    Log("読み込めなかったセーブデータを残すため、保存しませんでした。\n");
    return tampered ? kTamperFoundAtShutdown : kSaveKeptDamaged;
  }
  const int result = SaveGamePlayInformations(SaveFile());
  if (result < 0) {
    Log("セーブデータを保存できませんでした。(%d)\n", result);
  } else {
    Log("セーブデータを保存しました。\n");
  }
  return tampered ? kTamperFoundAtShutdown : result;
}

}  // namespace InitFuncs
