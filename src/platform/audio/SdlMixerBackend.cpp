/*
 * Implements the audio backend on SDL_mixer, with ids that are indexes into the lists of loaded
 * chunks and music. Loading and playing need a successful open(); until then they fail, and the
 * controls do nothing. Ids hold until close(), which frees the sounds and empties both lists.
 * `current_` is the music last started and not stopped, and the music queries combine it with the
 * mixer's own state.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AlsaErrors.h"

namespace pimora::platform {
namespace {

constexpr int kRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

/// 0..1 to the mixer's 0..128; a quiet but non-zero volume never rounds down to silence.
int mixerVolume(double volume) {
  const double v = std::clamp(volume, 0.0, 1.0);
  if (v <= 0) return 0;
  // With a maximum of 128, 0.5 gives 64, while 0.001 gives 0.128, which rounds to 0 and is raised
  // to 1.
  return std::max(1, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

SdlMixerBackend::~SdlMixerBackend() { close(); }

bool SdlMixerBackend::open(std::string& error) {
  if (open_) return true;
  // SDL reports why no device opened; libasound would print its own lines for each try.
  silenceAlsaErrors();
  // Remembers whether the audio subsystem was started here, so that close() leaves one that was
  // already running alone.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = sdlError("no audio driver");
      return false;
    }
    ownsSubsystem_ = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
    // The message is copied before the shutdown calls below, which could replace SDL's last error.
    error = SDL_GetError();
    Mix_Quit();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
  return true;
}

void SdlMixerBackend::close() {
  if (!open_) return;
  // Undoes open() in reverse: playback stops first, the sounds are freed while the mixer is still
  // open, and only then do the device and the subsystem go.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
  for (Mix_Music* music : musics_) Mix_FreeMusic(music);
  chunks_.clear();
  musics_.clear();
  current_ = nullptr;
  Mix_CloseAudio();
  Mix_Quit();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ownsSubsystem_ = false;
  open_ = false;
}

bool SdlMixerBackend::canLoad(const std::filesystem::path& file, std::string& error) const {
  if (!open_) {
    error = "audio is closed";
    return false;
  }
  // The overload with an error code does not throw; a path that cannot be examined counts as no
  // file.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) {
    error = "no such file";
    return false;
  }
  return true;
}

int SdlMixerBackend::loadEffect(const std::filesystem::path& file, std::string& error) {
  if (!canLoad(file, error)) return -1;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (chunk == nullptr) {
    error = sdlError("cannot load");
    return -1;
  }
  chunks_.push_back(chunk);
  // The id is the index of the entry just added, 0 for the first. Entries are not removed singly,
  // so earlier ids never shift.
  return static_cast<int>(chunks_.size()) - 1;
}

int SdlMixerBackend::loadMusic(const std::filesystem::path& file, std::string& error) {
  if (!canLoad(file, error)) return -1;
  Mix_Music* music = Mix_LoadMUS(file.c_str());
  if (music == nullptr) {
    error = sdlError("cannot load");
    return -1;
  }
  musics_.push_back(music);
  return static_cast<int>(musics_.size()) - 1;
}

int SdlMixerBackend::playEffect(int id, bool loop, double volume) {
  if (!open_ || id < 0 || id >= static_cast<int>(chunks_.size())) return -1;
  // Choose the channel first so the play starts at its own volume, not the last one's.
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return -1;
  Mix_Volume(channel, mixerVolume(volume));
  // The loop count is of repeats after the first play: 0 plays once, -1 repeats without end.
  return Mix_PlayChannel(channel, chunks_[id], loop ? -1 : 0);
}

void SdlMixerBackend::stopChannel(int channel) {
  if (validChannel(channel)) Mix_HaltChannel(channel);
}

void SdlMixerBackend::pauseChannel(int channel) {
  if (validChannel(channel)) Mix_Pause(channel);
}

void SdlMixerBackend::resumeChannel(int channel) {
  if (validChannel(channel)) Mix_Resume(channel);
}

bool SdlMixerBackend::channelBusy(int channel) {
  return validChannel(channel) && Mix_Playing(channel) != 0;
}

bool SdlMixerBackend::channelPaused(int channel) {
  // The pause flag alone is not enough, as it can outlast a play that was halted while paused.
  return validChannel(channel) && Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
}

bool SdlMixerBackend::playMusic(int id, bool loop, double volume) {
  if (!open_ || id < 0 || id >= static_cast<int>(musics_.size())) return false;
  // The old music is stopped and forgotten before the new one starts, so after a failed start the
  // queries report no music.
  Mix_HaltMusic();
  current_ = nullptr;
  Mix_VolumeMusic(mixerVolume(volume));
  if (Mix_PlayMusic(musics_[id], loop ? -1 : 1) != 0) return false;
  // A pause left over from the previous music would otherwise hold the new one.
  Mix_ResumeMusic();
  current_ = musics_[id];
  return true;
}

void SdlMixerBackend::pauseMusic() {
  if (open_ && current_ != nullptr) Mix_PauseMusic();
}

void SdlMixerBackend::resumeMusic() {
  if (open_ && current_ != nullptr) Mix_ResumeMusic();
}

void SdlMixerBackend::stopMusic() {
  if (!open_) return;
  Mix_HaltMusic();
  current_ = nullptr;
}

bool SdlMixerBackend::musicBusy() {
  // `current_` is not cleared when music ends by itself, so the mixer is asked as well.
  return open_ && current_ != nullptr && Mix_PlayingMusic() != 0;
}

bool SdlMixerBackend::musicPaused() { return musicBusy() && Mix_PausedMusic() != 0; }

double SdlMixerBackend::musicPosition() {
  if (!open_ || current_ == nullptr) return -1;
  // The mixer also answers -1 when it cannot tell the position, which matches the interface's
  // "unknown".
  return Mix_GetMusicPosition(current_);
}

}  // namespace pimora::platform
