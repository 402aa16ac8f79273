/*
 * Reads a stage's lists, scripts and Lua files and collects a Problem for each row, line or name
 * that would be skipped, dropped or not found. RunStageCheck sets up the log, the loaders and the
 * optional pack, loads the files into memory, runs one StageChecker and turns its findings into
 * printed lines and an exit code. StageChecker::Run goes from the lists to the waves and messages
 * and then to Lua, and each step leaves sets of names in members that later steps look up, so the
 * order counts. The Lua step runs the scripts in four separate states, then searches their source
 * text for written-out names and numbers and compares these with the sets. A problem does not stop
 * the run; at worst it ends the check of one file or block.
 */
#include "app/tools/stage_checker.h"

#include <lauxlib.h>
#include <lua.h>
#include <unistd.h>

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

#include "base/log.h"
#include "effects/normal_effect_creator.h"
#include "message/message_line.h"
#include "message/message_window_manager.h"
#include "resources/animation_data_manager.h"
#include "resources/archive_loader.h"
#include "resources/csv_list.h"
#include "resources/data_script.h"
#include "resources/file_load_funcs.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "resources/stage_pack.h"
#include "resources/text_decode.h"
#include "script/enemy_generator.h"
#include "script/lua_file_load.h"
#include "script/script_sandbox.h"
#include "script/script_states.h"
#include "script/wave_line.h"
#include "script_api/script_api.h"
#include "world/action_data_admin.h"
#include "world/bullet_creator.h"
#include "world/enemy_creator.h"

namespace {

// The files and names the game asks for by name: without them a part of the game fails.
constexpr const char* kGraphList = GraphicManager::kList;
constexpr const char* kSoundList = SoundManager::kEffectList;
constexpr const char* kMusicList = SoundManager::kMusicList;
constexpr const char* kAnimationList = AnimLib::AnimationDataManager::kList;
constexpr const char* kActionList = ActionDataAdmin::kList;
constexpr const char* kEffectList = NormalEffectCreator::kList;
constexpr const char* kBulletList = BulletCreator::kListName;
constexpr const char* kEnemyList = EnemyCreator::kListName;
constexpr const char* kWaveFile = EnemyGenerator::kDataFile;
constexpr const char* kMessageFile = MessageWindowManager::kMessageFile;
// Loaded first into both the mover and the event state, ahead of the file that must define that
// state's globals.
constexpr const char* kCoroutineFile = "coroutine_manager.lua";
constexpr const char* kMoverFile = "EnemyMover.lua";
constexpr const char* kEventFile = "event_def.lua";
constexpr const char* kTriggerFile = "trigger_def.lua";
constexpr const char* kInitializerFile = "game_init_def.lua";
constexpr const char* kStageInitializer = "NormalStageInitializer";

const std::vector<const char*> kNeededGraphics = {
    "TitleLogo", "Laser64", "LaserCol64", "RoundGauge", "EXPGaugeBoard", "PlayerMeterFrame"};
const std::vector<const char*> kNeededSounds = {
    "TitleSelect",    "Select",          "Define",        "Cancel",       "PlayerShoot",
    "PlayerShoot2",   "PlayerJump",      "PlayerBarrier", "PlayerSquatS", "PlayerSquatE",
    "Damaged",        "PlayerDead",      "PLevelUp",      "PutClone",     "EnemyDead",
    "ExplosionAlert", "Explosion",       "BulletHit",     "Laser0",       "GetEneBall",
    "Warning",        "StartWaveEffect", "ScoreDraw",     "HighScore",    "TalkSound"};
const std::vector<const char*> kNeededMusic = {"Title", "Information", "Ending"};
const std::vector<const char*> kNeededActionSets = {"Player",     "GreenEnemy",      "SkyblueEnemy",
                                                    "RedEnemy",   "PurpleEnemy",     "PinkEnemy",
                                                    "WhiteEnemy", "DropedEnergyBall"};
const std::vector<const char*> kNeededEffects = {"Die1", "Explosion", "BulletDisappear"};
const std::vector<const char*> kNeededBullets = {"PlayerBullet"};
constexpr const char* kEffectKind = "AnimationEffect";
// CheckBulletList spells these three names out in its message, so a motion added here must be
// added there too.
const std::set<std::string> kBulletMotions = {"Straight", "Guided", "Boomerang"};

// Sizes of the rows the game reads.
constexpr size_t kTwoColumns = 2;
// The checks index a row up to its column count minus one with no size test of their own:
// CheckEnemyList reads f[6] because kEnemyColumns is 7. A check of a further column needs a larger
// count here first.
constexpr size_t kSoundColumns = 3;
constexpr size_t kEffectColumns = 3;
constexpr size_t kBulletColumns = 6;
constexpr size_t kEnemyColumns = 7;
// An enemy placed farther from the planet's centre than this is removed at once.
constexpr int kFarthestSpawn = 800;

// The globals the game calls in each state.
const std::vector<const char*> kMoverGlobals = {"CreateMover", "ExcuteMover", "DeleteMover",
                                                "InitEneMvrMgr"};
const std::vector<const char*> kEventGlobals = {"InitEveMgr", "Initialize", "Process",
                                                "CreateEvent", "GetCount"};
const std::vector<const char*> kTriggerGlobals = {"CheckTriggerNameExistence", "ExcuteTrigger"};
const std::vector<const char*> kInitializerGlobals = {"CheckInitializerExistence",
                                                      kStageInitializer};

// The full set of commands CheckMessageLines accepts. Those that take a message number, a label, a
// speaker or an expression are checked there by name as well, so a new command of that sort needs
// a line in both places.
const std::set<std::string> kWindowCommands = {
    "ReadText",    "SelectWindow", "SetVariable",     "Close", "ChangeSpeaker", "ChangeExpression",
    "WaitKeyPush", "WaitTime",     "ChangeDrawSpeed", "Clear", "Jump",          "IfEqualJump",
    "IfnEqualJump"};
// The rest of the block's name after this prefix is the message number, as in "message12".
constexpr const char* kMessagePrefix = "message";
constexpr const char* kSpeakerPrefix = "speaker";
// An expression that each accepted speaker has without listing it.
constexpr const char* kWholeSheet = "original";

// The whole text must convert: "12" passes as an int, while "", "12 ", "1.5" and a number too
// large for T all fail. On failure `out` keeps its old value, so callers must test the result
// before they use it.
template <typename T>
bool Converts(const std::string& text, T* out = nullptr) {
  try {
    const T value = boost::lexical_cast<T>(text);
    if (out != nullptr) *out = value;
    return true;
  } catch (const boost::bad_lexical_cast&) {
    return false;
  }
}

// A colour in C syntax (0x for hexadecimal), the whole cell a number.
bool IsColour(const std::string& cell) {
  // For an empty cell strtol leaves `end` at the start, which is also the cell's end, so the
  // comparison below would let it pass.
  if (cell.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would be taken for a failure.
  errno = 0;
  char* end = nullptr;
  // Base 0 lets the prefix choose: "0xFF8000" gives 16744448, and "010" is octal and gives 8. Text
  // after the number leaves `end` short of the cell's end.
  const long value = std::strtol(cell.c_str(), &end, 0);
  // long may be 64 bits wide, so ERANGE alone would not catch a value beyond 32 bits: 0xFFFFFFFF
  // is 4294967295, above INT32_MAX, and is refused.
  return end == cell.c_str() + cell.size() && errno != ERANGE && value >= INT32_MIN &&
         value <= INT32_MAX;
}

// Puts nothing between the fields, so {"Hel", "lo"} gives "Hello". CheckWaves only asks whether
// the result is empty, which is also the case for a statement made of empty fields.
std::string Joined(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& field : fields) out += field;
  return out;
}

// A text shorter than the prefix compares as unequal, so no length test is needed.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// What the checker says of a wave line the game leaves out; "" for one it takes.
std::string WaveLineRefusal(wave_line::Verdict verdict, const std::vector<std::string>& fields) {
  // The empty string after the switch means that the line is taken, so a verdict added to the enum
  // needs its own case here to be reported.
  switch (verdict) {
    case wave_line::Verdict::kTaken:
      return "";
    case wave_line::Verdict::kWrongFieldCount:
      return std::to_string(fields.size()) +
             " fields; a line is gcnt,t,r,direction,speed,init_id with an optional "
             "count,interval";
    case wave_line::Verdict::kNotANumber:
      return "gcnt, t, r, count and interval must be whole numbers, direction and speed numbers";
    case wave_line::Verdict::kBeforeWaveStart:
      return "gcnt " + fields[0] + " is before the wave starts";
    case wave_line::Verdict::kOutOfRange:
      return "a value is out of range";
  }
  return "";
}

// Lets a unique_ptr own a state, so that it is closed on each way out of CheckLua, an exception
// included.
struct LuaCloser {
  void operator()(lua_State* state) const { lua_close(state); }
};
using LuaPtr = std::unique_ptr<lua_State, LuaCloser>;

const char* TypeName(lua_State* state, int index) {
  return lua_typename(state, lua_type(state, index));
}

// Pushes global `name` without its metamethods: a script's metatable on the globals would run
// its code outside any protected call.
void PushGlobal(lua_State* state, const char* name) {
  // lua_rawget replaces the pushed name with the value, so exactly one value is added to the
  // stack, nil when there is no such global. LUA_GLOBALSINDEX is a pseudo-index and does not shift
  // with the push.
  lua_pushstring(state, name);
  lua_rawget(state, LUA_GLOBALSINDEX);
}

// lua_pcall as a call of the game: under the watchdog and the memory cap.
int ProtectedCall(lua_State* state, int arguments, int results, const char* entry) {
  // A named object, so it lives until the call has returned; an unnamed temporary would be
  // destroyed before the script ran.
  script_sandbox::Entry watched(state, entry);
  // With no error handler given, a failure leaves the error value on top of the stack. Callers
  // read it at -1 and then reset the stack themselves.
  return lua_pcall(state, arguments, results, 0);
}

// The libraries stage scripts reach, and what of os and debug they keep (script_sandbox.h).
const std::set<std::string> kKeptOs = {"clock", "time", "date", "difftime"};
const std::set<std::string> kKeptDebug = {"traceback"};

}  // namespace

