#pragma once

#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace pimora::platform {

/// AudioBackend over SDL2_mixer: effects are chunks on mixer channels, music is a
/// Mix_Music stream (which, unlike chunks, can report and keep its position).
class SdlMixerBackend : public AudioBackend {
 public:
  /// Mixer channels for effects, enough for quick overlapping taps and fireworks.
  static constexpr int kChannels = 32;

  SdlMixerBackend() = default;
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool open(std::string& error) override;
  void close() override;
  int loadEffect(const std::filesystem::path& file, std::string& error) override;
  int loadMusic(const std::filesystem::path& file, std::string& error) override;
  int playEffect(int id, bool loop, double volume) override;
  void stopChannel(int channel) override;
  void pauseChannel(int channel) override;
  void resumeChannel(int channel) override;
  bool channelBusy(int channel) override;
  bool channelPaused(int channel) override;
  bool playMusic(int id, bool loop, double volume) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void stopMusic() override;
  bool musicBusy() override;
  bool musicPaused() override;
  double musicPosition() override;

 private:
  bool validChannel(int channel) const { return open_ && channel >= 0 && channel < kChannels; }
  /// Whether the mixer is open and `file` is a regular file; the reason in `error` if not.
  bool canLoad(const std::filesystem::path& file, std::string& error) const;

  bool open_ = false;
  bool ownsSubsystem_ = false;
  std::vector<Mix_Chunk*> chunks_;
  std::vector<Mix_Music*> musics_;
  Mix_Music* current_ = nullptr;
};

}  // namespace pimora::platform
