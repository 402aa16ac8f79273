// Recording and playing back runs, frame by frame. A recording keeps the seed of the game's
// random numbers, the input of every frame and, once a second, values that tell where the run
// stands; a playback feeds that input instead of the devices, with a clock that moves exactly
// one frame's time a frame, and can compare its own values with the recorded ones.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/replay/frame_hooks.h"
#include "app/replay/replay.h"
#include "app/replay/replay_verifier.h"
#include "app/replay/replay_writer.h"
#include "app/tools/autoplayer.h"

struct ReplayOptions {
  std::string record;            // write a replay of this run here
  std::string play;              // play this replay instead of the devices
  bool verify = false;           // compare the playback with the replay's check values
  std::optional<uint32_t> seed;  // the game's random seed (a replay brings its own)
  bool autoplay = false;         // the built-in player gives the input
};

// Exit code of a playback whose values parted from the recording.
constexpr int kExitDesync = 3;

class ReplaySession : public FrameHooks {
 public:
  ReplaySession() = default;
  ~ReplaySession() override;
  ReplaySession(const ReplaySession&) = delete;
  ReplaySession& operator=(const ReplaySession&) = delete;

  // Reads the replay, creates the recording and seeds the random numbers; false with `error`
  // ("FILE:LINE: what is wrong") when the replay cannot be played or the recording not made.
  bool Open(const ReplayOptions& options, std::string* error);
  // Recording or playing back.
  bool active() const { return playing_ || writer_.IsOpen(); }
  bool autoplaying() const { return autoplayer_ != nullptr; }
  // Playing a replay back only to watch it (neither checked nor recorded again): such a run is
  // no play of its own.
  bool watching() const { return playing_ && verifier_ == nullptr && !writer_.IsOpen(); }
  uint32_t seed() const { return seed_; }

  // Once the stage's files are known: the digest joins the recording and is compared with the
  // one of the replay (a mismatch is only a warning: the replay may still play).
  void StageReady(uint64_t digest, std::optional<uint64_t> pack = std::nullopt);

  void BeginFrame() override;
  void InputRead(const Key& key) override;
  bool FrameDone() override;

  // Writes out the recording and reports the verification; the exit code it asks for (0, or
  // kExitDesync when the playback parted from the recording or never reached a check).
  int Finish();

 private:
  void FeedFrame();
  void FeedAutoplay();
  CheckValues TakeCheckValues() const;

  bool playing_ = false;
  std::unique_ptr<Autoplayer> autoplayer_;
  Replay replay_;
  size_t input_index_ = 0;
  uint64_t input_left_ = 0;  // frames left of replay_.input[input_index_]
  std::unique_ptr<ReplayVerifier> verifier_;
  ReplayWriter writer_;
  uint32_t seed_ = 0;
  uint64_t frame_ = 0;
  uint64_t input_digest_ = 0;
  bool finished_ = false;
};