std::string StageChecker::Format(const Problem& problem) {
  if (problem.line <= 0) return problem.file + ": " + problem.what;
  return problem.file + ":" + std::to_string(problem.line) + ": " + problem.what;
}

void StageChecker::Report(const std::string& file, int line, std::string what) {
  problems_.push_back({file, line, std::move(what)});
}

void StageChecker::SortByLine(size_t first) {
  std::stable_sort(problems_.begin() + static_cast<long>(first), problems_.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
}

const std::vector<StageChecker::Problem>& StageChecker::Run() {
  // Only the problems are emptied. waves_ and messages_ are filled by inserts that report a
  // repeat, so a checker serves for one Run.
  problems_.clear();
  // Pictures must come before messages, animations before effects, action sets before bullets and
  // enemies, enemies before waves, and all of them before Lua. A check moved ahead of its source
  // would look into an empty set and report each name as missing.
  CheckFileList(kGraphList, kTwoColumns, &graphics_);
  RequireNames(kGraphList, graphics_, kNeededGraphics, "picture");
  CheckSoundList(kSoundList, kNeededSounds);
  CheckSoundList(kMusicList, kNeededMusic);
  CheckFileList(kAnimationList, kTwoColumns, &animations_);
  CheckFileList(kActionList, kTwoColumns, &action_sets_);
  RequireNames(kActionList, action_sets_, kNeededActionSets, "action set");
  CheckEffectList();
  CheckBulletList();
  CheckEnemyList();
  CheckWaves();
  CheckMessages();
  CheckLua();
  return problems_;
}

// Compares with the names the loaders list and loads nothing. The comparison is exact, so a
// difference in upper and lower case counts as another file.
bool StageChecker::HasFile(const std::string& name) {
  for (const auto& loader : files_.loaders()) {
    for (const std::string& have : loader->FileNames()) {
      if (have == name) return true;
    }
  }
  return false;
}

// Reports the file itself before it returns null, so callers simply give up. A file that is listed
// but not yet in memory counts as missing too, which is why RunStageCheck loads all files before
// it builds the checker.
std::shared_ptr<trevok::File> StageChecker::Bytes(const std::string& file) {
  std::shared_ptr<trevok::File> found = files_.FindFile(file);
  if (!found || found->status != trevok::kFileInMemory) {
    Report(file, 0, "missing: the stage has no such file");
    return nullptr;
  }
  return found;
}

// Fills `rows` with the rows after the header that have the needed shape and reports the others by
// line. False means that the file is missing or has no rows at all; a list in which each row is
// malformed still gives true, with `rows` empty.
bool StageChecker::ReadList(const std::string& file, size_t header_rows, size_t columns,
                            Rows* rows) {
  const std::shared_ptr<trevok::File> bytes = Bytes(file);
  if (!bytes) return false;
  Rows all;
  if (ReadCSV(all, bytes->data.get(), static_cast<size_t>(bytes->size), file) != 0) {
    Report(file, 0, "empty: the game cannot read a list without rows");
    return false;
  }
  // The callback refers to `file` and `columns` of this call by reference, so `shape` must not be
  // kept beyond it.
  CSVList::Shape shape{file, columns, header_rows, [&](const CSVList::Row& row) {
                         Report(file, row.line,
                                std::to_string(row.size()) + " fields, the list needs " +
                                    std::to_string(columns) + " (the game skips this row)");
                       }};
  // An author wants every bad row, not the few dozen the game's log names.
  shape.most_bad_row_lines = std::numeric_limits<int>::max();
  rows->clear();
  rows->file = file;
  CSVList::ForEachRow(all, shape, [rows](const CSVList::Row& row) {
    rows->push_back(row);
    return true;
  });
  return true;
}

// A stray '}' makes the script unreadable and gives false, while blocks left open are only
// reported, so the rest of the script is still checked. `lost` is the noun that ends the message:
// "wave" gives "the game reads no wave".
bool StageChecker::ReadScript(const std::string& file, const char* lost, DataScript* script) {
  const std::shared_ptr<trevok::File> bytes = Bytes(file);
  if (!bytes) return false;
  try {
    script->LoadFromMemory(bytes->data.get(), static_cast<size_t>(bytes->size), file);
  } catch (const DataScript::BraceError& error) {
    Report(file, error.line(), std::string("'}' without its '{': the game reads no ") + lost);
    return false;
  }
  for (int line : script->unclosed_blocks()) {
    Report(file, line, "block not closed: the game drops it");
  }
  return true;
}

// The set answers lookups by name, while a repeated row also stays in `rows`, so the callers go on
// to check its other columns.
std::set<std::string> StageChecker::FirstColumn(const std::string& file, const Rows& rows) {
  std::set<std::string> names;
  for (const CSVRow& row : rows) {
    if (!names.insert(row[0]).second) {
      Report(file, row.line, "\"" + row[0] + "\" again: the game keeps the first row");
    }
  }
  return names;
}

// A name that is absent has no line to point to, so the problem is set against the file as a
// whole.
void StageChecker::RequireNames(const std::string& file, const std::set<std::string>& have,
                                const std::vector<const char*>& needed, const char* kind) {
  for (const char* name : needed) {
    if (have.count(name) == 0) {
      Report(file, 0, std::string("no ") + kind + " \"" + name + "\": the game asks for it");
    }
  }
}

// Column 0 is the name and column 1 the file it stands for. `kept`, when given, receives the rows
// so that the caller can check further columns.
void StageChecker::CheckFileList(const std::string& file, size_t columns,
                                 std::set<std::string>* ids, Rows* kept) {
  Rows rows;
  // An unreadable list leaves `ids` as it was, empty on a first run. The names needed from it, and
  // each later reference into it, are then reported on top of the list itself.
  if (!ReadList(file, 0, columns, &rows)) return;
  *ids = FirstColumn(file, rows);
  for (const CSVRow& row : rows) {
    if (!HasFile(row[1])) {
      Report(file, row.line, "file \"" + row[1] + "\" is not in the stage");
    }
  }
  if (kept != nullptr) *kept = std::move(rows);
}

// If the list cannot be read, `ids` and `rows` both stay empty: each needed sound is reported as
// missing and the volume loop has nothing to do.
void StageChecker::CheckSoundList(const std::string& file, const std::vector<const char*>& needed) {
  std::set<std::string> ids;
  Rows rows;
  CheckFileList(file, kSoundColumns, &ids, &rows);
  RequireNames(file, ids, needed, "sound");
  for (const CSVRow& row : rows) {
    int volume = 0;
    // The conversion has to be tested first, since a failed one leaves volume at 0, which is
    // within the range. "0" and "255" pass; "-1", "256" and "80%" do not.
    if (!Converts<int>(row[2], &volume) || volume < 0 || volume > 255) {
      Report(file, row.line, "volume \"" + row[2] + "\" is not a number from 0 to 255");
    }
  }
}

// Column 1 must be the one known kind and column 2 a name from the animation list. Both are tested
// on each row, so one row can give two problems.
void StageChecker::CheckEffectList() {
  Rows rows;
  if (!ReadList(kEffectList, 0, kEffectColumns, &rows)) return;
  const std::set<std::string> effects = FirstColumn(kEffectList, rows);
  RequireNames(kEffectList, effects, kNeededEffects, "effect");
  for (const CSVRow& row : rows) {
    if (row[1] != kEffectKind) {
      Report(kEffectList, row.line,
             "effect kind \"" + row[1] + "\" is unknown (only " + kEffectKind + ")");
    }
    if (animations_.count(row[2]) == 0) {
      Report(kEffectList, row.line, "animation \"" + row[2] + "\" is not in " + kAnimationList);
    }
  }
}

void StageChecker::CheckBulletList() {
  Rows rows;
  // The bullet and enemy lists have one header row, which is left out of `rows`; the other lists
  // read here start with data at once.
  if (!ReadList(kBulletList, 1, kBulletColumns, &rows)) return;
  RequireNames(kBulletList, FirstColumn(kBulletList, rows), kNeededBullets, "bullet");
  for (const CSVRow& f : rows) {
    // The loop goes on after an unknown motion, so that rows below it are checked in the same run.
    if (kBulletMotions.count(f[1]) == 0) {
      Report(kBulletList, f.line,
             "motion \"" + f[1] +
                 "\" is unknown (Straight, Guided or Boomerang); the game stops "
                 "reading the list here");
    }
    if (action_sets_.count(f[2]) == 0) {
      Report(kBulletList, f.line, "action set \"" + f[2] + "\" is not in " + kActionList);
    }
    if (!Converts<int>(f[3]) || !Converts<int>(f[4])) {
      Report(kBulletList, f.line, "blend mode and parameter must be whole numbers");
    }
    if (!IsColour(f[5])) {
      Report(kBulletList, f.line, "colour \"" + f[5] + "\" is not a number (0xRRGGBB)");
    }
  }
}

void StageChecker::CheckEnemyList() {
  Rows rows;
  if (!ReadList(kEnemyList, 1, kEnemyColumns, &rows)) return;
  enemies_ = FirstColumn(kEnemyList, rows);
  for (const CSVRow& f : rows) {
    // Columns 1, 3 and 4 must be whole numbers and column 2 may have a fraction, so "1.5" passes
    // only in column 2.
    if (!Converts<int>(f[1]) || !Converts<double>(f[2]) || !Converts<int>(f[3]) ||
        !Converts<int>(f[4])) {
      Report(kEnemyList, f.line,
             "hit points, invincible time and drop value must be whole numbers and friction a "
             "number; the game cannot load the enemy list");
    }
    if (action_sets_.count(f[6]) == 0) {
      Report(kEnemyList, f.line, "action set \"" + f[6] + "\" is not in " + kActionList);
    }
    // Keeps the mover's name and the row's line for CheckLuaMovers, which asks the mover script
    // about it once that has been loaded.
    enemy_movers_.emplace(f[0], std::make_pair(f[5], f.line));
  }
}

void StageChecker::CheckWaves() {
  // Marks where this file's problems begin. Lines outside the blocks are reported first and the
  // blocks after them, so the sort at the end is what brings them into line order.
  const size_t first = problems_.size();
  DataScript script;
  if (ReadScript(kWaveFile, "wave", &script)) {
    for (const DataBlock::Statement& statement : script.GetRoot()->statements()) {
      // A statement whose fields are all empty carries no data and may stand outside the blocks.
      if (!Joined(statement).empty()) {
        Report(kWaveFile, statement.line, "a line outside any wave block");
      }
    }
    // In the game's order, so that a repeated wave is named where the game meets it again.
    for (const auto& [name, block] : script.GetRoot()->children()) CheckWave(name, *block);
  }
  SortByLine(first);
}

void StageChecker::CheckWave(const std::string& name, const DataBlock& block) {
  int wave = -1;
  // Without a number the block cannot be entered in waves_, so its lines are not looked at.
  if (!wave_line::ReadWaveNumber(name, &wave)) {
    Report(kWaveFile, block.line(), "wave \"" + name + "\" must be named by a whole number from 0");
    return;
  }
  // A repeated wave is reported, but its lines are still checked, and its enemies are counted from
  // 0 again. That differs from a repeated message, whose lines are left alone.
  if (!waves_.insert(wave).second) {
    Report(kWaveFile, block.line(), "wave " + name + " again");
  }
  // Kept as long long, and compared with the limit before each addition, so the running total
  // cannot overflow. Were the limit 100 and 90 enemies counted, a line with 10 more would be taken
  // and one with 20 more would end the wave.
  long long enemies = 0;
  for (const DataBlock::Statement& statement : block.statements()) {
    wave_line::Entry entry;
    const std::string refusal = WaveLineRefusal(wave_line::Read(statement, &entry), statement);
    if (!refusal.empty()) {
      Report(kWaveFile, statement.line, refusal + " (the game skips it)");
      continue;
    }
    if (enemies + entry.count > wave_line::kMostEnemiesPerWave) {
      Report(kWaveFile, statement.line,
             "wave " + name + " would bring more than " +
                 std::to_string(wave_line::kMostEnemiesPerWave) +
                 " enemies: the game reads no further lines of it");
      // The remaining lines of the wave are not read, so enemies named only there do not get into
      // used_enemies_ from this block.
      return;
    }
    enemies += entry.count;
    // An r of 800 passes and 801 is reported. The line counts as taken either way, so its enemies
    // are already in the total and its enemy id is still checked below.
    if (entry.r > kFarthestSpawn) {
      Report(kWaveFile, statement.line,
             "r " + statement[2] + " is beyond " + std::to_string(kFarthestSpawn) +
                 ": the enemy is removed as it appears");
    }
    // Recorded even when the id is unknown. That does no harm, since CheckLuaMovers goes through
    // the rows of the enemy list and only asks whether each one is used.
    used_enemies_.insert(entry.init_id);
    if (enemies_.count(entry.init_id) == 0) {
      Report(kWaveFile, statement.line, "enemy \"" + entry.init_id + "\" is not in " + kEnemyList);
    }
  }
}

// Collects the speakers and message numbers of the whole script first and looks at the lines of
// the messages afterwards, because a line may name a message or speaker whose block stands further
// down.
void StageChecker::CheckMessages() {
  const size_t first = problems_.size();
  DataScript script;
  if (!ReadScript(kMessageFile, "message", &script)) {
    SortByLine(first);
    return;
  }
  // In the game's order, so that of two blocks for one message the one the game keeps is
  // the one taken.
  std::vector<const DataBlock*> messages;
  std::map<int, const DataBlock*> numbered;
  std::set<std::string> speaker_ids;
  // A block whose name starts with neither prefix is passed over without a problem.
  for (const auto& [name, block] : script.GetRoot()->children()) {
    if (StartsWith(name, kSpeakerPrefix)) {
      CheckSpeakers(*block);
      // Takes in each speaker named, even one that CheckSpeakers keeps out of speakers_ because it
      // has no graphic block.
      for (const auto& speaker : block->children()) speaker_ids.insert(speaker.first);
    } else if (StartsWith(name, kMessagePrefix)) {
      int number = 0;
      // "message12" gives 12. A bare "message" leaves an empty text, which does not convert, and
      // "message7" and "message007" are the same number, so the second counts as a repeat.
      const std::string digits = name.substr(std::strlen(kMessagePrefix));
      if (!Converts<int>(digits, &number)) {
        Report(kMessageFile, block->line(), "\"" + name + "\": the number is not whole");
      } else if (!messages_.insert(number).second) {
        Report(kMessageFile, block->line(), "\"" + name + "\" again: the game keeps the first");
      } else {
        messages.push_back(block.get());
        numbered.emplace(number, block.get());
      }
    }
  }
  for (const DataBlock* block : messages) CheckMessageLines(*block);
  SortByLine(first);
  // Runs after the sort, so what it reports follows the problems found above and is not mixed in
  // among them by line.
  CheckTranslations(numbered, speaker_ids);
}

// Checks the speakers of one block and fills speakers_ and expressions_, which CheckMessageLines
// relies on. Several such blocks may occur, and their speakers add up.
void StageChecker::CheckSpeakers(const DataBlock& block) {
  for (const auto& child : block.children()) {
    const std::string& id = child.first;
    const std::shared_ptr<DataBlock>& speaker = child.second;
    auto fail = [&](const std::string& what) {
      Report(kMessageFile, speaker->line(), "speaker \"" + id + "\": " + what + " (left out)");
    };
    bool named = false;
    for (const auto& statement : speaker->statements()) {
      if (!statement.empty() && statement[0] == "name") named = true;
    }
    const std::shared_ptr<DataBlock> graphic = speaker->FindChild("graphic");
    if (!named) fail("no name");
    // Without a graphic block there is nothing further to check, and the speaker does not get into
    // speakers_, so each ChangeSpeaker to it is reported as well. A speaker that lacks only a name
    // or expressions is reported but still entered.
    if (graphic == nullptr) {
      fail("no graphic block");
      continue;
    }
    bool sized = false;
    for (const auto& f : graphic->statements()) {
      if (f.empty()) continue;
      // The size test must come first, as it guards f[1]; a "pass" without a value is reported
      // with an empty name.
      if (f[0] == "pass" && (f.size() < 2 || graphics_.count(f[1]) == 0)) {
        Report(kMessageFile, f.line,
               "picture \"" + (f.size() < 2 ? std::string() : f[1]) + "\" is not in " + kGraphList);
      }
      int w = 0;
      int h = 0;
      if (f[0] == "size") {
        sized =
            f.size() >= 3 && Converts<int>(f[1], &w) && Converts<int>(f[2], &h) && w > 0 && h > 0;
        if (!sized) Report(kMessageFile, f.line, "size needs a width and height over 0");
      }
    }
    const std::shared_ptr<DataBlock> expressions = graphic->FindChild("expression");
    if (expressions == nullptr || expressions->statements().empty()) fail("no expressions");
    // Starts with the whole sheet, so that ChangeExpression may name it although the expression
    // block does not list it.
    std::set<std::string> faces{kWholeSheet};
    if (expressions != nullptr) {
      for (const auto& statement : expressions->statements()) {
        // A malformed expression is not added to `faces`, so a message that uses it is reported
        // too.
        if (statement.size() < 3 || !Converts<int>(statement[1]) || !Converts<int>(statement[2])) {
          Report(kMessageFile, statement.line, "an expression is name,column,row");
          continue;
        }
        faces.insert(statement[0]);
      }
    }
    // Both are filled together, so each id in speakers_ also has its set of expressions.
    speakers_.insert(id);
    expressions_[id] = std::move(faces);
  }
}

void StageChecker::CheckMessageLines(const DataBlock& block) {
  // Labels are gathered in a pass of their own, because a jump may lead to a label further down.
  std::set<std::string> labels;
  for (const auto& statement : block.statements()) {
    const std::string line = Joined(statement);
    if (MessageLine::IsLabel(line)) labels.insert(MessageLine::LabelName(line));
  }
  // The speaker set by the latest ChangeSpeaker, in the order of the lines; jumps are not
  // followed. Until one names a defined speaker, expressions_ has no entry for it and
  // ChangeExpression is not judged.
  std::string speaker;
  for (const auto& statement : block.statements()) {
    const std::string line = Joined(statement);
    const int at = statement.line;
    if (!MessageLine::IsCommand(line)) {
      // A line that is a command only once its leading spaces are cut is reported; any other text,
      // an empty line included, passes as it is.
      const size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos && first > 0 && MessageLine::IsCommand(line.substr(first))) {
        Report(kMessageFile, at, "a space before \\\\ makes the command text");
      }
      continue;
    }
    const MessageLine::Command command = MessageLine::ParseCommand(line);
    const auto& args = command.args;
    // The arguments of an unknown command cannot be judged, so the line ends here with one
    // problem.
    if (kWindowCommands.count(command.name) == 0) {
      Report(kMessageFile, at, "unknown command \"" + command.name + "\"");
      continue;
    }
    // Tests that the argument exists before it reads it, so a missing argument and an unknown
    // number give different messages.
    auto need_message = [&](size_t index) {
      if (args.size() <= index) {
        Report(kMessageFile, at, command.name + " needs a message number");
      } else if (messages_.count(MessageLine::ReadInt(args[index])) == 0) {
        Report(kMessageFile, at, command.name + ": there is no message" + args[index]);
      }
    };
    auto need_label = [&](size_t index) {
      if (args.size() <= index) {
        Report(kMessageFile, at, command.name + " needs a label");
      } else if (labels.count(args[index]) == 0) {
        Report(kMessageFile, at, command.name + ": no label @@" + args[index] + " in this message");
      }
    };
    if (command.name == "ReadText" || command.name == "SelectWindow") need_message(0);
    // The label is the first argument of Jump but the third of the two conditional jumps.
    if (command.name == "Jump") need_label(0);
    if (command.name == "IfEqualJump" || command.name == "IfnEqualJump") need_label(2);
    if (command.name == "ChangeSpeaker") {
      speaker = args.empty() ? "" : args[0];
      if (speakers_.count(speaker) == 0) {
        Report(kMessageFile, at, "speaker \"" + speaker + "\" is not defined");
      }
    }
    // The count must come first: operator[] on an unknown speaker would add an empty entry to
    // expressions_. It also spares a second problem for a speaker already reported as undefined.
    if (command.name == "ChangeExpression" && expressions_.count(speaker) != 0 &&
        (args.empty() || expressions_[speaker].count(args[0]) == 0)) {
      Report(kMessageFile, at,
             "speaker \"" + speaker + "\" has no expression \"" +
                 (args.empty() ? std::string() : args[0]) + "\"");
    }
  }
}

