/*
 * Wraps a Game so that its play can be recorded on a tape or driven by one. Init picks the mode
 * from the shared TapeDeck, and a Host placed between the game and the program swaps the keys and
 * holds back the statistics accordingly. Recording stores the held input before each game update
 * and takes check values every 60 frames; playback feeds the same input in the same order and
 * compares those values. The tape's state lives in the deck, not in the scene, so it can run on
 * through several games until End finds that the next scene is no other TapedGame.
 */
#include "app/scenes/taped_game.h"

#include <lua.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <sstream>
#include <utility>

#include "app/scenes/screen_manager.h"
#include "base/log.h"
#include "base/texts.h"
#include "game/game.h"
#include "game/game_host.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "kit/system.h"
#include "resources/init_datas.h"
#include "resources/sound_manager.h"
#include "scene/frame_rate_controller.h"
#include "scene/scene_manager.h"
#include "script/event_manager.h"
#include "world/player.h"

namespace {

// As the replay session mixes it, so a tape's effects look the same when it is played back.
constexpr uint32_t kCosmeticSeedMix = 0x9E3779B9u;
// In frames: once a second at the 60 frames a second that FormatLength counts with.
constexpr uint64_t kCheckInterval = 60;
// The raw key codes run from 0 to 255. The number also goes into the input digest, so changing it
// would make the checks of existing tapes fail.
constexpr int kKeyCount = 256;
constexpr int kBarHeight = 22;
constexpr int kWhite = 0xFFFFFF;
constexpr int kRed = 0xFF6060;
constexpr const char* kGameKind = "Game";
constexpr const char* kPriorInfo = "prior";  // the input of the frame before the first

// Words of the generator's state on one info line: short enough for any reader's lines.
constexpr size_t kGeneratorWordsPerLine = 48;

// The 32-bit FNV-1a hash. The characters are taken as unsigned, since a negative char would be
// sign-extended and change the upper bits as well.
uint32_t Fnv32(const std::string& text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

// The game's numbers go on from where they stand (a tape then needs nothing of what came
// before it but that state); only the cosmetic ones start from the tape's seed, so that a
// playback also looks like its recording.
void StartTapeRecording(GameTape& tape) {
  const std::string state = kit::sys::RandState();
  tape.seed = Fnv32(state);
  std::istringstream words(state);
  std::string line;
  size_t count = 0;
  for (std::string word; words >> word;) {
    line += (count == 0 ? "" : " ") + word;
    if (++count == kGeneratorWordsPerLine) {
      // Added directly and not through SetInfo, which would overwrite the line before: the state
      // is spread over several lines of one name. 100 words make lines of 48, 48 and 4, which
      // JoinedInfo puts together again.
      tape.info.emplace_back(tape_info::kGenerator, line);
      line.clear();
      count = 0;
    }
  }
  // Writes the last, shorter line; when the words fill their lines exactly, nothing is left and no
  // empty line is added.
  if (count > 0) tape.info.emplace_back(tape_info::kGenerator, line);
  // Init starts the cosmetic numbers of a playback with the same expression, so the two have to be
  // changed together.
  kit::sys::SeedCosmeticRand(tape.seed ^ kCosmeticSeedMix);
}

// The codes come out in ascending order, so the same keys give equal lists, on which both the
// joining of runs and the digest depend.
std::vector<int> HeldKeys(const Key& key) {
  std::vector<int> held;
  for (int code = 0; code < kKeyCount; ++code) {
    if (key.IsRawHeld(code)) held.push_back(code);
  }
  return held;
}

std::string FormatInput(uint32_t pad, const std::vector<int>& keys) {
  // 32 bits are at most 8 hexadecimal digits, so the text fits. The pad is written in base 16 and
  // the keys in base 10: pad 0x12 with keys 32 and 200 gives "12 32 200".
  char text[16];
  std::snprintf(text, sizeof text, "%X", pad);
  std::string line = text;
  for (int key : keys) line += " " + std::to_string(key);
  return line;
}

// "PAD [KEY ...]" as FormatInput writes it; nothing held when it does not read.
void FeedInput(Key& key, const std::string& text) {
  unsigned char keys[kKeyCount] = {};
  unsigned long pad = 0;
  char* end = nullptr;
  const char* at = text.c_str();
  pad = std::strtoul(at, &end, 16);
  if (end == at) pad = 0;
  at = end;
  while (at != nullptr && *at != '\0') {
    const long code = std::strtol(at, &end, 10);
    // Without progress there is no further number to read, and going on would loop forever; the
    // keys read so far are kept.
    if (end == at) break;
    // The code comes from a text and is used as an index, so anything outside the array is
    // dropped.
    if (code >= 0 && code < kKeyCount) keys[code] = 1;
    at = end;
  }
  key.Feed(static_cast<int>(pad), keys);
}

std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void SetStageRoute(const std::string& route) {
  lua_State* state = EventManager::GetInstance().event_state();
  // Without a script state, or with an empty route, the script's own Route stays as it is.
  if (state == nullptr || route.empty()) return;
  lua_pushstring(state, route.c_str());
  lua_setglobal(state, "Route");
}

// The route and the wave the stage's event script stands at; empty and 0 when it has none.
void ReadStageProgress(std::string* route, int* wave) {
  lua_State* state = EventManager::GetInstance().event_state();
  if (state == nullptr) return;
  // The height of the stack is noted and restored after each read, so it stays balanced whichever
  // of the checks below succeed.
  const int top = lua_gettop(state);
  lua_getglobal(state, "Route");
  // The type is checked strictly, because lua_isstring would accept a number too. When it does not
  // match, the caller's value is left alone.
  if (lua_type(state, -1) == LUA_TSTRING) *route = lua_tostring(state, -1);
  lua_settop(state, top);
  lua_getglobal(state, "Stage");
  // Reading a field of something that cannot be indexed would raise a Lua error, so the table is
  // checked for first.
  if (lua_istable(state, -1)) {
    lua_getfield(state, -1, "wave");
    if (lua_type(state, -1) == LUA_TNUMBER) *wave = static_cast<int>(lua_tointeger(state, -1));
  }
  lua_settop(state, top);
}

}  // namespace

// The game's view of the program, with the tape in between: a played-back game hears the
// tape's keys, counts nothing into the statistics and goes back to the theatre at its end; a
// taped game tells the tape how it ends.
class TapedGame::Host : public GameHost {
 public:
  explicit Host(std::unique_ptr<GameHost> inner) : inner_(std::move(inner)) {}

