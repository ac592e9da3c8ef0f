/*
 * Maps sound names to backend ids and passes plays and controls on to the backend while the device
 * is open. Each effect play gets a fresh serial, recorded for its channel, so a handle whose
 * channel has since been reused is recognised and ignored. Load sounds after open(): a name loaded
 * while closed is stored with id -1 and stays silent until it is loaded again.
 */
#include "platform/audio/AudioPlayer.h"

#include <utility>

#include "platform/core/Log.h"

namespace pimora::platform {

AudioPlayer::AudioPlayer(std::unique_ptr<AudioBackend> backend, LogSink log)
    : backend_(std::move(backend)), log_(std::move(log)) {
  if (!log_) log_ = [](std::string_view line) { log::warn(line); };
}

AudioPlayer::~AudioPlayer() { close(); }

bool AudioPlayer::open() {
  // A failed open is not tried again until close() resets `openTried_`, so repeated calls log no
  // further line. Without a backend this returns false and logs nothing.
  if (open_ || openTried_ || !backend_) return open_;
  openTried_ = true;
  std::string error;
  open_ = backend_->open(error);
  if (!open_) log_("no audio device: sound is off (" + error + ")");
  return open_;
}

void AudioPlayer::close() {
  if (open_) backend_->close();
  open_ = false;
  openTried_ = false;
  effects_.clear();
  musics_.clear();
  // `nextSerial_` is not reset with the table, so a handle from before the close cannot match a
  // play made after reopening.
  channelSerials_.clear();
}

bool AudioPlayer::loadSound(std::string_view name, const std::filesystem::path& file) {
  const std::string key(name);
  if (!open_) {
    effects_[key] = -1;
    return false;
  }
  std::string error;
  const int id = backend_->loadEffect(file, error);
  // A failed load is stored too, as -1, so that play() finds the name and stays quiet instead of
  // reporting it as unknown.
  effects_[key] = id;
  if (id < 0)
    logOnce("load:" + key,
            "audio: sound \"" + key + "\" is silent, " + file.string() + ": " + error);
  return id >= 0;
}

bool AudioPlayer::loadMusic(std::string_view name, const std::filesystem::path& file) {
  const std::string key(name);
  if (!open_) {
    musics_[key] = -1;
    return false;
  }
  std::string error;
  const int id = backend_->loadMusic(file, error);
  musics_[key] = id;
  if (id < 0)
    logOnce("load:" + key,
            "audio: music \"" + key + "\" is silent, " + file.string() + ": " + error);
  return id >= 0;
}

PlayHandle AudioPlayer::play(std::string_view name, bool loop, double volume) {
  if (!open_) return {};
  const auto it = effects_.find(std::string(name));
  if (it == effects_.end()) {
    logOnce("unknown:" + std::string(name), "audio: no sound named \"" + std::string(name) + "\"");
    return {};
  }
  if (it->second < 0) return {};
  const int channel = backend_->playEffect(it->second, loop, volume);
  if (channel < 0) return {};
  // The table grows to the highest channel seen: a first play on channel 5 makes six entries. The
  // zeros in the unused ones match no handle, since a valid serial is never 0.
  if (channel >= static_cast<int>(channelSerials_.size())) channelSerials_.resize(channel + 1, 0);
  const PlayHandle handle{channel, nextSerial_++};
  channelSerials_[channel] = handle.serial;
  return handle;
}

bool AudioPlayer::current(const PlayHandle& handle) const {
  // The range check is needed for handles older than a close(), which empties the table.
  return open_ && handle.valid() && handle.channel < static_cast<int>(channelSerials_.size()) &&
         channelSerials_[handle.channel] == handle.serial;
}

void AudioPlayer::stop(const PlayHandle& handle) {
  // A handle stays current after its play ends, until another play takes the channel, so the
  // backend is asked whether anything is still there.
  if (current(handle) && backend_->channelBusy(handle.channel))
    backend_->stopChannel(handle.channel);
}

void AudioPlayer::pause(const PlayHandle& handle) {
  if (current(handle) && backend_->channelBusy(handle.channel))
    backend_->pauseChannel(handle.channel);
}

void AudioPlayer::resume(const PlayHandle& handle) {
  if (current(handle) && backend_->channelPaused(handle.channel))
    backend_->resumeChannel(handle.channel);
}

bool AudioPlayer::isPlaying(const PlayHandle& handle) {
  // A paused channel also counts as busy, so pause has to be ruled out separately.
  return current(handle) && backend_->channelBusy(handle.channel) &&
         !backend_->channelPaused(handle.channel);
}

bool AudioPlayer::isPaused(const PlayHandle& handle) {
  return current(handle) && backend_->channelPaused(handle.channel);
}

bool AudioPlayer::playMusic(std::string_view name, bool loop, double volume) {
  if (!open_) return false;
  const auto it = musics_.find(std::string(name));
  if (it == musics_.end()) {
    logOnce("unknown:" + std::string(name), "audio: no music named \"" + std::string(name) + "\"");
    return false;
  }
  if (it->second < 0) return false;
  return backend_->playMusic(it->second, loop, volume);
}

void AudioPlayer::pauseMusic() {
  if (open_ && backend_->musicBusy() && !backend_->musicPaused()) backend_->pauseMusic();
}

void AudioPlayer::resumeMusic() {
  if (open_ && backend_->musicPaused()) backend_->resumeMusic();
}

void AudioPlayer::stopMusic() {
  if (open_ && backend_->musicBusy()) backend_->stopMusic();
}

bool AudioPlayer::musicPlaying() {
  return open_ && backend_->musicBusy() && !backend_->musicPaused();
}

bool AudioPlayer::musicPaused() { return open_ && backend_->musicPaused(); }

double AudioPlayer::musicPosition() {
  return open_ && backend_->musicBusy() ? backend_->musicPosition() : -1;
}

void AudioPlayer::logOnce(const std::string& key, const std::string& message) {
  // insert() reports true only for a new key. The prefix keeps failures apart: "load:tap" and
  // "unknown:tap" can each be logged once.
  if (logged_.insert(key).second) log_(message);
}

}  // namespace pimora::platform