void StageChecker::ReportLuaError(const std::string& file, const std::string& message) {
  // Lua names the chunk as [string "file"]:LINE: what.
  constexpr std::string_view kOpen = "[string \"";
  constexpr std::string_view kClose = "\"]:";
  const size_t close = message.find(kClose);
  if (StartsWith(message, std::string(kOpen)) && close != std::string::npos) {
    const size_t digits = close + kClose.size();
    size_t end = digits;
    while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) ++end;
    // At least one digit is needed, or std::stoi would throw. `end` may equal the message's size,
    // in which case the comparison simply fails.
    if (end > digits && message.compare(end, 2, ": ") == 0) {
      Report(message.substr(kOpen.size(), close - kOpen.size()),
             std::stoi(message.substr(digits, end - digits)), message.substr(end + 2));
      return;
    }
  }
  Report(file, 0, message);
}

// Loads and runs the files in the given order in one state, so a later file sees the globals of an
// earlier one. The first file that is missing or fails ends the check, because the globals it
// would have defined would otherwise be reported one by one as well.
void StageChecker::CheckLuaState(lua_State* state, const std::vector<std::string>& files,
                                 const std::vector<const char*>& globals) {
  for (const std::string& file : files) {
    if (!HasFile(file)) {
      Report(file, 0, "missing: the stage has no such file");
      return;
    }
    // The height of the stack before loading. A failed load may or may not have pushed an error
    // value, and only a higher top shows that there is one to describe.
    const int top = lua_gettop(state);
    const int loaded = FileLoadFuncs::LoadLuaBuffer(state, file);
    if (loaded != FileLoadFuncs::kOk) {
      ReportLuaError(file, lua_gettop(state) > top ? script_sandbox::DescribeError(state, -1)
                                                   : "cannot be loaded");
      lua_settop(state, top);
      return;
    }
    // Loading only compiles the file; running it is what defines its globals.
    if (ProtectedCall(state, 0, 0, file.c_str()) != 0) {
      ReportLuaError(file, script_sandbox::DescribeError(state, -1));
      lua_settop(state, top);
      return;
    }
    lua_settop(state, top);
  }
  // The game calls these by name; the last file of the state is where they belong.
  for (const char* global : globals) {
    // Read without metamethods, so a function that a metatable would supply on lookup still counts
    // as nil here.
    PushGlobal(state, global);
    if (lua_type(state, -1) != LUA_TFUNCTION) {
      Report(files.back(), 0,
             std::string("global \"") + global + "\" must be a function (it is " +
                 TypeName(state, -1) + "); the game calls it");
    }
    lua_pop(state, 1);
  }
}

