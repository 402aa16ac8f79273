// Sound effects and music from file images in memory (WAV or Ogg Vorbis).
//
// Every handle has one voice: playing a handle that is already sounding starts it again.
// Duplicates share their source's decoded samples. Music (streamed) handles play through the
// single music voice.
#pragma once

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

namespace kit::test {

// While recording is on, what the sound layer was asked to do, one line per request
// ("play 3 loop", "play 4 once", "stop 3", "rate 3 15000"), oldest first.
void RecordSounds(bool on);
const std::vector<std::string>& SoundLog();
void ClearSoundLog();

}  // namespace kit::test