  // TapedGame::Init sets this before it starts the game; until then everything passes straight
  // through to the inner host.
  Mode mode = Mode::kPlain;

  bool IsKeyHeld(int logical_key) const override {
    return playing() ? deck().playback->key.IsKeyHeld(logical_key) : inner_->IsKeyHeld(logical_key);
  }
  bool IsKeyPressed(int logical_key) const override {
    return playing() ? deck().playback->key.IsKeyPressed(logical_key)
                     : inner_->IsKeyPressed(logical_key);
  }
  bool IsRawKeyPressed(int code) const override {
    return playing() ? deck().playback->key.IsRawPressed(code) : inner_->IsRawKeyPressed(code);
  }
  void RequestScene(const std::string& kind) override {
    // A request for another game passes, so that a tape can run on into the next one; any other
    // request leads to the theatre.
    inner_->RequestScene(playing() && kind != kGameKind ? kTheatreKind : kind);
  }
  void PushScreen() override { inner_->PushScreen(); }
  void ApplyGlow() override { inner_->ApplyGlow(); }
  void ClearManagers() override { inner_->ClearManagers(); }
  int GetHighScore() const override { return inner_->GetHighScore(); }
  void SetHighScore(int score) override {
    // A score that does not count is neither passed on nor marked on the tape, so a practice tape
    // has no high score mark.
    if (!counts()) return;
    if (recording()) deck().recording->high_score = true;
    inner_->SetHighScore(score);
  }
  void AddGamePoints(int points) override {
    if (counts()) inner_->AddGamePoints(points);
  }
  void CountGameOver() override {
    // The outcome is noted for practice too; whether the statistics hear of it is decided
    // separately below.
    if (recording()) deck().recording->outcome = "gameover";
    if (counts()) inner_->CountGameOver();
  }
  void CountContinue() override {
    // The game goes on, so the game over noted before no longer holds. If nothing else follows,
    // FinishTape writes "quit".
    if (recording()) deck().recording->outcome.clear();
    if (counts()) inner_->CountContinue();
  }
  void CountClear() override {
    if (recording()) deck().recording->outcome = "clear";
    if (counts()) inner_->CountClear();
  }
  void CountNoContinueClear() override {
    if (counts()) inner_->CountNoContinueClear();
  }
  // The game needs something to count into, so when nothing counts it is given an object whose
  // methods do nothing.
  LifetimeTotals& Totals() override { return counts() ? inner_->Totals() : discarded_; }

