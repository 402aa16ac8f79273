#include "kit/sound.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kit/internal.h"

namespace kit {
namespace {

using detail::Diagnose;

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkBytes = 1024;
constexpr int kFullVolume255 = 255;
constexpr int kResamplePadFrames = 4096;

// Samples shared by a sound and its copies, with the rate-changed versions made from them.
struct SampleData {
  std::vector<unsigned char> file;  // the file image (music streams from it)
  Mix_Chunk* chunk = nullptr;       // decoded samples, for effects
  int native_rate = 0;
  std::map<int, Mix_Chunk*> resampled;  // by playback rate

  ~SampleData() {
    for (auto& [rate, chunk] : resampled) Mix_FreeChunk(chunk);
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
};

struct Voice {
  std::shared_ptr<SampleData> data;
  Mix_Music* music = nullptr;  // streamed handles
  int channel = -1;            // decoded handles: a channel of their own
  int volume255 = kFullVolume255;
  int rate = -1;
};

struct SoundState {
  bool open = false;
  sound::Storage storage = sound::kDecoded;
  std::map<Handle, Voice> voices;
  Handle next_handle = 0;
  int channels = 0;
  std::vector<int> free_channels;
  Handle music_playing = kInvalidHandle;
  // Kept only while a test records: a game plays thousands of sounds an hour.
  bool recording = false;
  std::vector<std::string> log;
};

SoundState& state() {
  static SoundState* s = new SoundState;
  return *s;
}

void Note(const std::string& line) {
  if (state().recording) state().log.push_back(line);
}

uint32_t ReadLe32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The recording's own rate, from a RIFF/WAVE "fmt " chunk or an Ogg Vorbis identification
// header. SDL_mixer converts samples to the device rate and forgets this.
int ParseNativeRate(const std::vector<unsigned char>& file) {
  const size_t n = file.size();
  const unsigned char* b = file.data();
  if (n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0) {
    size_t at = 12;
    while (at + 8 <= n) {
      const uint32_t size = ReadLe32(b + at + 4);
      if (std::memcmp(b + at, "fmt ", 4) == 0 && at + 8 + 8 <= n) {
        return static_cast<int>(ReadLe32(b + at + 8 + 4));
      }
      at += 8 + size + (size & 1);
    }
    return 0;
  }
  static const unsigned char kVorbis[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  if (n >= 4 && std::memcmp(b, "OggS", 4) == 0) {
    for (size_t at = 0; at + 7 + 9 <= n && at < 512; ++at) {
      if (std::memcmp(b + at, kVorbis, sizeof kVorbis) == 0) {
        return static_cast<int>(ReadLe32(b + at + 7 + 4 + 1));
      }
    }
  }
  return 0;
}

int ClaimChannel() {
  auto& s = state();
  if (!s.free_channels.empty()) {
    const int channel = s.free_channels.back();
    s.free_channels.pop_back();
    return channel;
  }
  s.channels = Mix_AllocateChannels(s.channels + 1);
  return s.channels - 1;
}

Voice* Find(Handle handle) {
  auto& s = state();
  auto found = s.voices.find(handle);
  return found == s.voices.end() ? nullptr : &found->second;
}

Handle AddVoice(Voice voice) {
  auto& s = state();
  const Handle handle = s.next_handle++;
  s.voices.emplace(handle, std::move(voice));
  return handle;
}

int MixVolume(int volume255) {
  if (volume255 < 0) volume255 = 0;
  if (volume255 > kFullVolume255) volume255 = kFullVolume255;
  return volume255 * MIX_MAX_VOLUME / kFullVolume255;
}

void ApplyVolume(const Voice& voice) {
  if (voice.music != nullptr) {
    if (state().music_playing != kInvalidHandle && Find(state().music_playing) == &voice) {
      Mix_VolumeMusic(MixVolume(voice.volume255));
    }
  } else if (voice.channel >= 0) {
    Mix_Volume(voice.channel, MixVolume(voice.volume255));
  }
}

// The samples of `data` played at `rate` instead of the native rate, made once per rate.
Mix_Chunk* ChunkAtRate(SampleData& data, int rate) {
  if (rate <= 0 || data.native_rate <= 0 || rate == data.native_rate) return data.chunk;
  auto cached = data.resampled.find(rate);
  if (cached != data.resampled.end()) return cached->second;
  int device_rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&device_rate, &format, &channels) == 0) return data.chunk;
  // The decoded samples are at the device rate; claiming they were recorded faster (or
  // slower) by rate/native and converting back to the device rate changes speed and pitch.
  const long long claimed = static_cast<long long>(device_rate) * rate / data.native_rate;
  if (claimed <= 0 || claimed > 16 * static_cast<long long>(device_rate)) return data.chunk;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format, static_cast<Uint8>(channels), static_cast<int>(claimed), format,
                         static_cast<Uint8>(channels), device_rate);
  if (stream == nullptr) return data.chunk;
  // The resampler holds back the tail of its input; silence behind the samples pushes it
  // out, and the result is cut to the length the new rate gives.
  const int frame_bytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  const long long in_frames = data.chunk->alen / frame_bytes;
  const long long out_bytes = in_frames * device_rate / claimed * frame_bytes;
  const std::vector<Uint8> silence(static_cast<size_t>(kResamplePadFrames * frame_bytes), 0);
  Mix_Chunk* made = nullptr;
  if (SDL_AudioStreamPut(stream, data.chunk->abuf, static_cast<int>(data.chunk->alen)) == 0 &&
      SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    const int available = SDL_AudioStreamAvailable(stream);
    auto* buffer = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(available) + 1));
    int got = buffer != nullptr ? SDL_AudioStreamGet(stream, buffer, available) : -1;
    if (got > out_bytes) got = static_cast<int>(out_bytes);
    if (got > 0) {
      made = Mix_QuickLoad_RAW(buffer, static_cast<Uint32>(got));
      if (made != nullptr) made->allocated = 1;  // Mix_FreeChunk frees the buffer too
    }
    if (made == nullptr) SDL_free(buffer);
  }
  SDL_FreeAudioStream(stream);
  if (made == nullptr) return data.chunk;
  data.resampled.emplace(rate, made);
  return made;
}

