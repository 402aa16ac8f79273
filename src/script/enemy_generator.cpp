/*
 * Turns the wave blocks of a data file into timetables and plays one wave at a time. LoadData
 * fills table_ with entries by spawn frame under each wave number; SetEnemyGeneration makes the
 * chosen wave's enemies ahead of time into pending_, keyed by release frame; Update hands them to
 * CharacterController as frame_count_ reaches their keys. state_ enforces the order: choose,
 * start, then one Update per frame until pending_ is empty. The planet and target must be set
 * before a wave is chosen, because its enemies take both when they are made.
 */
#include "script/enemy_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/log.h"
#include "resources/data_script.h"
#include "resources/file_load_funcs.h"
#include "world/character_base.h"
#include "world/character_controller.h"
#include "world/character_manager.h"
#include "world/planet.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Reads one line of wave `wave`; false, logged, for a line the wave leaves out.
bool ReadLine(const std::string& wave, const DataBlock::Statement& line,
              EnemyGenerator::Entry* entry) {
  switch (wave_line::Read(line, entry)) {
    case wave_line::Verdict::kTaken:
      return true;
    case wave_line::Verdict::kWrongFieldCount:
      // Logs only the size: a line with the wrong number of fields may lack the columns that the
      // other messages quote.
      Log("生成データのパラメータ数が不正です。:GenNum=%s(%d/%d)\n", wave.c_str(),
          static_cast<int>(line.size()), static_cast<int>(wave_line::kShortLine));
      return false;
    case wave_line::Verdict::kBeforeWaveStart:
      Log("生成時間が不正です。::GenNum=%d(%s)\n", entry->spawn_frame, wave.c_str());
      return false;
    case wave_line::Verdict::kNotANumber:
      Log("生成データのパラメータが不正です。:GenNum=%s(gcnt=%s,t=%s,r=%s,init_id=%s)\n",
          wave.c_str(), line[0].c_str(), line[1].c_str(), line[2].c_str(), line[3].c_str());
      return false;
    case wave_line::Verdict::kOutOfRange:
      Log("\"%s\"の生成データの値が範囲外です。:GenNum=%s(gcnt=%s,direction=%s,speed=%s,"
          "count=%d,interval=%d)\n",
          EnemyGenerator::kDataFile, wave.c_str(), line[0].c_str(), line[3].c_str(),
          line[4].c_str(), entry->count, entry->interval);
      return false;
  }
  return false;
}

double Radians(double degrees) { return degrees / 180.0 * kPi; }

}  // namespace

EnemyGenerator& EnemyGenerator::GetInstance() {
  static EnemyGenerator instance;
  return instance;
}

EnemyGenerator::EnemyGenerator() { Log("Enemygeneratorのインスタンスが作成されました。\n"); }

EnemyGenerator::~EnemyGenerator() { Log("Enemygeneratorのインスタンスが破棄されました。\n"); }

int EnemyGenerator::Init() {
  if (LoadData() != 0) {
    Log("EnemyGeneratorの初期化に失敗しました。\n");
    return -1;
  }
  pending_.clear();
  current_wave_ = -1;
  frame_count_ = 0;
  state_ = kIdle;
  Log("EnemyGeneratorが初期化されました。\n");
  return 0;
}

int EnemyGenerator::LoadData() {
  // LoadWave adds to whatever timetable it finds under a number, so a second load without this
  // would double the waves.
  table_.clear();
  DataScript script;
  int loaded = -1;
  try {
    loaded = FileLoadFuncs::LoadDataScript(&script, kDataFile);
  } catch (const std::domain_error&) {
    // A stray closing brace: the file cannot be read as waves at all.
    loaded = -1;
  }
  if (loaded != 0 || script.GetRoot() == nullptr) {
    Log("\"%s\"の読み込みに失敗しました。\n", kDataFile);
    return -1;
  }
  for (const auto& [name, block] : script.GetRoot()->children()) LoadWave(name, *block);
  return 0;
}

void EnemyGenerator::LoadWave(const std::string& name, const DataBlock& block) {
  int wave = -1;
  if (!wave_line::ReadWaveNumber(name, &wave)) {
    Log("生成ナンバーが不正です。:%s\n", name.c_str());
    return;
  }
  // A wave whose lines are all rejected still exists: it starts and ends at once.
  Timetable& timetable = table_[wave];
  long long enemies = 0;
  int line_number = 0;
  for (const DataBlock::Statement& line : block.statements()) {
    ++line_number;
    Entry entry;
    if (!ReadLine(name, line, &entry)) continue;
    // Tested before the line is taken, so a line is never taken in part, and the first one over
    // the limit ends the block. With a limit of 100 and 90 enemies so far, a line of 20 stops the
    // wave at 90, even if a later line of 5 would fit.
    if (enemies + entry.count > wave_line::kMostEnemiesPerWave) {
      Log("\"%s\"の生成データが多すぎます。:GenNum=%s(%d体まで) %d行目から先は読み込みません。\n",
          kDataFile, name.c_str(), wave_line::kMostEnemiesPerWave, line_number);
      return;
    }
    enemies += entry.count;
    // Equal frames keep the order of the file.
    timetable.emplace(entry.spawn_frame, entry);
  }
}

