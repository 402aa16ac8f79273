/*
 * Wraps the game scene in one that adds an error screen, reload, restart and a debug overlay.
 * Hear, the log listener, puts fault lines into g_pending while g_gathering is on;
 * ShowPendingFaults takes them after a game update, parses them and raises the error screen, which
 * halts the game until a key answers it. WatchWave notes the player's state as a wave begins, and
 * Reload passes that, or the stage's start, to Restart, which replaces the game. Gathering has to
 * be on before a game's Init runs, or faults logged during its start are missed.
 */
#include "app/dev_game.h"

#include <lua.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "app/app_game_host.h"
#include "app/init_funcs.h"
#include "app/tools/stage_checker.h"
#include "base/check_values.h"
#include "base/log.h"
#include "effects/effect_manager.h"
#include "game/camera2d.h"
#include "game/game.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "resources/archive_loader.h"
#include "resources/file_load_manager.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "resources/stage_pack.h"
#include "scene/key.h"
#include "scene/scene_manager.h"
#include "script/enemy_generator.h"
#include "script/enemy_mover_manager.h"
#include "script/event_manager.h"
#include "script/game_initializer.h"
#include "script/script_sandbox.h"
#include "world/character_base.h"
#include "world/character_manager.h"
#include "world/laser_manager.h"
#include "world/world_draw.h"