void StopVoice(Handle handle, Voice& voice) {
  auto& s = state();
  if (voice.music != nullptr) {
    if (s.music_playing == handle) {
      Mix_HaltMusic();
      s.music_playing = kInvalidHandle;
    }
  } else if (voice.channel >= 0) {
    Mix_HaltChannel(voice.channel);
  }
}

}  // namespace

namespace detail {

void SoundStart() {
  auto& s = state();
  if (s.open) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Diagnose("kit: no audio: %s", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kMixRate, AUDIO_S16SYS, kMixChannels, kMixChunkBytes) != 0) {
    Diagnose("kit: the audio device could not be opened (%s); the game plays silently",
             Mix_GetError());
    // A machine without a sound device still runs the game: sounds load and "play" on the
    // silent driver, so everything that waits for a sound to end still works.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(kMixRate, AUDIO_S16SYS, kMixChannels, kMixChunkBytes) != 0) {
      Diagnose("kit: not even the silent audio driver starts: %s", Mix_GetError());
      return;
    }
  }
  Mix_AllocateChannels(0);
  s.channels = 0;
  s.open = true;
}

void SoundStop() {
  auto& s = state();
  sound::FreeAll();
  if (!s.open) return;
  Mix_CloseAudio();
  Mix_Quit();
  s.open = false;
}

}  // namespace detail

namespace sound {

void SetStorage(Storage storage) { state().storage = storage; }
Storage GetStorage() { return state().storage; }

Handle FromMemory(const void* bytes, int size) {
  auto& s = state();
  if (!s.open || bytes == nullptr || size <= 0) return kInvalidHandle;
  auto data = std::make_shared<SampleData>();
  const auto* begin = static_cast<const unsigned char*>(bytes);
  data->file.assign(begin, begin + size);
  data->native_rate = ParseNativeRate(data->file);
  Voice voice;
  if (s.storage == sound::kStreamed) {
    SDL_RWops* rw = SDL_RWFromConstMem(data->file.data(), size);
    voice.music = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (voice.music == nullptr) {
      Diagnose("kit: music could not be read: %s", Mix_GetError());
      return kInvalidHandle;
    }
    // Only the headers are read here; a piece whose audio does not decode lasts no time.
    if (Mix_MusicDuration(voice.music) == 0.0) {
      Diagnose("kit: music holds nothing that can be played");
      Mix_FreeMusic(voice.music);
      return kInvalidHandle;
    }
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(data->file.data(), size);
    data->chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (data->chunk == nullptr) {
      Diagnose("kit: a sound could not be read: %s", Mix_GetError());
      return kInvalidHandle;
    }
    if (data->chunk->alen == 0) {  // headers without audio, or audio that does not decode
      Diagnose("kit: a sound holds nothing that can be played");
      return kInvalidHandle;
    }
    data->file.clear();  // the decoded samples are all an effect needs
    data->file.shrink_to_fit();
    voice.channel = ClaimChannel();
  }
  voice.data = std::move(data);
  const Handle handle = AddVoice(std::move(voice));
  ApplyVolume(state().voices.at(handle));
  return handle;
}

Handle Clone(Handle source) {
  Voice* original = Find(source);
  if (original == nullptr) return kInvalidHandle;
  Voice copy;
  copy.data = original->data;
  copy.volume255 = original->volume255;
  if (original->music != nullptr) {
    SDL_RWops* rw =
        SDL_RWFromConstMem(copy.data->file.data(), static_cast<int>(copy.data->file.size()));
    copy.music = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (copy.music == nullptr) return kInvalidHandle;
  } else {
    copy.channel = ClaimChannel();
  }
  const Handle handle = AddVoice(std::move(copy));
  ApplyVolume(state().voices.at(handle));
  return handle;
}

int SetVolume255(Handle handle, int volume) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  voice->volume255 = volume < 0 ? 0 : (volume > kFullVolume255 ? kFullVolume255 : volume);
  ApplyVolume(*voice);
  return 0;
}

