/*
 * Plays music and effects through one AudioPlayer that init creates and the static State owns.
 * Starting or resuming a sound first reads its setting from the local store, so a changed setting
 * counts from the next call and does not by itself silence what is already playing. Effects are
 * tracked by the handle of their latest play, while the music is controlled through the player's
 * own music calls.
 */
#include "utils/managers/SoundsManager.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/SdlMixerBackend.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora {

struct SoundsManager::State {
  // Null before init and after resetForTests, which is why the methods test it before use.
  std::unique_ptr<platform::AudioPlayer> player;
  /// The latest play of each effect, which pause and a looped restart act on.
  std::unordered_map<std::string, platform::PlayHandle> latest;
};

SoundsManager::State& SoundsManager::state() {
  static State instance;
  return instance;
}

bool SoundsManager::settingOn(const char* key) {
  const nlohmann::json value = LocalStorageManager::getInstance().getData(key);
  // The type test comes first because get<bool>() throws on a value that is not a boolean; such a
  // value reads as off.
  return value.is_boolean() && value.get<bool>();
}

void SoundsManager::init(const std::filesystem::path& soundsDir) {
  init(soundsDir, std::make_unique<platform::SdlMixerBackend>());
}

void SoundsManager::init(const std::filesystem::path& soundsDir,
                         std::unique_ptr<platform::AudioBackend> backend) {
  // Old handles go together with the player that issued them, so none can be used on the new
  // player.
  resetForTests();
  State& s = state();
  // Playback mode "ambient": on the desktop every app's sound already mixes with the
  // others' and there is no silent switch, so opening the shared output is all it takes.
  s.player = std::make_unique<platform::AudioPlayer>(std::move(backend));
  s.player->open();
  s.player->loadMusic(MUSIC, soundsDir / MusicSnd);
  s.player->loadSound(CLICK, soundsDir / ClickSnd);
  s.player->loadSound(SAND, soundsDir / SandSnd);
  s.player->loadSound(EXPLOSION1, soundsDir / Explosion1);
  // Comes after the music is registered; the setting decides whether anything is heard at launch.
  playMusic();
}

void SoundsManager::playMusic() {
  State& s = state();
  if (!s.player || !settingOn(MUSIC_SETTING)) return;
  s.player->playMusic(MUSIC, true, MUSIC_VOLUME);
}

void SoundsManager::pauseMusic() {
  State& s = state();
  if (s.player) s.player->pauseMusic();
}

void SoundsManager::resumeMusic() {
  State& s = state();
  // Music that was not paused is left alone, so this cannot start it from nothing; playMusic does
  // that.
  if (!s.player || !s.player->musicPaused() || !settingOn(MUSIC_SETTING)) return;
  s.player->resumeMusic();
}

void SoundsManager::playSound(std::string_view name) {
  State& s = state();
  if (!s.player || !settingOn(SOUNDS_SETTING)) return;
  const platform::PlayHandle handle = s.player->play(name, false, SOUND_VOLUME);
  // A play that fails to start keeps the earlier entry, so pause and isPlaying still refer to the
  // last play that did start. Overlapping plays share one entry, so older ones run on out of reach
  // of pause.
  if (handle.valid()) s.latest[std::string(name)] = handle;
}

void SoundsManager::playSpreadingBrocadeLoop(std::string_view name) {
  State& s = state();
  if (!s.player || !settingOn(SOUNDS_SETTING)) return;
  const std::string key(name);
  // The earlier loop, paused or not, ends here; it would otherwise hold its channel.
  if (const auto it = s.latest.find(key); it != s.latest.end()) s.player->stop(it->second);
  // Stored without a validity test, unlike in playSound: the previous loop has just been stopped,
  // so its handle is of no further use.
  s.latest[key] = s.player->play(name, true, SOUND_VOLUME);
}

void SoundsManager::pause(std::string_view name) {
  State& s = state();
  if (!s.player) return;
  // The music has no entry in the handle map and needs its own branch here and in the two queries
  // below.
  if (name == MUSIC) {
    s.player->pauseMusic();
    return;
  }
  if (const auto it = s.latest.find(std::string(name)); it != s.latest.end())
    s.player->pause(it->second);
}

bool SoundsManager::isPlaying(std::string_view name) {
  State& s = state();
  if (!s.player) return false;
  if (name == MUSIC) return s.player->musicPlaying();
  // Uses find rather than operator[], so asking about a name that was never played adds no entry.
  const auto it = s.latest.find(std::string(name));
  return it != s.latest.end() && s.player->isPlaying(it->second);
}

bool SoundsManager::isPaused(std::string_view name) {
  State& s = state();
  if (!s.player) return false;
  if (name == MUSIC) return s.player->musicPaused();
  const auto it = s.latest.find(std::string(name));
  return it != s.latest.end() && s.player->isPaused(it->second);
}

void SoundsManager::resetForTests() {
  State& s = state();
  s.latest.clear();
  s.player.reset();
}

}  // namespace pimora