namespace dev_tools {

namespace {

bool g_enabled = false;
// The faults logged since the running game last looked; only gathered while a game runs.
bool g_gathering = false;
// Filled by Hear and emptied by ShowPendingFaults. Init and Restart clear it too, so that faults
// of the game before do not show up in the new one.
std::vector<std::string> g_pending;
constexpr size_t kMostPending = 32;

// Called as the log listener once Enable(true) has set it. It only stores the text; parsing waits
// for ShowPendingFaults. With 32 texts waiting, further ones are dropped, so a script that fails
// over and over cannot grow the list without limit.
void Hear(const std::string& text) {
  // The tools' own lines and what the checker logs for a reload are not the game's faults.
  if (!g_gathering || g_pending.size() >= kMostPending || text.rfind("dev: ", 0) == 0) return;
  if (!IsFault(text)) return;
  g_pending.push_back(text);
}

// The name has to be longer than the extension, so a bare ".lua" does not count. The comparison is
// case-sensitive: "A.LUA" is not taken for a stage file.
bool IsStageFile(const std::string& name) {
  for (const char* extension : {".lua", ".csv", ".das", ".txt"}) {
    const std::string end = extension;
    if (name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0) {
      return true;
    }
  }
  return false;
}

// The casts to unsigned char are needed because isspace is undefined for negative values, which
// the bytes of Japanese text can be where char is signed. Text of nothing but spaces gives an
// empty string.
std::string Trimmed(const std::string& text) {
  size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  size_t last = text.size();
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

}  // namespace

// Turning the tools off also detaches Hear, so no log text reaches g_pending from then on.
void Enable(bool on) {
  g_enabled = on;
  logging::SetListener(on ? &Hear : nullptr);
}

bool Enabled() { return g_enabled; }

// A plain search for marks anywhere in the text, so a new kind of fault message reaches the error
// screen only if it contains one of these. ".lua:" catches messages that carry a script position,
// whatever their wording.
bool IsFault(const std::string& text) {
  // What the game writes when a script fails or a data file is refused.
  for (const char* mark : {"エラー", "失敗", "存在しません", "不正", "lua runtime error",
                           "failed:", ".lua:", "ran too long", "not enough memory",
                           "is not available to stage scripts"}) {
    if (text.find(mark) != std::string::npos) return true;
  }
  return false;
}

// Works line by line: the first position of a stage file gives file, line and message, and
// whatever follows "stack traceback:" goes to the traceback. The whole text is kept as well,
// because dismissed faults are recognised by it.
Fault ParseFault(const std::string& text) {
  Fault fault;
  fault.text = text;
  std::vector<std::string> lines;
  // The condition is <= so that empty text still yields one line. When no newline is left, end
  // becomes text.size() and the next start lies beyond it, which ends the loop.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  bool in_traceback = false;
  for (const std::string& line : lines) {
    const std::string trimmed = Trimmed(line);
    if (trimmed.empty()) continue;
    if (trimmed == "stack traceback:") {
      in_traceback = true;
      continue;
    }
    if (in_traceback) {
      fault.traceback.push_back(trimmed);
      continue;
    }
    if (fault.file.empty()) {
      // "NAME.lua:12: message", wherever it stands in the line.
      for (size_t colon = line.find(':'); colon != std::string::npos;
           colon = line.find(':', colon + 1)) {
        size_t digits = colon + 1;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) {
          ++digits;
        }
        // A position needs at least one digit and a second colon right after the digits. A clock
        // time such as "10:20:30" passes this test and is turned down later, because "10" is no
        // stage file name.
        if (digits == colon + 1 || digits >= line.size() || line[digits] != ':') continue;
        size_t name_start = colon;
        // Lua names a chunk loaded from a buffer [string "NAME"].
        if (colon >= 2 && line.compare(colon - 2, 2, "\"]") == 0) {
          // In [string "a.lua"]:12: boom the colon stands at 16 and the bracket at 0. The name
          // starts at 0 + 9, the length of the opening mark, and runs for 16 - 2 - 9 = 5
          // characters: "a.lua". The line is 12 and the message "boom".
          const size_t open = line.rfind("[string \"", colon);
          if (open != std::string::npos) {
            const size_t first = open + 9;
            const std::string name = line.substr(first, colon - 2 - first);
            if (IsStageFile(name)) {
              fault.file = name;
              fault.line = std::atoi(line.c_str() + colon + 1);
              fault.message = Trimmed(line.substr(digits + 1));
              break;
            }
          }
        }
        // For a plain position, walk back from the colon to the nearest space, quote or opening
        // bracket. "failed: (b.csv:7: bad value" gives "b.csv", since the walk stops at the
        // parenthesis.
        while (name_start > 0 && !std::isspace(static_cast<unsigned char>(line[name_start - 1])) &&
               line[name_start - 1] != '"' && line[name_start - 1] != '(' &&
               line[name_start - 1] != '[') {
          --name_start;
        }
        const std::string name = line.substr(name_start, colon - name_start);
        if (!IsStageFile(name)) continue;
        fault.file = name;
        fault.line = std::atoi(line.c_str() + colon + 1);
        fault.message = Trimmed(line.substr(digits + 1));
        break;
      }
    }
    // Until a position is found, the first line with text stands in as the message. A later line
    // that has a position replaces it, because the search goes on while the file is empty.
    if (fault.message.empty() && fault.file.empty()) fault.message = trimmed;
  }
  return fault;
}

}  // namespace dev_tools

namespace {

constexpr int kKeyC = 0x2E;
constexpr int kKeyT = 0x14;
constexpr int kKeyF3 = 0x3D;
constexpr int kKeyF5 = 0x3F;
constexpr int kKeyF6 = 0x40;
// One slot for each frame drawn, which makes two seconds of history at 60 frames a second.
constexpr size_t kFrameGraphLength = 120;

// Answering the error screen needs a keyboard or a recording that plays one.
bool CanAnswer() { return !kit::IsHeadless() || kit::input::IsFedInput(); }

bool Pressed(int code) { return Key::GetInstance().IsRawPressed(code); }

// The running stage's files read afresh from the disk into a manager of their own, the way
// the game reads them, and checked; the problems as "FILE:LINE: what" lines.
std::vector<std::string> CheckFromDisk() {
  // A separate manager keeps the running game's loaded files as they are, so a refused reload
  // changes nothing for it.
  FileLoadManager fresh;
  // Loaders are added in the order of the running list, because the order decides which file wins
  // when two share a name. A loader that is not an archive loader is rebuilt as a folder loader.
  for (const auto& loader : FileLoadManager::GetInstance().loaders()) {
    if (dynamic_cast<trevok::ArchiveLoader*>(loader.get()) != nullptr) {
      fresh.AddLoader(std::make_unique<trevok::ArchiveLoader>(loader->root()));
    } else {
      fresh.AddLoader(std::make_unique<trevok::NormalFolderLoader>(loader->root()));
    }
  }
  std::vector<std::string> problems;
  if (fresh.Init() != 0) {
    problems.push_back("the stage's files cannot be opened");
    return problems;
  }
  fresh.LoadAllFile();
  StageChecker checker(fresh);
  for (const auto& problem : checker.Run()) problems.push_back(StageChecker::Format(problem));
  return problems;
}

}  // namespace