int VolumeRaw(Handle handle) {
  const Voice* voice = Find(handle);
  return voice == nullptr ? -1 : voice->volume255;
}

int SetVolumeRaw(Handle handle, int raw) { return SetVolume255(handle, raw); }

int SetRate(Handle handle, int hz) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  voice->rate = hz;
  Note("rate " + std::to_string(handle) + " " + std::to_string(hz));
  return 0;
}

int Play(Handle handle, bool loop) {
  auto& s = state();
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  Note("play " + std::to_string(handle) + (loop ? " loop" : " once"));
  if (voice->music != nullptr) {
    if (Mix_PlayMusic(voice->music, loop ? -1 : 1) != 0) return -1;
    s.music_playing = handle;
    Mix_VolumeMusic(MixVolume(voice->volume255));
    return 0;
  }
  Mix_Chunk* chunk = ChunkAtRate(*voice->data, voice->rate);
  Mix_HaltChannel(voice->channel);  // one voice per handle: start again from the top
  Mix_Volume(voice->channel, MixVolume(voice->volume255));
  return Mix_PlayChannel(voice->channel, chunk, loop ? -1 : 0) >= 0 ? 0 : -1;
}

int Stop(Handle handle) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  Note("stop " + std::to_string(handle));
  StopVoice(handle, *voice);
  return 0;
}

int IsPlaying(Handle handle) {
  auto& s = state();
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  if (voice->music != nullptr) return s.music_playing == handle && Mix_PlayingMusic() ? 1 : 0;
  return Mix_Playing(voice->channel) != 0 ? 1 : 0;
}

int Free(Handle handle) {
  auto& s = state();
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  StopVoice(handle, *voice);
  if (voice->music != nullptr) Mix_FreeMusic(voice->music);
  if (voice->channel >= 0) s.free_channels.push_back(voice->channel);
  s.voices.erase(handle);
  return 0;
}

void FreeAll() {
  auto& s = state();
  if (s.open) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
  }
  s.music_playing = kInvalidHandle;
  for (auto& [handle, voice] : s.voices) {
    if (voice.music != nullptr) Mix_FreeMusic(voice.music);
  }
  s.voices.clear();
  s.free_channels.clear();
  if (s.open) Mix_AllocateChannels(0);
  s.channels = 0;
}

int PlayLengthMs(Handle handle) {
  Voice* voice = Find(handle);
  if (voice == nullptr || voice->music != nullptr) return -1;
  int device_rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&device_rate, &format, &channels) == 0) return -1;
  const Mix_Chunk* chunk = ChunkAtRate(*voice->data, voice->rate);
  const long long frame_bytes = static_cast<long long>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
  return static_cast<int>(chunk->alen / frame_bytes * 1000 / device_rate);
}

int NativeRate(Handle handle) {
  const Voice* voice = Find(handle);
  return voice == nullptr ? -1 : voice->data->native_rate;
}

}  // namespace sound

namespace test {

void RecordSounds(bool on) { state().recording = on; }
const std::vector<std::string>& SoundLog() { return state().log; }
void ClearSoundLog() { state().log.clear(); }

}  // namespace test
}  // namespace kit