int EnemyGenerator::Reset() {
  ClearRun();
  target_.reset();
  return 0;
}

void EnemyGenerator::ClearRun() {
  frame_count_ = 0;
  current_wave_ = -1;
  state_ = kIdle;
  pending_.clear();
}

int EnemyGenerator::SetEnemyGeneration(int wave) {
  if (state_ == kPreparing) return -2;
  // Looked up before anything changes: an unknown wave leaves the current run as it was.
  const auto found = table_.find(wave);
  if (found == table_.end()) return -1;
  Prepare(found->second);
  current_wave_ = wave;
  state_ = kReady;
  return 0;
}

void EnemyGenerator::Prepare(const Timetable& timetable) {
  Log("EnemyGenerator 生成リストのコピー及び敵のインスタンスの作成を開始します...\n");
  pending_.clear();
  for (const auto& [frame, entry] : timetable) {
    for (int copy = 0; copy < entry.count; ++copy) {
      // The character management logs an enemy it could not make; that copy is left out.
      std::shared_ptr<CharacterBase> enemy = MakeEnemy(entry);
      // Spawn frame 60 with count 3 and interval 10 gives keys 60, 70 and 80. The key uses the
      // copy's number, so if the second copy could not be made the third still comes at 80.
      if (enemy != nullptr) pending_.emplace(frame + copy * entry.interval, enemy);
    }
  }
  Log("EnemyGenerator 敵生成の準備が完了しました!\n");
}

std::shared_ptr<CharacterBase> EnemyGenerator::MakeEnemy(const Entry& entry) const {
  std::shared_ptr<CharacterBase> enemy =
      CharacterManager::GetInstance().Create(CharacterBase::kEnemy, entry.init_id);
  if (enemy == nullptr) return nullptr;
  enemy->SetBelongingPlanet(planet_);
  enemy->SetTarget(target_);
  enemy->t = entry.t;
  enemy->r = entry.r;
  if (planet_ != nullptr) {
    // t is an angle in degrees around the planet's centre and r the distance from it: t=90, r=200
    // with the planet at (400, 300) gives (400, 500).
    enemy->x = planet_->x + entry.r * std::cos(Radians(entry.t));
    enemy->y = planet_->y + entry.r * std::sin(Radians(entry.t));
  } else {
    // Without a planet t and r serve as plain coordinates, r with its sign turned: t=50, r=20
    // gives (50, -20).
    enemy->x = entry.t;
    enemy->y = -entry.r;
  }
  // Direction 0 puts the whole speed into vh and 90 into vr; speed 4 at 30 degrees gives about
  // 3.46 and 2.
  enemy->vh = entry.speed * std::cos(Radians(entry.direction));
  enemy->vr = entry.speed * std::sin(Radians(entry.direction));
  return enemy;
}

int EnemyGenerator::StartEnemyGeneration() {
  if (state_ != kReady) return -1;
  state_ = kGenerating;
  Log("EnemyGenerator 敵の生成を開始しました。\n");
  return 0;
}

int EnemyGenerator::Step() {
  auto& controller = CharacterController::GetInstance();
  // Matches the exact frame only. The count must go up by one per Step, since an enemy whose frame
  // was skipped would stay in pending_ and the wave would never end.
  const auto due = pending_.equal_range(frame_count_);
  for (auto it = due.first; it != due.second; ++it) controller.RegisterCharacter(it->second);
  pending_.erase(due.first, due.second);
  if (!pending_.empty()) return 1;
  frame_count_ = 0;
  return 0;
}

void EnemyGenerator::Update() {
  if (state_ != kGenerating) return;
  if (Step() == 1) {
    // Counted after the step, so frame 0 is a release frame too.
    ++frame_count_;
    return;
  }
  current_wave_ = -1;
  state_ = kIdle;
  Log("EnemyGenerator 敵の生成が終了しました。\n");
}

// Counts from the timetable, not from pending_, so copies that could not be made are included and
// the wave need not be chosen first.
int EnemyGenerator::GetGenerateEnemyCount(int wave) const {
  const auto found = table_.find(wave);
  if (found == table_.end()) return -1;
  long long total = 0;
  for (const auto& [frame, entry] : found->second) total += entry.count;
  return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

// These numbers differ from the enum's: kGenerating is 0 in state_ but answers 1, and kIdle is 1
// but answers 0.
int EnemyGenerator::Status() const {
  switch (state_) {
    case kGenerating:
      return 1;
    case kPreparing:
      return 2;
    case kReady:
      return 3;
    default:
      return 0;
  }
}