 private:
  // A watched game's enemies and shots are nobody's play.
  class Discarded : public LifetimeTotals {
   public:
    void AddEnemiesDefeated(int) override {}
    void AddShotsFired(int) override {}
    void AddClonesMade(int) override {}
  };

  static TapeDeck& deck() { return TapeDeck::GetInstance(); }
  // The deck is asked as well as the mode: FinishTape empties it before the game's own End runs,
  // and calls to the host from there must not reach into an empty optional.
  bool playing() const { return mode == Mode::kPlayback && deck().playback.has_value(); }
  bool recording() const { return mode == Mode::kRecording && deck().recording.has_value(); }
  // A practice game is play, but it counts into nothing either.
  bool counts() const { return !playing() && !(recording() && deck().recording->practice); }

  std::unique_ptr<GameHost> inner_;
  Discarded discarded_;
};

TapedGame::TapedGame(std::unique_ptr<GameHost> host) {
  auto own = std::make_unique<Host>(std::move(host));
  // The Game takes ownership of the host in the next step; this plain pointer stays usable for as
  // long as game_ lives.
  host_ = own.get();
  game_ = std::make_unique<Game>(std::move(own));
}

// Defined here, where Host and Game are complete types, as a unique_ptr needs that to delete its
// object.
TapedGame::~TapedGame() = default;

Scene& TapedGame::Named() { return *game_; }

std::shared_ptr<Game> TapedGame::GameOf(const std::shared_ptr<Scene>& scene) {
  if (scene == nullptr) return nullptr;
  if (auto game = std::dynamic_pointer_cast<Game>(scene)) return game;
  // A wrapper (this one, or the stage authors' tools) names the game it runs.
  auto* game = dynamic_cast<Game*>(&scene->Named());
  if (game == nullptr) return nullptr;
  // Points at the inner game but shares ownership of the scene, so holding the result also keeps
  // the wrapper alive, which owns the game.
  return std::shared_ptr<Game>(scene, game);
}

// The digest of the frame before is hashed in first, so a difference in one frame carries on into
// those that follow.
uint64_t TapedGame::AddToInputDigest(uint64_t digest, uint32_t pad, const std::vector<int>& keys) {
  // FNV-1a over the digest so far, the pad bits and the keys.
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&hash](uint64_t value, int bytes) {
    // The lowest byte is taken first by shifting, so the result does not depend on the machine's
    // byte order.
    for (int i = 0; i < bytes; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 0x100000001b3ull;
    }
  };
  add(digest, 8);
  add(pad, 4);
  for (int key : keys) add(static_cast<uint32_t>(key), 4);
  // Ends the key list with a value that cannot be a key code, as those stop at 255.
  add(kKeyCount, 4);
  return hash;
}

// Used for recording and for playback alike, so names and number formats match and the values can
// be compared as text.
CheckValues TapedGame::TakeCheckValues(const Game& game, uint64_t input_digest) {
  CheckValues values;
  // 16 hexadecimal digits and the closing zero.
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(input_digest));
  values.Add("input", digest);
  values.AddUnsigned("draws", kit::sys::RandDraws());
  game.AddCheckValues(values);
  return values;
}

