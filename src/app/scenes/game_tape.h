// The games kept as replays, as the scenes see them: a game played from the title is taped
// frame by frame from its first game frame, and the theatre plays such a tape back in the game
// scene. Reading and writing the files belongs to the replays' layer above, which installs its
// library here at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/save/practice_record.h"
#include "app/save/score_table.h"
#include "scene/key.h"

// The same input for `count` game frames in a row.
struct TapeRun {
  uint64_t count = 0;
  uint32_t pad = 0;
  std::vector<int> keys;  // raw scan codes held, ascending
};

struct TapeCheck {
  uint64_t frame = 0;  // game frames count from 1
  std::string name;
  std::string value;
};

struct GameTape {
  uint32_t seed = 0;
  std::optional<uint64_t> stage;
  std::vector<TapeRun> input;
  std::vector<TapeCheck> checks;
  std::vector<std::pair<std::string, std::string>> info;

  uint64_t Frames() const;
  std::string Info(const std::string& name) const;
  // Every info line called `name`, their values joined by spaces (a long value is kept over
  // several lines).
  std::string JoinedInfo(const std::string& name) const;
  // The generator's state is there and reads.
  bool HasGenerator() const;
  void SetInfo(const std::string& name, const std::string& value);
};

// Names of a kept replay's info lines.
namespace tape_info {
constexpr const char* kStart = "start";  // "game": the tape begins at the game's first frame
// How the game was started: the initializer, the start event and its parameter.
constexpr const char* kInitializer = "initializer";
constexpr const char* kEvent = "event";
constexpr const char* kEventParam = "param";
// A game that starts as a continue does (a practice game): the experience and the score it
// carries in.
constexpr const char* kStartExp = "startexp";
constexpr const char* kStartScore = "startscore";
constexpr const char* kOutcome = "outcome";  // clear, gameover or quit
constexpr const char* kScore = "score";
constexpr const char* kRoute = "route";
constexpr const char* kWaves = "waves";  // the highest wave reached
constexpr const char* kDate = "date";    // local time, YYYY-MM-DD HH:MM:SS
constexpr const char* kFrames = "frames";
// Where the game's random numbers stood at the first frame, over several lines.
constexpr const char* kGenerator = "generator";
constexpr const char* kHighScore = "highscore";  // 1 when the game set a new high score
constexpr const char* kPractice = "practice";    // 1 for a practice game
// The route the stage's script stood at when the game started (a practice game starts
// inside the stage, where the route may matter).
constexpr const char* kStartRoute = "startroute";
}  // namespace tape_info

// One file of the kept replays' folder as the theatre lists it.
struct KeptReplay {
  std::string path;
  std::string file;  // the bare name
  bool damaged = false;
  std::string problem;  // why it cannot be read ("FILE:LINE: what is wrong")
  std::string date;
  std::string outcome;
  std::string route;
  long long score = 0;
  int waves = 0;
  uint64_t frames = 0;
  bool practice = false;
  int first_wave = 1;
  std::optional<uint64_t> stage;
};

class ReplayLibrary {
 public:
  virtual ~ReplayLibrary() = default;
  // Every replay in the folder, newest first; a file that cannot be read is listed as damaged.
  virtual std::vector<KeptReplay> List() = 0;
  virtual bool Load(const std::string& path, GameTape* out, std::string* error) = 0;
  // Writes a finished game into the folder and removes the kept games that are no longer
  // wanted; false with `error` when it cannot be written (the game is then lost, not the
  // folder).
  // `kept` gets the new file's bare name.
  virtual bool Keep(const GameTape& tape, std::string* kept, std::string* error) = 0;
  // The digest of the stage data now loaded.
  virtual uint64_t StageDigest() = 0;
};

// What is taped or played now; it lives across the game scenes of one game (a continue starts
// a new scene of the same game).
class TapeDeck {
 public:
  static TapeDeck& GetInstance();

  void SetLibrary(std::unique_ptr<ReplayLibrary> library) { library_ = std::move(library); }
  ReplayLibrary* library() const { return library_.get(); }
  void SetScores(std::unique_ptr<ScoreTable> scores) { scores_ = std::move(scores); }
  ScoreTable* scores() const { return scores_.get(); }
  void SetPractice(std::unique_ptr<PracticeRecord> practice) { practice_ = std::move(practice); }
  PracticeRecord* practice() const { return practice_.get(); }

  // Playback speeds, in game frames a shown frame.
  static constexpr int kSpeeds[] = {1, 2, 4, 8};

  struct Recording {
    GameTape tape;
    uint64_t frame = 0;
    uint64_t input_digest = 0;
    std::string outcome;
    bool high_score = false;
    int waves = 0;
    std::string route;
    long long score = 0;
    int level = 0;
    bool practice = false;  // counts nothing: no statistics, high score or score table
  };
  struct Playback {
    GameTape tape;
    std::string file;
    uint64_t frame = 0;
    uint64_t input_digest = 0;
    size_t run = 0;
    uint64_t run_left = 0;
    size_t next_check = 0;
    bool paused = false;
    int speed = 0;        // index into kSpeeds
    std::string problem;  // set when the playback parted from the recording
    Key key;              // the tape's keys as the game hears them
  };

  std::optional<Recording> recording;
  std::optional<Playback> playback;

 private:
  std::unique_ptr<ReplayLibrary> library_;
  std::unique_ptr<ScoreTable> scores_;
  std::unique_ptr<PracticeRecord> practice_;
};