namespace {

// Calls global `name` with one string argument; the result's Lua type and, for a boolean, its
// value. False with `error` when the call failed.
bool CallWithName(lua_State* state, const char* name, const std::string& argument, int* type,
                  bool* value, std::string* error) {
  // Restored on both ways out, so the call leaves the stack as it found it. The error, type and
  // value have to be read before that, while they are still on top. For a result that is not a
  // boolean, `value` is only Lua's idea of truth, in which 0 is true, so callers must look at
  // `type` first.
  const int top = lua_gettop(state);
  PushGlobal(state, name);
  // Passes the length along, so the name arrives whole even if it contains a zero byte.
  lua_pushlstring(state, argument.data(), argument.size());
  if (ProtectedCall(state, 1, 1, name) != 0) {
    *error = script_sandbox::DescribeError(state, -1);
    lua_settop(state, top);
    return false;
  }
  *type = lua_type(state, -1);
  *value = lua_toboolean(state, -1) != 0;
  lua_settop(state, top);
  return true;
}

// The literal first argument of a call written `call` (with its opening parenthesis) in `code`:
// a quoted string, or a whole number standing alone. False when the call takes anything else.
bool FirstArgument(const std::string& code, const std::string& call, bool quoted,
                   std::string* out) {
  // Only the first such call on the line is looked at. The "(" in `call` matters: it keeps
  // "CreateSingleEventTrigger(" from matching the longer "CreateSingleEventTriggerWithParam(".
  const size_t at = code.find(call);
  if (at == std::string::npos) return false;
  size_t i = code.find_first_not_of(' ', at + call.size());
  if (i == std::string::npos) return false;
  if (quoted) {
    if (code[i] != '"') return false;
    const size_t end = code.find('"', i + 1);
    if (end == std::string::npos) return false;
    *out = code.substr(i + 1, end - i - 1);
    return true;
  }
  const size_t end = code.find_first_not_of("0123456789", i);
  // Fails if there is no digit, or if the digits run to the end of the line with no ")" after
  // them.
  if (end == i || end == std::string::npos) return false;
  // The number must be the whole argument: "SetEnemyGeneration(3)" gives "3", while
  // "SetEnemyGeneration(3 + n)" stops at the "+" and is not judged.
  const size_t close = code.find_first_not_of(' ', end);
  if (close == std::string::npos || code[close] != ')') return false;
  *out = code.substr(i, end - i);
  return true;
}

// Asked before a script's function is called by name. If the function is absent because its file
// failed to load, that has been reported already, and the questions that depend on it are left
// out.
bool IsFunction(lua_State* state, const char* name) {
  PushGlobal(state, name);
  const bool function = lua_type(state, -1) == LUA_TFUNCTION;
  lua_pop(state, 1);
  return function;
}

}  // namespace