std::string TapedGame::FormatLength(uint64_t frames) {
  // Parts of a second are dropped: 4500 frames are 75 seconds and give "1:15".
  const uint64_t seconds = frames / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

int TapedGame::Init(std::shared_ptr<DataContainer> data) {
  TapeDeck& deck = TapeDeck::GetInstance();
  std::tie(draw_width_, draw_height_) = GetDrawSize();
  bool requested = false;
  if (data != nullptr && data->Get(kTapeRequest, requested) == 0 && requested) {
    // The request is used up here, so a later scene given the same container does not begin
    // another recording.
    data->Set(kTapeRequest, false);
    // Nothing is recorded during a playback, nor without a library to keep the tape in. FinishTape
    // relies on the latter when it saves.
    if (!deck.playback && deck.library() != nullptr) {
      TapeDeck::Recording recording;
      recording.tape.stage = deck.library()->StageDigest();
      recording.tape.SetInfo(tape_info::kStart, "game");
      bool practice = false;
      if (data->Get(kPracticeRequest, practice) == 0 && practice) {
        data->Set(kPracticeRequest, false);
        recording.practice = true;
        recording.tape.SetInfo(tape_info::kPractice, "1");
      }
      std::string route;
      int wave = 0;
      ReadStageProgress(&route, &wave);
      recording.tape.SetInfo(tape_info::kStartRoute, route);
      // Playback feeds this input before its first frame, so a key held down as the game began is
      // already down there too.
      recording.tape.SetInfo(kPriorInfo,
                             FormatInput(static_cast<uint32_t>(key_->HeldBits()), HeldKeys(*key_)));
      std::string initializer;
      std::string event;
      int32_t param = 0;
      data->Get("GameInitializerID", initializer);
      data->Get("GameStartEvent", event);
      data->Get("GameStartEventParam", param);
      recording.tape.SetInfo(tape_info::kInitializer, initializer);
      recording.tape.SetInfo(tape_info::kEvent, event);
      recording.tape.SetInfo(tape_info::kEventParam, std::to_string(param));
      bool continued = false;
      uint32_t exp = 0;
      uint32_t score = 0;
      data->Get("ContinueFlag", continued);
      // The experience and score carried over are noted only for a game that continues an earlier
      // one.
      if (continued) {
        data->Get("PlayerEXP", exp);
        data->Get("Score", score);
        recording.tape.SetInfo(tape_info::kStartExp, std::to_string(exp));
        recording.tape.SetInfo(tape_info::kStartScore, std::to_string(score));
      }
      // Has to come before game_->Init, so that random numbers drawn while the game sets itself up
      // follow from the state on the tape.
      StartTapeRecording(recording.tape);
      deck.recording = std::move(recording);
    }
  }
  // The deck decides, not the request: a tape begun in an earlier game is taken up here as well,
  // and a playback goes before a recording.
  if (deck.playback) {
    mode_ = Mode::kPlayback;
    TapeDeck::Playback& playback = *deck.playback;
    // Only the first game of a tape sets up the starting state. In a later one the frame count is
    // above 0, and the keys and random numbers have to run on.
    if (playback.frame == 0) {
      playback.key.SetupPadMap();
      FeedInput(playback.key, playback.tape.Info(kPriorInfo));
      // The theatre plays only tapes whose state reads.
      kit::sys::SetRandState(playback.tape.JoinedInfo(tape_info::kGenerator));
      kit::sys::SeedCosmeticRand(playback.tape.seed ^ kCosmeticSeedMix);
      SetStageRoute(playback.tape.Info(tape_info::kStartRoute));
    }
  } else if (deck.recording) {
    mode_ = Mode::kRecording;
  }
  // Set before the game's Init, which may already call its host.
  host_->mode = mode_;
  const int result = game_->Init(data);
  if (result != 0) return result;
  return Scene::Init(std::move(data));
}

int TapedGame::End() {
  // Taken while the game still has its score and player, and before FinishTape writes the numbers
  // out.
  if (mode_ == Mode::kRecording) NoteProgress();
  // The tape goes on only into the next scene of the same game.
  SceneManager& scenes = SceneManager::GetInstance();
  const auto next = scenes.Scenes().Get(scenes.NextScene());
  // The cast gives null for a missing scene as well as for another kind of scene, and both end the
  // tape; so does a next scene that is this very one.
  if (dynamic_cast<TapedGame*>(next.get()) == nullptr || next.get() == this) FinishTape();
  game_->End();
  return Scene::End();
}

// Keeps the route and score as they last stood, but the highest wave and level reached. When the
// route cannot be read, the one noted before remains.
void TapedGame::NoteProgress() {
  TapeDeck& deck = TapeDeck::GetInstance();
  if (!deck.recording) return;
  TapeDeck::Recording& recording = *deck.recording;
  int wave = 0;
  ReadStageProgress(&recording.route, &wave);
  recording.waves = std::max(recording.waves, wave);
  recording.score = static_cast<long long>(game_->score());
  if (auto player = std::dynamic_pointer_cast<Player>(game_->player())) {
    recording.level = std::max(recording.level, player->level());
  }
}

void TapedGame::FinishTape() {
  TapeDeck& deck = TapeDeck::GetInstance();
  if (mode_ == Mode::kPlayback) {
    deck.playback.reset();
    // Playback may have set a higher speed, which would otherwise stay in force for the next
    // scene.
    FrameRateController::GetInstance().SetFramesPerShow(1);
  }
  if (mode_ != Mode::kRecording || !deck.recording) return;
  TapeDeck::Recording recording = std::move(*deck.recording);
  // Moving the contents out leaves the optional filled, so it has to be emptied for the deck to
  // count as not recording.
  deck.recording.reset();
  GameTape& tape = recording.tape;
  // An empty outcome means that the game ended without a game over or a clear standing.
  tape.SetInfo(tape_info::kOutcome, recording.outcome.empty() ? "quit" : recording.outcome);
  tape.SetInfo(tape_info::kScore, std::to_string(recording.score));
  tape.SetInfo(tape_info::kRoute, recording.route);
  tape.SetInfo(tape_info::kWaves, std::to_string(recording.waves));
  tape.SetInfo(tape_info::kDate, LocalDate());
  tape.SetInfo(tape_info::kFrames, std::to_string(recording.frame));
  tape.SetInfo(tape_info::kHighScore, recording.high_score ? "1" : "0");
  // What the theatre lists comes first in the file, where a reader of the text looks.
  const char* first[] = {tape_info::kStart, tape_info::kPractice, tape_info::kOutcome,
                         tape_info::kScore, tape_info::kRoute,    tape_info::kWaves,
                         tape_info::kDate,  tape_info::kFrames,   tape_info::kHighScore};
  // The stable form keeps the order within both groups. The generator's lines need that, as
  // JoinedInfo joins them in the order they stand in.
  std::stable_partition(tape.info.begin(), tape.info.end(), [&first](const auto& line) {
    return std::find(std::begin(first), std::end(first), line.first) != std::end(first);
  });
  std::string error;
  std::string kept;
  // A failed save is only logged; the practice progress and the score are still handed on below.
  if (!deck.library()->Keep(tape, &kept, &error)) {
    Log("リプレイを保存できませんでした。(%s)\n", error.c_str());
  }
  if (deck.practice() != nullptr) deck.practice()->Reached(recording.waves, recording.level);
  // Only a score above 0 from a game that was not practice is offered to the list.
  if (deck.scores() != nullptr && recording.score > 0 && !recording.practice) {
    deck.scores()->Offer({recording.score, tape.Info(tape_info::kDate), recording.route, kept});
  }
}

void TapedGame::Update() {
  // Cleared at every update and set again by PlayFrame, so Draw can tell a new frame from a held
  // picture.
  played_this_frame_ = false;
  switch (mode_) {
    case Mode::kPlain:
      game_->Update();
      break;
    case Mode::kRecording:
      RecordFrame();
      break;
    case Mode::kPlayback:
      UpdatePlaybackControls();
      break;
  }
}

void TapedGame::RecordFrame() {
  TapeDeck::Recording& recording = *TapeDeck::GetInstance().recording;
  const auto pad = static_cast<uint32_t>(key_->HeldBits());
  std::vector<int> keys = HeldKeys(*key_);
  // Counted before the update, so the first frame has number 1; PlayFrame counts in the same way,
  // and the checks are matched by this number.
  ++recording.frame;
  recording.input_digest = AddToInputDigest(recording.input_digest, pad, keys);
  std::vector<TapeRun>& input = recording.tape.input;
  // Equal input in a row is kept as one run: three frames with the same keys are one entry with a
  // count of 3.
  if (!input.empty() && input.back().pad == pad && input.back().keys == keys) {
    ++input.back().count;
  } else {
    input.push_back({1, pad, std::move(keys)});
  }
  // The input is stored before the game moves and the checks are taken after it has. PlayFrame
  // keeps this order, without which the values would not match.
  game_->Update();
  if (recording.frame % kCheckInterval != 0) return;
  NoteProgress();
  const CheckValues values = TakeCheckValues(*game_, recording.input_digest);
  for (const auto& [name, value] : values.entries()) {
    recording.tape.checks.push_back({recording.frame, name, value});
  }
}

void TapedGame::UpdatePlaybackControls() {
  TapeDeck::Playback& playback = *TapeDeck::GetInstance().playback;
  SoundManager& sounds = SoundManager::GetInstance();
  // These are the watcher's own keys; the game hears only the keys kept in the deck's playback.
  if (key_->IsKeyPressed(Key::kShot) || key_->IsKeyPressed(Key::kBack)) {
    sounds.PlaySound("Cancel");
    host_->RequestScene(kTheatreKind);
    return;
  }
  if (key_->IsKeyPressed(Key::kPause)) {
    playback.paused = !playback.paused;
    Log("リプレイの再生:%s(フレーム%llu)\n", playback.paused ? "一時停止" : "再開",
        static_cast<unsigned long long>(playback.frame));
  }
  const int last_speed = static_cast<int>(std::size(TapeDeck::kSpeeds)) - 1;
  if (key_->IsKeyPressed(Key::kRight)) playback.speed = std::min(playback.speed + 1, last_speed);
  if (key_->IsKeyPressed(Key::kLeft)) playback.speed = std::max(playback.speed - 1, 0);
  // While paused, one frame is run per picture whatever speed is chosen, so a single step stays a
  // single step.
  FrameRateController::GetInstance().SetFramesPerShow(
      playback.paused ? 1 : TapeDeck::kSpeeds[playback.speed]);
  // When paused, each press of Jump lets one frame through.
  if (playback.paused && !key_->IsKeyPressed(Key::kJump)) return;
  PlayFrame();
}

void TapedGame::PlayFrame() {
  TapeDeck::Playback& playback = *TapeDeck::GetInstance().playback;
  const GameTape& tape = playback.tape;
  // Moves on to the next run that has frames left, passing over runs with a count of 0.
  while (playback.run_left == 0 && playback.run < tape.input.size()) {
    playback.run_left = tape.input[playback.run].count;
    if (playback.run_left == 0) ++playback.run;
  }
  uint32_t pad = 0;
  std::vector<int> keys;
  // Past the end of the tape this is skipped and the game runs on with nothing held.
  if (playback.run_left > 0) {
    const TapeRun& run = tape.input[playback.run];
    pad = run.pad;
    keys = run.keys;
    // A run of 3 leaves 2, 1 and then 0, and at 0 the next run is due.
    if (--playback.run_left == 0) ++playback.run;
  }
  unsigned char held[kKeyCount] = {};
  for (int key : keys) {
    if (key >= 0 && key < kKeyCount) held[key] = 1;
  }
  playback.key.Feed(static_cast<int>(pad), held);
  ++playback.frame;
  playback.input_digest = AddToInputDigest(playback.input_digest, pad, keys);
  game_->Update();
  played_this_frame_ = true;

  // The checks are read in the order of their frames, so looking at the next one is enough to know
  // whether this frame has any.
  if (playback.next_check >= tape.checks.size() ||
      tape.checks[playback.next_check].frame != playback.frame) {
    return;
  }
  // Looked up by name, so the order in which the values are given does not matter.
  std::map<std::string, std::string> now;
  const CheckValues values = TakeCheckValues(*game_, playback.input_digest);
  for (const auto& [name, value] : values.entries()) {
    now[name] = value;
  }
  for (; playback.next_check < tape.checks.size() &&
         tape.checks[playback.next_check].frame == playback.frame;
       ++playback.next_check) {
    const TapeCheck& check = tape.checks[playback.next_check];
    const auto found = now.find(check.name);
    // Only the first mismatch is kept; the checks after it are still passed over, so that
    // next_check moves beyond this frame.
    if (!playback.problem.empty() || (found != now.end() && found->second == check.value)) {
      continue;
    }
    const auto frame = static_cast<unsigned long long>(playback.frame);
    // Shown in the player's language, logged in the log's own.
    playback.problem = FormatText(TextKey::kPlaybackMismatch, frame, check.name.c_str());
    // Stops at the frame where the difference showed; the watcher can still let the playback go
    // on.
    playback.paused = true;
    const std::string line =
        FormatTextIn(Language::kJapanese, TextKey::kPlaybackMismatch, frame, check.name.c_str());
    Log("リプレイの再生:%s (%s, 記録:%s 再生:%s)\n", line.c_str(), playback.file.c_str(),
        check.value.c_str(), found == now.end() ? "-" : found->second.c_str());
  }
  // Reached only in the frame that used up the last check, since later frames return above, so the
  // message is logged once.
  if (playback.problem.empty() && playback.next_check >= tape.checks.size()) {
    Log("リプレイの再生:確認値 %zu 件がすべて一致しました。(%s)\n", tape.checks.size(),
        playback.file.c_str());
  }
}

void TapedGame::Draw() {
  if (mode_ != Mode::kPlayback) {
    game_->Draw();
    return;
  }
  // Each game frame is drawn once, right after it was played (the result displays count on
  // that); a frame that holds still shows the picture it left.
  if (played_this_frame_) {
    game_->Draw();
  } else {
    // Takes the place of the game's own drawing, so the overlay below has the last picture to lie
    // on.
    ScreenManager::GetInstance().KeepScreen();
  }
  DrawOverlay();
}

void TapedGame::DrawOverlay() const {
  const TapeDeck& deck = TapeDeck::GetInstance();
  if (!deck.playback) return;
  const TapeDeck::Playback& playback = *deck.playback;
  const int top = draw_height_ - kBarHeight;
  // Opaque, so drawing it again over a held picture changes nothing.
  kit::draw::SetBlend(kit::draw::kBlendNone, 0);
  kit::draw::Box(0, top, draw_width_, draw_height_, 0x101018, true);
  const uint64_t length = playback.tape.Frames();
  // The frame count can run past the end of the tape, so the time shown is capped at the tape's
  // length.
  const std::string line = FormatText(
      TextKey::kPlaybackBar, playback.paused ? "||" : "▶", TapeDeck::kSpeeds[playback.speed],
      FormatLength(std::min(playback.frame, length)).c_str(), FormatLength(length).c_str(),
      Text(playback.paused ? TextKey::kPlaybackPlay : TextKey::kPlaybackPause));
  const int font = kit::font::Default();
  kit::font::Draw(6, top + 3, line.c_str(), kWhite, font);
  if (!playback.problem.empty()) {
    // The message gets a bar of its own right above the first, so neither covers the other.
    kit::draw::Box(0, top - kBarHeight, draw_width_, top, 0x101018, true);
    kit::font::Draw(6, top - kBarHeight + 3, playback.problem.c_str(), kRed, font);
  }
}

// --- GameTape and TapeDeck ------------------------------------------------------------------

uint64_t GameTape::Frames() const {
  uint64_t frames = 0;
  for (const TapeRun& run : input) frames += run.count;
  return frames;
}

// Gives the first value of that name; an entry that is missing and one that is empty both come
// back as an empty text. For names spread over several lines JoinedInfo is the one to use.
std::string GameTape::Info(const std::string& name) const {
  for (const auto& [key, value] : info) {
    if (key == name) return value;
  }
  return {};
}

bool GameTape::HasGenerator() const {
  std::istringstream in(JoinedInfo(tape_info::kGenerator));
  uint64_t draws = 0;
  std::mt19937 engine;
  std::string rest;
  // The state reads if it is a draw count and a whole engine state with nothing after them; text
  // that is cut short fails in the first part, extra words in the second.
  return static_cast<bool>(in >> draws >> engine) && !(in >> rest);
}

std::string GameTape::JoinedInfo(const std::string& name) const {
  std::string joined;
  for (const auto& [key, value] : info) {
    if (key != name) continue;
    if (!joined.empty()) joined += ' ';
    joined += value;
  }
  return joined;
}

// An existing entry keeps its place and gets the new value, so a name set twice does not appear
// twice.
void GameTape::SetInfo(const std::string& name, const std::string& value) {
  for (auto& [key, old] : info) {
    if (key == name) {
      old = value;
      return;
    }
  }
  info.emplace_back(name, value);
}

TapeDeck& TapeDeck::GetInstance() {
  // Made at the first call and never deleted, so it can still be used while other static objects
  // are being destroyed at exit.
  static auto* deck = new TapeDeck;
  return *deck;
}