// What a game is started from (the scene data the title or a continue leaves).
struct DevGame::StartData {
  std::string initializer;
  std::string event;
  int32_t event_param = 0;
  bool continued = false;
  uint32_t exp = 0;
  uint32_t score = 0;

  // The keys here and in WriteTo have to stay the same, since a restart hands its values to the
  // new game only through this container. A field added to one belongs in the other too.
  void ReadFrom(const DataContainer& data) {
    data.Get("GameInitializerID", initializer);
    data.Get("GameStartEvent", event);
    data.Get("GameStartEventParam", event_param);
    data.Get("ContinueFlag", continued);
    data.Get("PlayerEXP", exp);
    data.Get("Score", score);
  }
  void WriteTo(DataContainer& data) const {
    data.Set("GameInitializerID", initializer);
    data.Set("GameStartEvent", event);
    data.Set("GameStartEventParam", event_param);
    data.Set("ContinueFlag", continued);
    data.Set("PlayerEXP", exp);
    data.Set("Score", score);
  }
};

DevGame::DevGame() : game_(MakeGame()), frame_ms_(kFrameGraphLength, 0.0) {}

// The gathering flag is shared by the whole program and outlives this object, so it is switched
// off here even if End was not called.
DevGame::~DevGame() {
  dev_tools::g_gathering = false;
  if (font_ >= 0) kit::font::Close(font_);
}

std::unique_ptr<Game> DevGame::MakeGame() {
  return std::make_unique<Game>(std::make_unique<AppGameHost>());
}

// The start data is read before the game gets the same container, so later changes to the
// container do not alter what F6 restarts from. Faults logged during the game's Init are shown at
// once, before the first Update.
int DevGame::Init(std::shared_ptr<DataContainer> data) {
  if (data == nullptr) data = std::make_shared<DataContainer>();
  start_ = std::make_unique<StartData>();
  start_->ReadFrom(*data);
  last_wave_ = -1;
  wave_start_.reset();
  dev_tools::g_pending.clear();
  dev_tools::g_gathering = true;
  const int result = game_->Init(data);
  Scene::Init(data);
  // Opened once and kept over repeated Inits; the destructor closes it. The error screen and the
  // overlay both draw with it.
  if (font_ < 0) font_ = kit::font::Open("メイリオ", 18, -1, kit::font::kTypeAntialiased);
  ShowPendingFaults();
  return result;
}

// The reference holds only until Restart or Reload replaces game_.
Scene& DevGame::Named() { return *game_; }

// Gathering stops first, so lines logged while the game shuts down do not count as faults.
int DevGame::End() {
  dev_tools::g_gathering = false;
  const int result = game_->End();
  Scene::End();
  return result;
}