void StageChecker::CheckLua() {
  script_api::InstallStateApis();
  // Each state has its own globals, which is why the coroutine file is loaded twice. The states
  // stay open to the end of the function, since the checks further down ask the loaded scripts
  // again.
  LuaPtr mover(script_states::CreateMoverState());
  CheckLuaState(mover.get(), {kCoroutineFile, kMoverFile}, kMoverGlobals);
  LuaPtr event(script_states::CreateEventState());
  CheckLuaState(event.get(), {kCoroutineFile, kEventFile}, kEventGlobals);
  LuaPtr trigger(script_states::CreateTriggerState());
  CheckLuaState(trigger.get(), {kTriggerFile}, kTriggerGlobals);
  LuaPtr initializer(script_states::CreateInitializerState());
  CheckLuaState(initializer.get(), {kInitializerFile}, kInitializerGlobals);

  if (IsFunction(initializer.get(), "CheckInitializerExistence")) {
    int type = LUA_TNIL;
    bool known = false;
    std::string error;
    if (!CallWithName(initializer.get(), "CheckInitializerExistence", kStageInitializer, &type,
                      &known, &error)) {
      ReportLuaError(kInitializerFile, error);
    } else if (type != LUA_TBOOLEAN || !known) {
      // Only the boolean true is accepted; a number or a string, though true in Lua, is reported
      // as well.
      Report(
          kInitializerFile, 0,
          std::string("CheckInitializerExistence(\"") + kStageInitializer + "\") must answer true");
    }
  }
  CheckLuaTriggerNames(trigger.get());
  CheckLuaMessages(event.get());
  CheckLuaMovers(mover.get());
  CheckCreateEnemyCalls();
  CheckRemovedNames();
}

