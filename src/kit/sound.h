// Sound effects and music from file images in memory (WAV or Ogg Vorbis).
//
// Every handle has one voice: playing a handle that is already sounding starts it again.
// Duplicates share their source's decoded samples. Music (streamed) handles play through the
// single music voice. A stop or a restart fades the old sound out over a few milliseconds
// instead of cutting it, and the mix runs through a master gain and a soft limiter, so neither
// a cut nor a pile-up of effects is heard as a click.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace kit::sound {

enum Storage : int {
  kDecoded = 0,   // decoded into memory when made: effects
  kStreamed = 1,  // kept compressed and decoded while playing: music
};

// How the next sounds are made.
void SetStorage(Storage storage);
Storage GetStorage();

// Makes a sound from a file image; the bytes are copied. The handle, or -1 (also for a file
// whose headers read but whose audio gives nothing to play).
Handle FromMemory(const void* bytes, int size);
// A copy with its own voice that shares the source's samples; -1 on failure.
Handle Clone(Handle source);

// Volume on the 0-255 scale (255 full).
int SetVolume255(Handle handle, int volume);
// The volume on the layer's own scale, to copy from one handle to another.
int VolumeRaw(Handle handle);
int SetVolumeRaw(Handle handle, int raw);

// The player's volumes in percent (0 to 100), over the music and over every effect, on top of
// each sound's own volume; -1 (nothing changed) for a value outside.
int SetPlayerVolumes(int music_percent, int effects_percent);
void PlayerVolumes(int* music_percent, int* effects_percent);

// Playback rate in Hz (the sound plays faster and higher above its own rate); -1 is the
// sound's own rate.
int SetRate(Handle handle, int hz);

int Play(Handle handle, bool loop);
int Stop(Handle handle);
// 1 while sounding, 0 when silent, -1 for a bad handle.
int IsPlaying(Handle handle);
int Free(Handle handle);
void FreeAll();

// How long one play lasts at the handle's current rate, in milliseconds (decoded sounds);
// -1 for a bad or streamed handle.
int PlayLengthMs(Handle handle);

// The sample rate the sound was recorded at, read from its file header; 0 when unknown.
int NativeRate(Handle handle);

}  // namespace kit::sound

// The arithmetic of the mixer, kept apart from the audio device so it can be checked on its own.
namespace kit::sound::mix {

// How long a fade out (a stop, a restart) or a fade in (music starting) lasts, in frames at the
// mixing rate: 5 ms, long enough that the cut has no edge and short enough that a rapid shot
// still sounds like separate shots.
constexpr int kRampFrames = 220;
// Everything that is mixed is scaled by this before the limiter: the room the sum of a busy
// moment needs over a single loud effect.
constexpr float kMasterGain = 0.5f;
// Up to here the limiter leaves a sample alone; above it bends the peak smoothly towards full
// scale, which it reaches only in the limit, so nothing is ever cut flat or wraps round.
constexpr float kLimiterKnee = 0.75f;

// A gain that moves to a new value in a straight line over kRampFrames frames.
class Ramp {
 public:
  // Jumps to `gain` at once.
  void Set(float gain);
  // Glides from the current gain to `target`.
  void To(float target);
  // The gain for the next frame; advances the glide by one frame.
  float Next();
  float Gain() const { return gain_; }
  float Target() const { return target_; }
  // True once the glide has reached its target.
  bool Settled() const { return left_ == 0; }

 private:
  float gain_ = 1.0f;
  float target_ = 1.0f;
  float step_ = 0.0f;
  int left_ = 0;
};

// The sample squeezed into [-1, 1]: unchanged up to the knee, then bent smoothly (its slope
// continuous) towards full scale.
float SoftLimit(float sample);

// Adds `frames` interleaved 16-bit frames of `channels` channels to `sum` (floats, full scale
// 1.0), each scaled by `volume` and the ramp's gain for that frame.
void AddVoice(const int16_t* in, int frames, int channels, float volume, Ramp* ramp, float* sum);

// Finishes one block of the device: `io` holds the music (16-bit), which is scaled by
// `music_volume` and the music ramp; the effects' `sum` is added; the whole goes through
// `master` and the limiter and back into `io`.
void FinishBlock(int16_t* io, const float* sum, int frames, int channels, float music_volume,
                 Ramp* music_ramp, float master);

}  // namespace kit::sound::mix

namespace kit::test {

// While recording is on, what the sound layer was asked to do, one line per request
// ("play 3 loop", "play 4 once", "stop 3", "rate 3 15000"), oldest first.
void RecordSounds(bool on);
const std::vector<std::string>& SoundLog();
void ClearSoundLog();

// Music freed while it was still fading out, kept until the audio thread has let go of it.
int FreedMusicFading();
// Holds the mixer between two blocks (true) or lets it go on (false): the device plays
// silence and no fade moves meanwhile.
void FreezeMixer(bool on);

}  // namespace kit::test
