#include "kit/sound.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "kit/internal.h"
#include "kit/testing.h"

namespace kit {
namespace {

using detail::Diagnose;

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkBytes = 1024;
constexpr int kFullVolume255 = 255;
constexpr int kResamplePadFrames = 4096;
// The effects of one device block are summed here; blocks are 1024 frames unless the device
// asks for more, and anything past this is dropped rather than written out of bounds.
constexpr int kMaxBlockFrames = 16384;
// Fade-outs still sounding at once (stops and restarts within a few milliseconds).
constexpr size_t kMaxTails = 64;
// How long a freed music may go on fading out before it is cut.
constexpr Uint32 kMusicFadeWaitMs = 200;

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

struct Retired {
  Mix_Music* music = nullptr;
  std::shared_ptr<SampleData> data;  // the file image it streams from
  Uint32 since = 0;                  // SDL ticks when it was freed
};

struct SoundState {
  bool open = false;
  sound::Storage storage = sound::kDecoded;
  std::map<Handle, Voice> voices;
  Handle next_handle = 0;
  int channels = 0;
  std::vector<int> free_channels;
  Handle music_playing = kInvalidHandle;
  // Freed music still fading out: released once the audio thread has let go of it, so that
  // changing the piece never holds the game's frame until the fade has run.
  std::vector<Retired> retired;
  // Kept only while a test records: a game plays thousands of sounds an hour.
  bool recording = false;
  std::vector<std::string> log;
};

SoundState& state() {
  static SoundState* s = new SoundState;
  return *s;
}

// The line is made only while a test records: effects start hundreds of times a second.
void Note(const char* what, Handle handle, const std::string& rest = std::string()) {
  if (state().recording) state().log.push_back(what + std::to_string(handle) + rest);
}
// What the audio thread mixes. SDL_mixer calls the channel effect and the post-mix under its
// own lock; `lock` guards this state between them and the game thread, which never calls
// SDL_mixer while holding it (that order could deadlock).
struct ChannelMix {
  const Mix_Chunk* chunk = nullptr;  // what the channel plays, for its fade out
  bool loop = false;
  long long played = 0;  // frames heard since the start
  int offset = 0;        // frames of the current block already summed
  float volume = 1.0f;
};

// The rest of a stopped or restarted sound, faded out from where it was heard last.
struct Tail {
  int channel = -1;
  const Mix_Chunk* chunk = nullptr;
  bool loop = false;
  long long at = 0;  // frame of the chunk to go on from
  float volume = 1.0f;
  sound::mix::Ramp ramp;
};

struct MixState {
  std::mutex lock;
  std::vector<ChannelMix> channels;
  std::vector<Tail> tails;
  std::vector<float> sum = std::vector<float>(kMaxBlockFrames * kMixChannels, 0.0f);
  float music_volume = 1.0f;
  sound::mix::Ramp music_ramp;
  Mix_Music* music_current = nullptr;  // the music the device is playing
  bool music_stopping = false;         // it is fading out; halted once silent
  Mix_Music* music_next = nullptr;     // started once the music before it has faded out
  int music_next_loops = 0;
  float music_next_volume = 1.0f;
  // The player's volumes, over every effect and over the music.
  float effects_gain = 1.0f;
  float music_gain = 1.0f;
  // A test stops the mixing in its tracks to look at the state between two blocks.
  bool frozen = false;
};

MixState& mixer() {
  static MixState* m = new MixState;
  return *m;
}

float Volume01(int volume255) {
  return static_cast<float>(std::clamp(volume255, 0, kFullVolume255)) / kFullVolume255;
}

int ChunkFrames(const Mix_Chunk* chunk) {
  return static_cast<int>(chunk->alen / (sizeof(int16_t) * kMixChannels));
}

// Channel effect: the channel's samples go into the block's float sum instead of SDL_mixer's
// clamped 16-bit mix, and the channel itself then adds silence.
void SDLCALL SumChannel(int channel, void* stream, int len, void* /*udata*/) {
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  if (channel >= 0 && channel < static_cast<int>(m.channels.size())) {
    ChannelMix& c = m.channels[channel];
    const int frames = len / static_cast<int>(sizeof(int16_t) * kMixChannels);
    const int room = kMaxBlockFrames - c.offset;
    if (room > 0) {
      sound::mix::Ramp steady;
      sound::mix::AddVoice(static_cast<const int16_t*>(stream), std::min(frames, room),
                           kMixChannels, c.volume, &steady,
                           m.sum.data() + static_cast<size_t>(c.offset) * kMixChannels);
    }
    c.offset += frames;
    c.played += frames;
  }
  std::memset(stream, 0, static_cast<size_t>(len));
}

// Adds as much of a tail as this block holds; false once it has faded out or run out.
bool MixTail(Tail& tail, float* sum, int frames) {
  const int length = ChunkFrames(tail.chunk);
  const auto* samples = reinterpret_cast<const int16_t*>(tail.chunk->abuf);
  int done = 0;
  while (done < frames && !tail.ramp.Settled()) {
    if (tail.at >= length) {
      if (!tail.loop || length == 0) return false;
      tail.at = 0;
    }
    const int part = std::min(frames - done, static_cast<int>(length - tail.at));
    sound::mix::AddVoice(samples + tail.at * kMixChannels, part, kMixChannels, tail.volume,
                         &tail.ramp, sum + static_cast<size_t>(done) * kMixChannels);
    tail.at += part;
    done += part;
  }
  return !tail.ramp.Settled();
}

// Post-mix: the stream holds the music alone (the channels added silence); fades, the effects'
// sum, the master gain and the limiter make the block the device plays.
void SDLCALL FinishMix(void* /*udata*/, Uint8* stream, int len) {
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  if (m.frozen) {
    std::memset(stream, 0, static_cast<size_t>(len));
    std::fill(m.sum.begin(), m.sum.end(), 0.0f);
    for (ChannelMix& c : m.channels) c.offset = 0;
    return;
  }
  const int frames =
      std::min(len / static_cast<int>(sizeof(int16_t) * kMixChannels), kMaxBlockFrames);
  float* sum = m.sum.data();
  for (size_t i = 0; i < m.tails.size();) {
    if (MixTail(m.tails[i], sum, frames)) {
      ++i;
    } else {
      m.tails.erase(m.tails.begin() + static_cast<long>(i));
    }
  }
  if (m.effects_gain != 1.0f) {
    for (int i = 0; i < frames * kMixChannels; ++i) sum[i] *= m.effects_gain;
  }
  sound::mix::FinishBlock(reinterpret_cast<int16_t*>(stream), sum, frames, kMixChannels,
                          m.music_volume * m.music_gain, &m.music_ramp, sound::mix::kMasterGain);
  std::fill(m.sum.begin(), m.sum.begin() + static_cast<long>(frames) * kMixChannels, 0.0f);
  for (ChannelMix& c : m.channels) c.offset = 0;
  if (m.music_stopping && m.music_ramp.Settled()) {
    // SDL_mixer's lock is held by this thread already and is recursive.
    Mix_HaltMusic();
    m.music_stopping = false;
    m.music_current = nullptr;
    if (m.music_next != nullptr) {
      if (Mix_PlayMusic(m.music_next, m.music_next_loops) == 0) {
        m.music_current = m.music_next;
        m.music_volume = m.music_next_volume;
        m.music_ramp.Set(0.0f);
        m.music_ramp.To(1.0f);
      }
      m.music_next = nullptr;
    }
  }
}

// Starts fading out what `channel` was playing from where it was heard last. Call with the
// channel already halted, so the audio thread no longer moves it on.
void FadeOutChannel(int channel) {
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  if (channel < 0 || channel >= static_cast<int>(m.channels.size())) return;
  ChannelMix& c = m.channels[channel];
  if (c.chunk != nullptr && (c.loop || c.played < ChunkFrames(c.chunk)) &&
      m.tails.size() < kMaxTails) {
    Tail tail;
    tail.channel = channel;
    tail.chunk = c.chunk;
    tail.loop = c.loop;
    const int length = ChunkFrames(c.chunk);
    tail.at = length > 0 ? c.played % length : 0;
    tail.volume = c.volume;
    tail.ramp.Set(1.0f);
    tail.ramp.To(0.0f);
    m.tails.push_back(tail);
  }
  c.chunk = nullptr;
  c.played = 0;
}

// Forgets the fade outs of a channel whose samples are about to be released.
void DropTails(int channel) {
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  m.tails.erase(std::remove_if(m.tails.begin(), m.tails.end(),
                               [channel](const Tail& t) { return t.channel == channel; }),
                m.tails.end());
  if (channel >= 0 && channel < static_cast<int>(m.channels.size())) {
    m.channels[channel].chunk = nullptr;
  }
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
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  m.channels.resize(static_cast<size_t>(s.channels));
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

void ApplyVolume(const Voice& voice) {
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  if (voice.music != nullptr) {
    if (state().music_playing != kInvalidHandle && Find(state().music_playing) == &voice) {
      if (m.music_next == voice.music) {
        m.music_next_volume = Volume01(voice.volume255);
      } else {
        m.music_volume = Volume01(voice.volume255);
      }
    }
  } else if (voice.channel >= 0 && voice.channel < static_cast<int>(m.channels.size())) {
    m.channels[voice.channel].volume = Volume01(voice.volume255);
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

// Fades the music out; the audio thread halts it once silent.
void FadeOutMusic() {
  if (!Mix_PlayingMusic()) return;
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  m.music_next = nullptr;
  m.music_stopping = true;
  m.music_ramp.To(0.0f);
}

void StopVoice(Handle handle, Voice& voice) {
  auto& s = state();
  if (voice.music != nullptr) {
    if (s.music_playing == handle) {
      FadeOutMusic();
      s.music_playing = kInvalidHandle;
    }
  } else if (voice.channel >= 0) {
    Mix_HaltChannel(voice.channel);
    FadeOutChannel(voice.channel);
  }
}

// Whether the audio thread is done with a freed music: it is not the piece fading out (its
// fade has run, it never sounded, or it had ended), or it has faded for longer than a fade may
// take. A piece that was only waiting to start is forgotten at once.
bool MusicReleasable(const Retired& r, Uint32 now) {
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  if (m.music_next == r.music) m.music_next = nullptr;
  if (!m.music_stopping || m.music_current != r.music) return true;
  return now - r.since > kMusicFadeWaitMs;
}

// Releases the freed music the audio thread no longer plays; with `all`, every one (the
// device is closing or everything is being released).
void ReleaseRetiredMusic(bool all) {
  auto& s = state();
  if (s.retired.empty()) return;
  const Uint32 now = SDL_GetTicks();
  for (size_t i = 0; i < s.retired.size();) {
    if (all || MusicReleasable(s.retired[i], now)) {
      Mix_FreeMusic(s.retired[i].music);
      s.retired.erase(s.retired.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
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
  {
    auto& m = mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    m.channels.clear();
    m.tails.clear();
    m.music_stopping = false;
    m.music_next = nullptr;
    m.music_current = nullptr;
    std::fill(m.sum.begin(), m.sum.end(), 0.0f);
  }
  Mix_SetPostMix(FinishMix, nullptr);
  s.open = true;
}

void SoundStop() {
  auto& s = state();
  sound::FreeAll();
  if (!s.open) return;
  Mix_SetPostMix(nullptr, nullptr);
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

int SetPlayerVolumes(int music_percent, int effects_percent) {
  if (music_percent < 0 || music_percent > 100 || effects_percent < 0 || effects_percent > 100) {
    return -1;
  }
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  m.music_gain = static_cast<float>(music_percent) / 100.0f;
  m.effects_gain = static_cast<float>(effects_percent) / 100.0f;
  return 0;
}

void PlayerVolumes(int* music_percent, int* effects_percent) {
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  if (music_percent != nullptr) *music_percent = static_cast<int>(std::lround(m.music_gain * 100));
  if (effects_percent != nullptr) {
    *effects_percent = static_cast<int>(std::lround(m.effects_gain * 100));
  }
}

int SetRate(Handle handle, int hz) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  voice->rate = hz;
  Note("rate ", handle, " " + std::to_string(hz));
  return 0;
}

namespace {

// Music that is sounding fades out first and the new piece starts once it is silent (on the
// audio thread); otherwise the piece starts at once with a short fade in.
int PlayMusic(Handle handle, const Voice& voice, bool loop) {
  auto& s = state();
  auto& m = mixer();
  const int loops = loop ? -1 : 1;
  const float volume = Volume01(voice.volume255);
  if (Mix_PlayingMusic()) {
    std::lock_guard<std::mutex> hold(m.lock);
    m.music_stopping = true;
    m.music_ramp.To(0.0f);
    m.music_next = voice.music;
    m.music_next_loops = loops;
    m.music_next_volume = volume;
    s.music_playing = handle;
    return 0;
  }
  {
    std::lock_guard<std::mutex> hold(m.lock);
    m.music_stopping = false;
    m.music_next = nullptr;
    m.music_current = voice.music;
    m.music_volume = volume;
    m.music_ramp.Set(0.0f);
    m.music_ramp.To(1.0f);
  }
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  if (Mix_PlayMusic(voice.music, loops) != 0) return -1;
  s.music_playing = handle;
  return 0;
}

}  // namespace

int Play(Handle handle, bool loop) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  Note("play ", handle, loop ? " loop" : " once");
  ReleaseRetiredMusic(false);
  if (voice->music != nullptr) return PlayMusic(handle, *voice, loop);
  Mix_Chunk* chunk = ChunkAtRate(*voice->data, voice->rate);
  // One voice per handle: what it was playing fades out and it starts again from the top.
  Mix_HaltChannel(voice->channel);
  FadeOutChannel(voice->channel);
  {
    auto& m = mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    ChannelMix& c = m.channels[voice->channel];
    c.chunk = chunk;
    c.loop = loop;
    c.played = 0;
    c.volume = Volume01(voice->volume255);
  }
  // SDL_mixer drops a channel's effects when it stops, so the effect goes on before each
  // start, while the channel is idle (and once only, should an earlier start have failed).
  // Ours is a channel's only effect: clearing them all, unlike removing ours by name, does not
  // fail (writing the library's error text, at a cost) when the stop has dropped it already.
  Mix_Volume(voice->channel, MIX_MAX_VOLUME);
  Mix_UnregisterAllEffects(voice->channel);
  if (Mix_RegisterEffect(voice->channel, SumChannel, nullptr, nullptr) == 0) return -1;
  return Mix_PlayChannel(voice->channel, chunk, loop ? -1 : 0) >= 0 ? 0 : -1;
}

int Stop(Handle handle) {
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  Note("stop ", handle);
  StopVoice(handle, *voice);
  return 0;
}

int IsPlaying(Handle handle) {
  auto& s = state();
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  if (voice->music != nullptr) {
    if (s.music_playing != handle) return 0;
    {
      auto& m = mixer();
      std::lock_guard<std::mutex> hold(m.lock);
      if (m.music_next == voice->music) return 1;  // starts as soon as the last one has faded
    }
    return Mix_PlayingMusic() ? 1 : 0;
  }
  return Mix_Playing(voice->channel) != 0 ? 1 : 0;
}

int Free(Handle handle) {
  auto& s = state();
  Voice* voice = Find(handle);
  if (voice == nullptr) return -1;
  StopVoice(handle, *voice);
  if (voice->music != nullptr)
    s.retired.push_back(Retired{voice->music, voice->data, SDL_GetTicks()});
  ReleaseRetiredMusic(false);
  if (voice->channel >= 0) {
    // Its samples may go with it: a fade still reading them is cut short.
    DropTails(voice->channel);
    s.free_channels.push_back(voice->channel);
  }
  s.voices.erase(handle);
  return 0;
}

void FreeAll() {
  auto& s = state();
  if (s.open) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
  }
  {
    auto& m = mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    m.tails.clear();
    for (ChannelMix& c : m.channels) c.chunk = nullptr;
    m.music_stopping = false;
    m.music_next = nullptr;
    m.music_current = nullptr;
  }
  s.music_playing = kInvalidHandle;
  ReleaseRetiredMusic(true);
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

namespace sound::mix {

void Ramp::Set(float gain) {
  gain_ = target_ = gain;
  step_ = 0.0f;
  left_ = 0;
}

void Ramp::To(float target) {
  target_ = target;
  left_ = kRampFrames;
  step_ = (target_ - gain_) / static_cast<float>(kRampFrames);
}

float Ramp::Next() {
  const float now = gain_;
  if (left_ > 0) {
    --left_;
    gain_ = left_ == 0 ? target_ : gain_ + step_;
  }
  return now;
}

float SoftLimit(float sample) {
  const float size = std::fabs(sample);
  if (size <= kLimiterKnee) return sample;
  const float room = 1.0f - kLimiterKnee;
  const float bent = kLimiterKnee + room * std::tanh((size - kLimiterKnee) / room);
  return std::copysign(bent, sample);
}

void AddVoice(const int16_t* in, int frames, int channels, float volume, Ramp* ramp, float* sum) {
  constexpr float kScale = 1.0f / 32768.0f;
  for (int f = 0; f < frames; ++f) {
    const float gain = volume * ramp->Next() * kScale;
    for (int c = 0; c < channels; ++c) {
      const size_t i = static_cast<size_t>(f) * channels + c;
      sum[i] += static_cast<float>(in[i]) * gain;
    }
  }
}

void FinishBlock(int16_t* io, const float* sum, int frames, int channels, float music_volume,
                 Ramp* music_ramp, float master) {
  constexpr float kScale = 1.0f / 32768.0f;
  for (int f = 0; f < frames; ++f) {
    const float music_gain = music_volume * music_ramp->Next() * kScale;
    for (int c = 0; c < channels; ++c) {
      const size_t i = static_cast<size_t>(f) * channels + c;
      const float mixed = (static_cast<float>(io[i]) * music_gain + sum[i]) * master;
      io[i] = static_cast<int16_t>(std::lround(SoftLimit(mixed) * 32767.0f));
    }
  }
}

}  // namespace sound::mix

namespace test {

void RecordSounds(bool on) { state().recording = on; }
const std::vector<std::string>& SoundLog() { return state().log; }
void ClearSoundLog() { state().log.clear(); }
int LiveSounds() { return static_cast<int>(state().voices.size()); }
int FreedMusicFading() { return static_cast<int>(state().retired.size()); }
void FreezeMixer(bool on) {
  auto& m = mixer();
  std::lock_guard<std::mutex> hold(m.lock);
  m.frozen = on;
}

}  // namespace test
}  // namespace kit