namespace {

// The two written-out names of each `CreateEnemy("A", "B"` in `code`.
std::vector<std::pair<std::string, std::string>> CreateEnemyNames(const std::string& code) {
  std::vector<std::pair<std::string, std::string>> calls;
  constexpr std::string_view kName = "CreateEnemy";
  // Finds each call on the line, not just the first. CreateEnemy("A1", "Bob", 3) gives the pair A1
  // and Bob, while CreateEnemy(id, "Bob") gives nothing, and a longer name such as
  // CreateEnemyGroup fails at the expected "(".
  for (size_t at = code.find(kName); at != std::string::npos; at = code.find(kName, at + 1)) {
    // The reading position shared by the three lambdas below: each match moves it on, so the order
    // of the calls in the condition is the order of the text.
    size_t i = at + kName.size();
    auto skip = [&] {
      while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    };
    auto expect = [&](char wanted) {
      skip();
      if (i >= code.size() || code[i] != wanted) return false;
      ++i;
      return true;
    };
    auto quoted = [&](std::string* out) {
      if (!expect('"')) return false;
      const size_t end = code.find('"', i);
      if (end == std::string::npos) return false;
      *out = code.substr(i, end - i);
      i = end + 1;
      return true;
    };
    std::string first;
    std::string second;
    // Stops at the first piece that does not fit, so a pair is added only when both names were
    // read.
    if (expect('(') && quoted(&first) && expect(',') && quoted(&second)) {
      calls.emplace_back(first, second);
    }
  }
  return calls;
}

}  // namespace

void StageChecker::CheckCreateEnemyCalls() {
  // Only calls with two written-out names can be judged.
  for (const char* file : {kEventFile, kInitializerFile, kCoroutineFile}) {
    const std::vector<std::string> lines = CodeLines(file);
    for (size_t i = 0; i < lines.size(); ++i) {
      for (const auto& [first, second] : CreateEnemyNames(lines[i])) {
        if (enemies_.count(first) != 0) continue;
        const int line = static_cast<int>(i) + 1;
        // The first name is unknown at this point. If the second is a known enemy, the two are
        // most likely in the wrong order, which deserves its own message.
        if (enemies_.count(second) != 0) {
          Report(file, line,
                 "CreateEnemy(\"" + first + "\", \"" + second +
                     "\", ...): the arguments look swapped: the enemy init id of " + kEnemyList +
                     " comes first, the character's name second");
        } else {
          Report(
              file, line,
              "CreateEnemy: enemy \"" + first + "\" (its first argument) is not in " + kEnemyList);
        }
      }
    }
  }
}

// Gives the file's lines with everything from "--" on cut off, so that commented-out code is not
// judged. A missing file gives no lines and no problem, as CheckLuaState is the one to report it.
std::vector<std::string> StageChecker::CodeLines(const char* file) {
  std::vector<std::string> lines;
  std::shared_ptr<trevok::File> found = files_.FindFile(file);
  if (!found || found->status != trevok::kFileInMemory) return lines;
  const std::string text = text::DecodeResourceText(
      std::string_view(found->data.get(), static_cast<size_t>(found->size)));
  size_t start = 0;
  // With "a\nb", of size 3, the lines end at 1 and 3, and `start` then becomes 4 and ends the
  // loop. Blank lines are kept too, so the entry at index i is line i + 1 of the file, which the
  // callers rely on for their line numbers.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    lines.push_back(line.substr(0, line.find("--")));
  }
  return lines;
}

namespace {

// The arguments of the call whose "(" is at `open` in `code`, split at the call's own commas;
// false when the call does not close on this line.
bool CallArguments(const std::string& code, size_t open, std::vector<std::string>* args) {
  args->clear();
  // Counts the brackets open inside the argument, so that only commas at depth 0 split. From
  // f(g(1, 2), "a,b") come g(1, 2) and "a,b", the second with its leading space.
  int depth = 0;
  char quote = 0;
  std::string current;
  for (size_t i = open + 1; i < code.size(); ++i) {
    const char c = code[i];
    if (quote != 0) {
      if (c == '\\' && i + 1 < code.size()) current += code[i++];
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == ')' && depth == 0) {
      // The closing bracket also ends the last argument, so a call without arguments gives one
      // empty string rather than an empty list.
      args->push_back(current);
      return true;
    } else if (c == ')' || c == '}' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      args->push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  return false;
}

// The value of a Lua expression in `state` when it is a number; false for anything else,
// failures included (an expression over a function's own locals has no value here).
bool EvaluateNumber(lua_State* state, const std::string& expression, lua_Number* value) {
  // The expression is really run in `state`, so it sees the globals the scripts have defined, and
  // a function called in it takes effect there.
  if (expression.find_first_not_of(" \t") == std::string::npos) return false;
  // In Lua, brackets around an expression cut several results down to one.
  const std::string chunk = "return (" + expression + ")";
  const int top = lua_gettop(state);
  // Each step runs only if the one before it succeeded. The exact type is compared because
  // lua_isnumber would also accept a string such as "12".
  const bool ok = luaL_loadbuffer(state, chunk.data(), chunk.size(), "=check-stage") == 0 &&
                  ProtectedCall(state, 0, 1, "check-stage") == 0 &&
                  lua_type(state, -1) == LUA_TNUMBER;
  if (ok) *value = lua_tonumber(state, -1);
  lua_settop(state, top);
  return ok;
}

}  // namespace

namespace {

// The cast is needed because isalnum is undefined for negative values, which the bytes of
// non-ASCII text have where char is signed.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The Lua name starting at `at` (letters, digits, '_'; dots too with `dotted`).
std::string NameAt(const std::string& code, size_t at, bool dotted = false) {
  size_t end = at;
  while (end < code.size() && (IsNameChar(code[end]) || (dotted && code[end] == '.'))) ++end;
  // A name cannot start with a digit, so a number gives "" here just as an empty place does.
  if (end == at || std::isdigit(static_cast<unsigned char>(code[at]))) return "";
  return code.substr(at, end - at);
}

size_t SkipSpaces(const std::string& code, size_t at) {
  while (at < code.size() && (code[at] == ' ' || code[at] == '\t')) ++at;
  return at;
}

// The names in `code` that stand alone (not a field or method of something else), with their
// places.
std::vector<std::pair<size_t, std::string>> FreeNames(const std::string& code) {
  // Goes through the line once and steps over quoted strings. In "x = os.time() + obj.io" it finds
  // x, os and obj, but not time or io, which belong to something else.
  std::vector<std::pair<size_t, std::string>> names;
  char quote = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quote != 0) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    // Only the first character of a word may start a name, so the tail of "12ab" is not taken for
    // a name after the whole has been refused.
    if (!IsNameChar(c) || (i > 0 && IsNameChar(code[i - 1]))) continue;
    std::string name = NameAt(code, i);
    if (name.empty()) continue;
    // Looks back over spaces, so that "os . time" still shows time as a field.
    size_t before = i;
    while (before > 0 && (code[before - 1] == ' ' || code[before - 1] == '\t')) --before;
    const bool member = before > 0 && (code[before - 1] == '.' || code[before - 1] == ':');
    if (!member) names.emplace_back(i, name);
    // Moves to the last character of the name; the loop's own step then goes on behind it.
    i += name.size() - 1;
  }
  return names;
}

// "function NAME(a, b)" on this line: the name and its parameters.
bool FunctionDefinition(const std::string& code, std::string* name,
                        std::vector<std::string>* parameters) {
  // The first word "function" on the line decides. On a line without one, `name` and `parameters`
  // stay as they were, which lets CheckLuaMessages carry the current function on from line to
  // line.
  for (const auto& [at, word] : FreeNames(code)) {
    if (word != "function") continue;
    const size_t start = SkipSpaces(code, at + word.size());
    *name = NameAt(code, start, true);
    // An anonymous function leaves `name` empty, and CheckLuaMessages then learns nothing from
    // window calls until the next named definition.
    if (name->empty()) return false;
    const size_t open = SkipSpaces(code, start + name->size());
    const size_t close = code.find(')', open);
    if (open >= code.size() || code[open] != '(' || close == std::string::npos) return false;
    parameters->clear();
    std::stringstream list(code.substr(open + 1, close - open - 1));
    // An empty list gives no parameters at all. A blank piece between commas is kept as "", so the
    // others keep their places.
    for (std::string p; std::getline(list, p, ',');) {
      const size_t first = p.find_first_not_of(" \t");
      parameters->push_back(
          first == std::string::npos ? "" : p.substr(first, p.find_last_not_of(" \t") - first + 1));
    }
    return true;
  }
  return false;
}

}  // namespace