// Ends the old game and clears the managers before the new game is made and started on the same
// container. Faults from the old game's end are thrown away; those from the new Init stay in
// g_pending until a later Update shows them.
void DevGame::Restart(const StartData& start, const char* why) {
  // The caller may pass *start_ itself, as F6 does, and start_ is replaced further down. The copy
  // does not depend on it.
  const StartData copy = start;
  game_->End();
  InitFuncs::ClearManagers();
  game_ = MakeGame();
  showing_ = false;
  shown_.clear();
  copy.WriteTo(*data_);
  Log("dev: %s (initializer %s, event %s, parameter %d)\n", why, copy.initializer.c_str(),
      copy.event.c_str(), copy.event_param);
  dev_tools::g_pending.clear();
  dev_tools::g_gathering = true;
  game_->Init(data_);
  // The stage restarted is the one F6 restarts from.
  start_ = std::make_unique<StartData>(copy);
  // With -1 the next WatchWave sees a change of wave and takes a new snapshot, unless the
  // generator itself reports -1.
  last_wave_ = -1;
  wave_start_.reset();
}

// Checks the files on disk first and touches the running game only when there are no problems. On
// success gathering stays off until Restart, so faults logged while the managers start again are
// in the log but not on the error screen.
void DevGame::Reload() {
  dev_tools::g_gathering = false;
  const std::vector<std::string> problems = CheckFromDisk();
  if (!problems.empty()) {
    Log("dev: reload refused, the stage's files have %zu problem(s); the running stage goes on\n",
        problems.size());
    shown_.clear();
    for (const std::string& problem : problems) {
      Log("%s\n", problem.c_str());
      shown_.push_back(dev_tools::ParseFault(problem));
    }
    showing_ = true;
    Log("dev: error screen: %s\n", problems.front().c_str());
    dev_tools::g_gathering = true;
    return;
  }
  // Where the game is to start again: the wave the event scripts are at, as a continue there
  // (without counting one), with the player as that wave began; the stage's start otherwise.
  StartData start = *start_;
  int wave = 0;
  // The wave has to be read before the game ends and the managers are cleared. Each value pushed
  // on the Lua stack is popped again, leaving the scripts' stack as it was. Without a state, a
  // Stage table or a number, wave stays 0 and the stage restarts from its start.
  if (lua_State* events = EventManager::GetInstance().event_state()) {
    lua_getglobal(events, "Stage");
    if (lua_istable(events, -1)) {
      lua_getfield(events, -1, "wave");
      if (lua_type(events, -1) == LUA_TNUMBER) wave = static_cast<int>(lua_tointeger(events, -1));
      lua_pop(events, 1);
    }
    lua_pop(events, 1);
  }
  // Wave 1 needs no continue: it starts from start_. For wave 3 the snapshot is used with
  // event_param 3 and the continue flag set.
  if (wave > 1 && wave_start_ != nullptr) {
    start = *wave_start_;
    start.event_param = wave;
    start.continued = true;
  }
  game_->End();
  InitFuncs::ClearManagers();
  auto& files = FileLoadManager::GetInstance();
  int count = 0;
  // The lists are refreshed before loading, so that files added since the start are found. As at
  // start-up, loading comes before InitManagers and unloading after it.
  for (const auto& loader : files.loaders()) {
    loader->UpdateFileList();
    count += loader->FileCount();
  }
  files.LoadAllFile();
  const int managers = InitFuncs::InitManagers();
  files.UnloadAllFile();
  Log("dev: reloaded the stage's scripts, lists and data (%d files%s%s)%s\n", count,
      stage_pack::Folder().empty() ? "" : ", pack ", stage_pack::Folder().c_str(),
      managers == 0 ? "" : "; a manager did not start again, see above");
  game_ = MakeGame();
  dismissed_.clear();
  Restart(start,
          wave > 1 && wave_start_ != nullptr ? "restarting the wave" : "restarting the stage");
}