void StageChecker::CheckLuaMessages(lua_State* event_state) {
  // The calls that open a talk, by the place of their message number among their arguments:
  // the game's two, and the event scripts' own functions that hand one of their parameters
  // on to them (as the shipped Talk(game, message) does).
  std::map<std::string, size_t> talks = {{"CreateTextWindow", 0}, {"CreateTextWindowInTop", 0}};
  std::map<const char*, std::vector<std::string>> files;
  for (const char* file : {kCoroutineFile, kEventFile}) files[file] = CodeLines(file);
  // First pass: learns which functions hand a parameter on. Inside "function Talk(game, message)",
  // the call "CreateTextWindow(message)" enters Talk with place 1, and the second pass then judges
  // the 12 in "Talk(game, 12)". It has to finish over both files first, since a call may stand
  // above the definition or in the other file.
  for (const auto& [file, lines] : files) {
    std::vector<std::string> parameters;
    std::string function;
    for (const std::string& code : lines) {
      // Both values hold until the next definition, so a window call on a later line is put down
      // to the function last opened.
      FunctionDefinition(code, &function, &parameters);
      for (const char* window : {"CreateTextWindow", "CreateTextWindowInTop"}) {
        const size_t at = code.find(std::string(window) + "(");
        if (function.empty() || at == std::string::npos) continue;
        std::vector<std::string> args;
        if (!CallArguments(code, at + std::strlen(window), &args) || args.size() != 1) continue;
        const std::string argument = NameAt(code, SkipSpaces(code, at + std::strlen(window) + 1));
        const auto found = std::find(parameters.begin(), parameters.end(), argument);
        if (!argument.empty() && found != parameters.end()) {
          talks[function] = static_cast<size_t>(found - parameters.begin());
        }
      }
    }
  }
  // Second pass: judges each call of a function in `talks` whose arguments close on the same line.
  for (const auto& [file, lines] : files) {
    for (size_t index = 0; index < lines.size(); ++index) {
      const std::string& code = lines[index];
      for (const auto& [name, place] : talks) {
        for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
          const size_t end = at + name.size();
          // A match inside a longer name is no call. A longer name that merely starts with this
          // one fails at the next test, because no "(" follows: "CreateTextWindow" is found in
          // "CreateTextWindowInTop(" but is followed by "I".
          const bool whole = (at == 0 || !IsNameChar(code[at - 1])) && end < code.size();
          const size_t open = SkipSpaces(code, end);
          std::vector<std::string> args;
          if (!whole || open >= code.size() || code[open] != '(' ||
              code.find("function " + name) != std::string::npos ||
              !CallArguments(code, open, &args) || args.size() <= place) {
            continue;
          }
          lua_Number value = 0;
          // An argument without a value here, such as a local variable, is passed over rather than
          // reported.
          if (!EvaluateNumber(event_state, args[place], &value)) continue;
          const int line = static_cast<int>(index) + 1;
          // Written as a negated range so that NaN, for which both comparisons are false, ends up
          // here too. The bounds lie one beyond those of int because the cast below drops the
          // fraction: 2147483647.5 still becomes 2147483647, whereas casting a value outside the
          // bounds would be undefined.
          if (!(value > -2147483649.0 && value < 2147483648.0)) {
            const std::string& text = args[place];
            const size_t first = text.find_first_not_of(" \t");
            Report(file, line,
                   "message number " +
                       text.substr(first, text.find_last_not_of(" \t") - first + 1) +
                       " is out of range");
            continue;
          }
          // The fraction is dropped, so 12.7 is looked up as message 12.
          const int number = static_cast<int>(value);
          if (messages_.count(number) == 0) {
            Report(file, line,
                   "there is no message" + std::to_string(number) + " in " + kMessageFile);
          }
        }
      }
    }
  }
}

void StageChecker::CheckLuaMovers(lua_State* mover_state) {
  // Asked as the game asks when an enemy starts, without the enemy: a mover the script does
  // not know answers a negative id. One that fails without its enemy cannot be told apart
  // and is left alone.
  if (!IsFunction(mover_state, "CreateMover")) return;
  // Only the enemies the stage brings on matter: those of the waves and those a script names.
  std::set<std::string> used = used_enemies_;
  for (const char* file : {kEventFile, kInitializerFile, kMoverFile}) {
    for (const std::string& code : CodeLines(file)) {
      // Any mention of the id in double quotes counts as use, whatever call it stands in. The
      // quotes keep a short id from matching inside a longer one.
      for (const auto& [enemy, mover] : enemy_movers_) {
        if (code.find("\"" + enemy + "\"") != std::string::npos) used.insert(enemy);
      }
    }
  }
  std::map<std::string, int> movers;  // the first line of the list naming each
  for (const auto& [enemy, mover] : enemy_movers_) {
    if (used.count(enemy) == 0) continue;
    const auto known = movers.find(mover.first);
    // Several enemies may share a mover. It is asked about once, and the problem names the
    // smallest line, whatever order the enemies are walked in.
    if (known == movers.end() || known->second > mover.second) movers[mover.first] = mover.second;
  }
  for (const auto& [name, line] : movers) {
    const int top = lua_gettop(mover_state);
    PushGlobal(mover_state, "CreateMover");
    lua_pushlstring(mover_state, name.data(), name.size());
    lua_pushnil(mover_state);
    // A failed call or an answer that is not a number gives no problem; what it left on the stack
    // is dropped by the lua_settop at the end of the loop.
    if (ProtectedCall(mover_state, 2, 1, "CreateMover") == 0 &&
        lua_type(mover_state, -1) == LUA_TNUMBER) {
      const lua_Number id = lua_tonumber(mover_state, -1);
      if (id < 0) {
        Report(kEnemyList, line, "mover \"" + name + "\" is not in " + kMoverFile);
      } else if (IsFunction(mover_state, "DeleteMover")) {
        // A mover created only for the question is deleted again, so it does not stay behind for
        // the next one. With DeleteMover pushed, the id lies at -2 and is copied as its argument;
        // the outcome of the call does not matter.
        PushGlobal(mover_state, "DeleteMover");
        lua_pushvalue(mover_state, -2);
        ProtectedCall(mover_state, 1, 0, "DeleteMover");
      }
    }
    lua_settop(mover_state, top);
  }
}

void StageChecker::CheckRemovedNames() {
  // These names count only with a field after them, so "os.execute" is reported, "os.time" is
  // kept, and a bare "io" passes.
  const std::set<std::string> libraries = {"io", "package", "os", "debug"};
  // These are reported wherever they stand alone as a name, called or not. As a field of something
  // else, as in "loader.require", they do not come out of FreeNames and pass.
  const std::set<std::string> functions = {"dofile", "loadfile", "require", "module", "newproxy"};
  for (const char* file :
       {kCoroutineFile, kMoverFile, kEventFile, kTriggerFile, kInitializerFile}) {
    const std::vector<std::string> lines = CodeLines(file);
    for (size_t index = 0; index < lines.size(); ++index) {
      const std::string& code = lines[index];
      const int line = static_cast<int>(index) + 1;
      for (const auto& [at, word] : FreeNames(code)) {
        if (functions.count(word) != 0) {
          Report(file, line, word + " is not available to stage scripts");
          continue;
        }
        if (libraries.count(word) == 0) continue;
        const size_t dot = SkipSpaces(code, at + word.size());
        if (dot >= code.size() || code[dot] != '.') continue;
        const std::string name = NameAt(code, SkipSpaces(code, dot + 1));
        const bool kept = (word == "os" && kKeptOs.count(name) != 0) ||
                          (word == "debug" && kKeptDebug.count(name) != 0);
        if (!name.empty() && !kept) {
          Report(file, line, word + "." + name + " is not available to stage scripts");
        }
      }
    }
  }
}

void StageChecker::CheckLuaTriggerNames(lua_State* trigger_state) {
  // Triggers and waves the event and initializer scripts name outright: a typing error there
  // would only show when the game reaches the line.
  const bool can_ask = IsFunction(trigger_state, "CheckTriggerNameExistence");
  // A missing file is passed over quietly here, and the line numbers are counted along with the
  // text, blank lines included.
  for (const char* file : {kEventFile, kInitializerFile, kCoroutineFile}) {
    std::string text;
    std::shared_ptr<trevok::File> found = files_.FindFile(file);
    if (!found || found->status != trevok::kFileInMemory) continue;
    text = text::DecodeResourceText(
        std::string_view(found->data.get(), static_cast<size_t>(found->size)));
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
      const size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      start = end + 1;
      ++number;
      const size_t comment = line.find("--");
      const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
      std::string name;
      // If the script lacks the question function, triggers are not judged, but the wave check
      // below still runs. At most one trigger per line is taken, the form without a parameter
      // being tried first.
      if (can_ask && (FirstArgument(code, "CreateSingleEventTrigger(", true, &name) ||
                      FirstArgument(code, "CreateSingleEventTriggerWithParam(", true, &name))) {
        int type = LUA_TNIL;
        bool known = false;
        std::string error;
        if (!CallWithName(trigger_state, "CheckTriggerNameExistence", name, &type, &known,
                          &error)) {
          ReportLuaError(kTriggerFile, error);
        } else if (type != LUA_TBOOLEAN) {
          Report(kTriggerFile, 0, "CheckTriggerNameExistence must answer a boolean");
        } else if (!known) {
          Report(file, number, "trigger \"" + name + "\" is not in " + kTriggerFile);
        }
      }
      int wave = 0;
      if (FirstArgument(code, "SetEnemyGeneration(", false, &name)) {
        // FirstArgument hands over digits only, so the one way to fail here is a number too large
        // for int, such as 99999999999.
        if (!Converts<int>(name, &wave)) {
          Report(file, number, "wave number " + name + " is out of range");
        } else if (waves_.count(wave) == 0) {
          Report(file, number, "there is no wave " + name + " in " + kWaveFile);
        }
      }
    }
  }
}

namespace {

constexpr const char* kDataFolder = FileLoadManager::kDataFolder;
constexpr const char* kTestDataFolder = FileLoadManager::kTestDataFolder;
constexpr const char* kArchive = FileLoadManager::kArchive;

// The file mode of the settings (1, the archive, when the key is absent); -1 when the
// settings cannot be read, with the reason in `why`.
int FileModeOfSettings(std::string* why) {
  // The inner catch must take out_of_range first, as the outer one would otherwise treat an absent
  // key as unreadable settings. `why` is filled only by the outer catch, and RunStageCheck picks
  // its message by whether it is empty.
  try {
    InitDatas::LoadInitData();
    try {
      return InitDatas::GetInt("System", "FileMode");
    } catch (const std::out_of_range&) {
      return 1;
    }
  } catch (const std::exception& e) {
    *why = e.what();
  }
  return -1;
}

}  // namespace

// Returns 0 only when the check ran and found nothing. A setup failure counts as one problem and
// returns 1, so a calling script can go by the exit code alone.
int RunStageCheck(const char* log_path, const std::string& pack) {
  // The log takes standard output over; the problems go to what it was before, too.
  FILE* terminal = stdout;
  // Closes the copy of standard output on each way out, the early returns included.
  std::unique_ptr<FILE, int (*)(FILE*)> kept(nullptr, std::fclose);
  if (log_path != nullptr) {
    // Text still in the buffer must go out before the redirection, or it would land in the log.
    std::fflush(stdout);
    // The duplicate descriptor keeps pointing at the old output after stdout has been turned to
    // the log. If the copy cannot be made, `terminal` stays stdout and `say` writes each line
    // once, through the log alone.
    const int copy = dup(fileno(stdout));
    if (copy >= 0) kept.reset(fdopen(copy, "w"));
    if (kept) terminal = kept.get();
    logging::RedirectTo(log_path);
  }
  Log("ステージのデータを検査します。\n");
  auto say = [&](const std::string& line) {
    Log("%s\n", line.c_str());
    // Without a separate terminal this would print each line a second time to the same place.
    if (terminal != stdout) {
      std::fprintf(terminal, "%s\n", line.c_str());
      std::fflush(terminal);
    }
  };
  std::string why;
  const int file_mode = FileModeOfSettings(&why);
  auto& files = FileLoadManager::GetInstance();
  if (file_mode == 0) {
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataFolder));
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kTestDataFolder));
  } else if (file_mode == 1) {
    files.AddLoader(std::make_unique<trevok::ArchiveLoader>(kArchive));
  } else {
    // Any mode other than 0 and 1 ends up here, including the -1 for unreadable settings; an empty
    // `why` means that the value itself was wrong.
    say(StageChecker::Format({INILoader::kFileName, 0,
                              why.empty() ? "FileMode must be 0 (folders) or 1 (archive)"
                                          : "cannot be read (" + why + ")"}));
    say("check-stage: 1 problem");
    return 1;
  }
  stage_pack::SetFolder(pack);
  if (!stage_pack::AddLoader(files)) {
    say(StageChecker::Format({pack, 0, "--pack: not a folder"}));
    say("check-stage: 1 problem");
    return 1;
  }
  if (files.Init() != 0) {
    say(StageChecker::Format(
        {file_mode == 0 ? kDataFolder : kArchive, 0, "the stage's files cannot be opened"}));
    say("check-stage: 1 problem");
    return 1;
  }
  stage_pack::LogShadowed(files);
  // Must come before the checker runs, because StageChecker::Bytes and CodeLines only accept files
  // that are in memory.
  files.LoadAllFile();
  StageChecker checker(files);
  // A reference into `checker`, so it is valid only as long as that object lives.
  const auto& problems = checker.Run();
  for (const auto& problem : problems) say(StageChecker::Format(problem));
  if (problems.empty()) {
    say("check-stage: no problems");
    return 0;
  }
  say("check-stage: " + std::to_string(problems.size()) +
      (problems.size() == 1 ? " problem" : " problems"));
  return 1;
}