// Runs after each game update but acts only when the wave number changes. The snapshot starts as a
// copy of start_, so the initializer and event carry over, and experience and score replace the
// old values if the game reports them.
void DevGame::WatchWave() {
  const int wave = EnemyGenerator::GetInstance().current_wave();
  if (wave == last_wave_) return;
  last_wave_ = wave;
  // The player as this wave begins: what a reload restarts it with.
  wave_start_ = std::make_unique<StartData>(*start_);
  // Read, not taken: the game's own carried experience stays as the scripts left it.
  CheckValues values;
  game_->AddCheckValues(values);
  if (const std::string* exp = values.Find("player_exp")) {
    wave_start_->exp = static_cast<uint32_t>(std::strtoul(exp->c_str(), nullptr, 10));
  }
  // A continue starts with half the score it is handed.
  if (const std::string* score = values.Find("score")) {
    // Doubled to cancel that halving: a score of 1000 is kept as 2000, and the continued game
    // begins with 1000 again.
    wave_start_->score = static_cast<uint32_t>(std::strtoul(score->c_str(), nullptr, 10)) * 2;
  }
}

void DevGame::ShowPendingFaults() {
  std::vector<std::string> pending;
  // The swap empties the shared list even when nothing can be shown. Without it a headless run
  // would fill the list to its limit and keep it full.
  pending.swap(dev_tools::g_pending);
  if (pending.empty() || !CanAnswer()) return;
  std::vector<dev_tools::Fault> faults;
  for (const std::string& text : pending) {
    if (dismissed_.count(text) == 0) faults.push_back(dev_tools::ParseFault(text));
  }
  if (faults.empty()) return;
  shown_ = std::move(faults);
  showing_ = true;
  const dev_tools::Fault& first = shown_.front();
  Log("dev: error screen: %s:%d: %s\n", first.file.empty() ? "?" : first.file.c_str(), first.line,
      first.message.c_str());
}

// While the error screen is up, the game is not updated and F3 and F6 are not read. Restart and
// Reload return at once, so the new game gets its first update in the next call.
void DevGame::Update() {
  if (showing_) {
    if (Pressed(kKeyC)) {
      // The whole log text is remembered, so the same message with another line number or
      // traceback is shown again.
      for (const auto& fault : shown_) dismissed_.insert(fault.text);
      Log("dev: continuing\n");
      showing_ = false;
      shown_.clear();
    } else if (Pressed(kKeyF5)) {
      Reload();
    } else if (Pressed(kKeyT)) {
      showing_ = false;
      Log("dev: back to the title\n");
      AppGameHost().RequestScene("Title");
    }
    return;
  }
  if (Pressed(kKeyF3)) overlay_ = !overlay_;
  if (Pressed(kKeyF6)) {
    Restart(*start_, "restarting the stage");
    return;
  }
  if (Pressed(kKeyF5)) {
    Reload();
    return;
  }
  game_->Update();
  WatchWave();
  ShowPendingFaults();
}

// Measures the time between two draws, not the work inside one, so waiting for the frame rate is
// included. The first call has no earlier draw and records nothing.
void DevGame::Draw() {
  const auto now = std::chrono::steady_clock::now();
  if (last_draw_.time_since_epoch().count() != 0) {
    frame_ms_[frame_at_] = std::chrono::duration<double, std::milli>(now - last_draw_).count();
    // After the step, frame_at_ points at the oldest entry, which the next frame overwrites; slot
    // 119 is followed by slot 0. DrawOverlay relies on this to find the start of its graph.
    frame_at_ = (frame_at_ + 1) % frame_ms_.size();
  }
  last_draw_ = now;
  game_->Draw();
  if (overlay_) DrawOverlay();
  if (showing_) DrawErrorScreen();
}

namespace {

const kit::Color kWhite = kit::draw::Rgb(255, 255, 255);

// `text` cut into lines no wider than `width`, at character boundaries.
std::vector<std::string> Wrapped(const std::string& text, int width, int font) {
  std::vector<std::string> lines;
  std::string line;
  // Moves on by whole UTF-8 characters: bytes of the form 10xxxxxx continue the one before, and
  // cutting there would break it. A single character wider than the line still gets a line of its
  // own, so the loop always advances.
  for (size_t i = 0; i < text.size();) {
    size_t next = i + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    const std::string piece = text.substr(i, next - i);
    if (!line.empty() && kit::font::Width((line + piece).c_str(), -1, font) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += piece;
    i = next;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void DevGame::DrawErrorScreen() {
  const std::pair<int, int> size = GetDrawSize();
  const int width = size.first;
  const int height = size.second;
  int mode = 0;
  int param = 0;
  // The blend mode is saved and put back, so the dark sheet is translucent while the text over it
  // uses the mode set before.
  kit::draw::GetBlend(&mode, &param);
  kit::draw::SetBlend(kit::draw::kBlendAlpha, 200);
  kit::draw::Box(0, 0, width, height, kit::draw::Rgb(40, 0, 0), true);
  kit::draw::SetBlend(mode, param);
  const int margin = 16;
  const int line_height = kit::font::Height(font_) + 2;
  const int text_width = width - 2 * margin;
  int y = margin;
  auto say = [&](const std::string& text, kit::Color color) {
    for (const std::string& line : Wrapped(text, text_width, font_)) {
      // Keeps the bottom free for the key help. With a height of 480 and lines of 20, text ends at
      // 440 at the latest and the help starts at 480 - 16 - 20 = 444. Since y never shrinks, later
      // calls draw nothing more either.
      if (y + line_height > height - 2 * line_height) return;
      kit::font::Draw(margin, y, line.c_str(), color, font_);
      y += line_height;
    }
  };
  // Relies on shown_ holding at least one fault whenever showing_ is true. Code that sets showing_
  // has to fill shown_ first.
  const dev_tools::Fault& fault = shown_.front();
  say("Script or data error", kit::draw::Rgb(255, 120, 120));
  y += line_height / 2;
  if (!fault.file.empty()) {
    say(fault.file + ":" + std::to_string(fault.line), kit::draw::Rgb(255, 220, 120));
  }
  say(fault.message, kWhite);
  if (!fault.traceback.empty()) {
    y += line_height / 2;
    say("stack traceback:", kit::draw::Rgb(180, 180, 180));
    for (const std::string& frame : fault.traceback)
      say("  " + frame, kit::draw::Rgb(200, 200, 200));
  }
  if (shown_.size() > 1) {
    y += line_height / 2;
    say("(" + std::to_string(shown_.size() - 1) + " more in the log)",
        kit::draw::Rgb(180, 180, 180));
    // At most five further faults are listed, entries 1 to 5, one position and message each; the
    // count above includes the rest.
    for (size_t i = 1; i < shown_.size() && i < 6; ++i) {
      say(shown_[i].file.empty()
              ? shown_[i].message
              : shown_[i].file + ":" + std::to_string(shown_[i].line) + ": " + shown_[i].message,
          kit::draw::Rgb(200, 200, 200));
    }
  }
  kit::font::Draw(margin, height - margin - line_height, "C: continue   F5: reload   T: title",
                  kit::draw::Rgb(120, 255, 120), font_);
}

void DevGame::DrawOverlay() {
  const int width = GetDrawSize().first;
  // The hit circles, in the world's view, by kind.
  const kit::Color kind_colors[] = {kit::draw::Rgb(80, 255, 80), kit::draw::Rgb(255, 80, 80),
                                    kit::draw::Rgb(255, 255, 80), kit::draw::Rgb(80, 200, 255)};
  size_t counts[CharacterManager::kKindCount] = {};
  const auto& characters = CharacterManager::GetInstance().characters();
  Camera2D::GetInstance().Apply();
  for (const auto& character : characters) {
    const int kind = character->kind();
    // A character is counted even if it has no collision record and so gets no circle. The range
    // check protects counts from a kind outside the table; such a kind is drawn in the first
    // colour.
    if (kind >= 0 && kind < CharacterManager::kKindCount) ++counts[kind];
    CollisionRecord record;
    if (!character->BuildCollisionRecord(record)) continue;
    record.PlaceAreas();
    for (const AreaRecord& area : record.areas) {
      DrawWorldCircle(static_cast<int>(area.world_x), static_cast<int>(area.world_y),
                      static_cast<int>(area.radius), kind_colors[kind >= 0 && kind < 4 ? kind : 0]);
    }
  }

  // The frame times, newest on the right; the line is one frame at 60 Hz.
  const int graph_w = static_cast<int>(frame_ms_.size()) * 2;
  const int graph_h = 60;
  const int left = width - graph_w - 8;
  const int top = 8;
  int mode = 0;
  int param = 0;
  kit::draw::GetBlend(&mode, &param);
  kit::draw::SetBlend(kit::draw::kBlendAlpha, 160);
  kit::draw::Box(left, top, left + graph_w, top + graph_h, kit::draw::Rgb(0, 0, 0), true);
  kit::draw::Box(8, 8, 8 + 420, 8 + 8 * 18, kit::draw::Rgb(0, 0, 0), true);
  kit::draw::SetBlend(mode, param);
  // 60 pixels for 50 ms make 1.2 pixels per millisecond, so a frame of 25 ms is 30 pixels high.
  // Longer frames than 50 ms are cut at the top by the min below.
  const double scale = graph_h / 50.0;  // 50 ms at the top
  for (size_t i = 0; i < frame_ms_.size(); ++i) {
    // Starts at the oldest entry and runs round the ring, which puts the newest on the right.
    // Slots not yet filled hold 0 and show no bar.
    const double ms = frame_ms_[(frame_at_ + i) % frame_ms_.size()];
    const int bar = std::min(graph_h, static_cast<int>(ms * scale));
    const int x = left + static_cast<int>(i) * 2;
    // Red starts above 1000 / 55, about 18.2 ms, which leaves some room over the 16.7 ms of a 60
    // Hz frame so that small jitter stays green.
    kit::draw::Line(x, top + graph_h, x, top + graph_h - bar,
                    ms > 1000.0 / 55 ? kit::draw::Rgb(255, 80, 80) : kit::draw::Rgb(80, 255, 80));
  }
  const int sixty = top + graph_h - static_cast<int>(1000.0 / 60 * scale);
  kit::draw::Line(left, sixty, left + graph_w, sixty, kit::draw::Rgb(255, 255, 255));

  int y = 10;
  auto say = [&](const std::string& text) {
    kit::font::Draw(12, y, text.c_str(), kWhite, font_);
    y += 18;
  };
  say("characters " + std::to_string(characters.size()) + " (players " +
      std::to_string(counts[CharacterBase::kPlayer]) + ", enemies " +
      std::to_string(counts[CharacterBase::kEnemy]) + ", items " +
      std::to_string(counts[CharacterBase::kItem]) + ")");
  say("bullets " + std::to_string(counts[CharacterBase::kBullet]));
  say("effects " + std::to_string(EffectManager::GetInstance().active().size()));
  say("lasers " + std::to_string(LaserManager::GetInstance().active().size()));
  // A state that does not exist gets no row, and the next one moves up. With all four present the
  // rows number eight, which is what the box behind them is sized for.
  auto heap = [&](const char* name, lua_State* state) {
    if (state == nullptr) return;
    const script_sandbox::Usage usage = script_sandbox::GetUsage(state);
    char text[96];
    std::snprintf(text, sizeof text, "Lua %s %zu KB (peak %zu KB)", name, usage.bytes / 1024,
                  usage.peak_bytes / 1024);
    say(text);
  };
  heap("mover", EnemyMoverManager::GetInstance().state());
  heap("event", EventManager::GetInstance().event_state());
  heap("trigger", EventManager::GetInstance().trigger_state());
  heap("initializer", GameInitializer::GetInstance().state());
}
