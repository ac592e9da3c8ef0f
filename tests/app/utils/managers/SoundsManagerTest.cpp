/*
 * Drives the static SoundsManager, mostly over a fake mixer that records its calls, to pin down
 * when music and effects may sound. The first fixture resets SoundsManager and LocalStorageManager
 * around each test, stores the two settings and hands the fake to init, keeping a reference
 * through which calls, channels and music position are read back. Settings are looked up at call
 * time, so a test changes behaviour by writing a setting between two calls. The second fixture
 * goes through the application instead: it stores the music setting, adds a Pimora to the stage
 * and dispatches the context's deactivate and activate events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "platform/audio/FakeAudioBackend.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora {
namespace {

using platform::testing::FakeAudioBackend;

const std::filesystem::path kSounds = "package/sounds";

class SoundsManagerTest : public ::testing::Test {
 protected:
  // Both managers keep static state that outlives the fixture, so it is cleared before a test as
  // well as after it.
  SoundsManagerTest() { reset(); }
  ~SoundsManagerTest() override { reset(); }

  static void reset() {
    SoundsManager::resetForTests();
    LocalStorageManager::resetForTests();
  }

  /// Sets the two sound settings, then starts the manager over a fake mixer.
  FakeAudioBackend& start(bool music = true, bool sounds = true, bool failOpen = false) {
    // The settings must be stored before init, because init itself decides from the music setting
    // whether to start the music.
    setSettings(music, sounds);
    auto backend = std::make_unique<FakeAudioBackend>();
    backend->failOpen = failOpen;
    // The reference is taken before the move, since the pointer is empty afterwards. From then on
    // the manager owns the fake, and the reference is good only while the manager keeps that
    // backend.
    FakeAudioBackend& fake = *backend;
    SoundsManager::init(kSounds, std::move(backend));
    return fake;
  }

  static void setSettings(bool music, bool sounds) {
    LocalStorageManager::getInstance().setData(SoundsManager::MUSIC_SETTING, music);
    LocalStorageManager::getInstance().setData(SoundsManager::SOUNDS_SETTING, sounds);
  }
};

TEST_F(SoundsManagerTest, InitRegistersTheFourSoundsAndStartsTheMusic) {
  FakeAudioBackend& fake = start();
  ASSERT_EQ(fake.musics().size(), 1u);
  EXPECT_EQ(fake.musics()[0], kSounds / "MusicSnd.ogg");
  ASSERT_EQ(fake.effects().size(), 3u);
  // The order of loading fixes the effect numbers that other tests rely on: 0 is the click, 1 the
  // sand and 2 the explosion.
  EXPECT_EQ(fake.effects()[0], kSounds / "ClickSnd.ogg");
  EXPECT_EQ(fake.effects()[1], kSounds / "SandSnd.ogg");
  EXPECT_EQ(fake.effects()[2], kSounds / "Explosion1.ogg");
  EXPECT_EQ(fake.count("playMusic"), 1);
  EXPECT_TRUE(fake.musicLoop());
  EXPECT_DOUBLE_EQ(fake.musicVolume(), SoundsManager::MUSIC_VOLUME);
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
}

TEST_F(SoundsManagerTest, TheStoreDefaultsLetMusicAndSoundsPlay) {
  auto backend = std::make_unique<FakeAudioBackend>();
  FakeAudioBackend& fake = *backend;
  SoundsManager::init(kSounds, std::move(backend));  // settings never written by the test
  SoundsManager::playSound(SoundsManager::CLICK);
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  EXPECT_EQ(fake.count("playEffect"), 1);
}

TEST_F(SoundsManagerTest, WithMusicOffAtStartLifecycleNeverStartsItButTheSwitchDoes) {
  FakeAudioBackend& fake = start(/*music=*/false);
  // Three rounds and one more resume stand for an app that comes and goes while the music is off.
  // None of it may reach the mixer, neither as a start nor as a resume.
  for (int i = 0; i < 3; ++i) {
    SoundsManager::resumeMusic();  // activate
    SoundsManager::pauseMusic();   // deactivate
  }
  SoundsManager::resumeMusic();
  EXPECT_EQ(fake.count("playMusic"), 0);
  EXPECT_EQ(fake.count("resumeMusic"), 0);
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::MUSIC));

  LocalStorageManager::getInstance().setData(SoundsManager::MUSIC_SETTING, true);
  SoundsManager::resumeMusic();  // never started: nothing to resume
  EXPECT_EQ(fake.count("resumeMusic"), 0);
  // Unlike resumeMusic, playMusic starts music that has never run, so switching the setting on has
  // to go through it.
  SoundsManager::playMusic();
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  EXPECT_DOUBLE_EQ(fake.musicPosition(), 0);
}

TEST_F(SoundsManagerTest, LeavingAndReenteringResumesWhereTheMusicWas) {
  FakeAudioBackend& fake = start();
  // The fake's clock moves the music position only while the music plays: the 4.25 before the
  // pause counts and the 30 during it does not, so the position after the resume is 4.25 and not
  // 34.25.
  fake.advance(4.25);
  SoundsManager::pauseMusic();
  fake.advance(30);
  EXPECT_TRUE(SoundsManager::isPaused(SoundsManager::MUSIC));
  SoundsManager::resumeMusic();
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  EXPECT_DOUBLE_EQ(fake.musicPosition(), 4.25);
  EXPECT_EQ(fake.count("playMusic"), 1);  // not restarted
}

TEST_F(SoundsManagerTest, TurningTheMusicOffAndOnRestartsItFromTheBeginning) {
  FakeAudioBackend& fake = start();
  fake.advance(7);
  LocalStorageManager::getInstance().setData(SoundsManager::MUSIC_SETTING, false);
  SoundsManager::pauseMusic();
  EXPECT_TRUE(SoundsManager::isPaused(SoundsManager::MUSIC));
  LocalStorageManager::getInstance().setData(SoundsManager::MUSIC_SETTING, true);
  // Here playMusic is called on a paused track and starts it over: the position goes from 7 back
  // to 0 and the number of starts from 1 to 2. A resumeMusic would have carried on at 7.
  SoundsManager::playMusic();
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  EXPECT_DOUBLE_EQ(fake.musicPosition(), 0);
  EXPECT_EQ(fake.count("playMusic"), 2);

  fake.advance(2);
  SoundsManager::playMusic();  // while playing: from the beginning too
  EXPECT_DOUBLE_EQ(fake.musicPosition(), 0);
}

TEST_F(SoundsManagerTest, ResumeOnlyWhenTheSettingIsOnAndTheMusicIsPaused) {
  struct Case {
    const char* label;
    bool settingOn;
    bool paused;
    // How many resumeMusic calls the mixer should have received after the single call made by the
    // case.
    int resumes;
  };
  const Case cases[] = {
      {"on and paused", true, true, 1},
      {"off and paused", false, true, 0},
      {"on and playing", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case runs init again without a reset between them. The new fake starts with an empty
    // call list, so the counts below belong to this case alone.
    FakeAudioBackend& fake = start();
    if (c.paused) SoundsManager::pauseMusic();
    // The setting changes only after the pause, because start needs it on to have any music to
    // pause.
    LocalStorageManager::getInstance().setData(SoundsManager::MUSIC_SETTING, c.settingOn);
    SoundsManager::resumeMusic();
    EXPECT_EQ(fake.count("resumeMusic"), c.resumes);
    // The music stays paused only if the case paused it and no resume went through. For "off and
    // paused" this is true && 0 == 0, so true; for "on and paused" 1 == 0 makes it false; for "on
    // and playing" it is false from the start.
    EXPECT_EQ(SoundsManager::isPaused(SoundsManager::MUSIC), c.paused && c.resumes == 0);
  }
}

TEST_F(SoundsManagerTest, PauseMusicWorksWhateverTheSetting) {
  FakeAudioBackend& fake = start();
  // The setting is already off when the pause comes, as when the music is switched off: the value
  // is stored first and the music paused next. If pauseMusic checked the setting, it would leave
  // the music running.
  LocalStorageManager::getInstance().setData(SoundsManager::MUSIC_SETTING, false);
  SoundsManager::pauseMusic();
  EXPECT_EQ(fake.count("pauseMusic"), 1);
  EXPECT_TRUE(SoundsManager::isPaused(SoundsManager::MUSIC));
}

TEST_F(SoundsManagerTest, EverySoundPlaysOnceAtItsVolume) {
  FakeAudioBackend& fake = start();
  // The names stand in the order in which init loads the effects. As earlier channels stay busy,
  // index i is both the expected effect and the channel it takes: the third sound is effect 2 on
  // channel 2.
  const char* names[] = {SoundsManager::CLICK, SoundsManager::SAND, SoundsManager::EXPLOSION1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    SoundsManager::playSound(names[i]);
    const FakeAudioBackend::Channel& channel = fake.channel(i);
    EXPECT_TRUE(channel.busy);
    EXPECT_EQ(channel.effect, i);
    EXPECT_FALSE(channel.loop);
    EXPECT_DOUBLE_EQ(channel.volume, SoundsManager::SOUND_VOLUME);
  }
}

TEST_F(SoundsManagerTest, TwoQuickTapsPlayTwoOverlappingClicks) {
  FakeAudioBackend& fake = start();
  SoundsManager::playSound(SoundsManager::CLICK);
  SoundsManager::playSound(SoundsManager::CLICK);
  EXPECT_EQ(fake.count("playEffect 0 once"), 2);
  // The fake's clock has not moved, so the first click is still sounding. The second has to take
  // another channel instead of cutting the first one off, which gives two busy channels and no
  // stop.
  EXPECT_EQ(fake.busyChannels(), 2);
  EXPECT_EQ(fake.count("stopChannel"), 0);
}

TEST_F(SoundsManagerTest, WithSoundsOffEffectsAreSilentAndMusicFollowsItsOwnSetting) {
  FakeAudioBackend& fake = start(/*music=*/true, /*sounds=*/false);
  SoundsManager::playSound(SoundsManager::CLICK);
  SoundsManager::playSound(SoundsManager::EXPLOSION1);
  SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
  // With the sounds off the loop above never got a channel, so this pause has nothing to act on
  // and must not reach the mixer.
  SoundsManager::pause(SoundsManager::SAND);
  EXPECT_EQ(fake.count("playEffect"), 0);
  EXPECT_EQ(fake.count("pauseChannel"), 0);
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
}

TEST_F(SoundsManagerTest, SettingsAreReadAtEachCall) {
  FakeAudioBackend& fake = start();
  SoundsManager::playSound(SoundsManager::CLICK);
  LocalStorageManager::getInstance().setData(SoundsManager::SOUNDS_SETTING, false);
  SoundsManager::playSound(SoundsManager::CLICK);
  LocalStorageManager::getInstance().setData(SoundsManager::SOUNDS_SETTING, true);
  SoundsManager::playSound(SoundsManager::CLICK);
  // Only the first and the third click find the setting on, which makes 2. A value remembered from
  // init would give 3.
  EXPECT_EQ(fake.count("playEffect"), 2);
}

TEST_F(SoundsManagerTest, SandLoopsPausesAndRestartsFromItsBeginning) {
  FakeAudioBackend& fake = start();
  SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
  // The count goes by part of the recorded text, so this one call is also found by the shorter
  // "playEffect 1 loop" and "playEffect" used elsewhere.
  EXPECT_EQ(fake.count("playEffect 1 loop 0.150000"), 1);
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::SAND));

  // Finger lifted, then resting again, many times over: one loop at a time, restarted.
  for (int i = 0; i < 20; ++i) {
    SoundsManager::pause(SoundsManager::SAND);
    EXPECT_TRUE(SoundsManager::isPaused(SoundsManager::SAND));
    SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
    EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::SAND));
  }
  EXPECT_EQ(fake.busyChannels(), 1);
  // Each restart stops the old loop before starting a new one: 20 rounds make 20 stops, and the
  // first start before the rounds brings the starts to 21. Without the stop, old loops would keep
  // their channels.
  EXPECT_EQ(fake.count("stopChannel"), 20);
  EXPECT_EQ(fake.count("playEffect 1 loop"), 21);

  // Restarting while it sounds (a new press without a lift) also starts it over.
  SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
  EXPECT_EQ(fake.busyChannels(), 1);
  EXPECT_EQ(fake.count("stopChannel"), 21);
}

TEST_F(SoundsManagerTest, PausingASoundThatNeverStartedDoesNothing) {
  FakeAudioBackend& fake = start(/*music=*/false);
  SoundsManager::pause(SoundsManager::SAND);
  SoundsManager::pause(SoundsManager::CLICK);
  SoundsManager::pause(SoundsManager::MUSIC);
  SoundsManager::pauseMusic();
  // The short text matches both pauseMusic and pauseChannel, so one zero shows that neither was
  // sent.
  EXPECT_EQ(fake.count("pause"), 0);
  EXPECT_FALSE(SoundsManager::isPaused(SoundsManager::SAND));
}

TEST_F(SoundsManagerTest, AClickDoesNotDisturbTheSandLoop) {
  FakeAudioBackend& fake = start();
  SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
  SoundsManager::playSound(SoundsManager::CLICK);
  SoundsManager::pause(SoundsManager::CLICK);
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::SAND));
  // Pausing the click leaves both channels taken, and the check above shows that the sand loop
  // goes on sounding: a pause by name must not reach another sound's channel.
  EXPECT_EQ(fake.busyChannels(), 2);
}

TEST_F(SoundsManagerTest, WithoutADeviceEveryCallIsSilent) {
  FakeAudioBackend& fake = start(true, true, /*failOpen=*/true);
  SoundsManager::playMusic();
  SoundsManager::playSound(SoundsManager::CLICK);
  SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
  SoundsManager::pause(SoundsManager::SAND);
  SoundsManager::pauseMusic();
  SoundsManager::resumeMusic();
  // The whole list is compared instead of single counts. After the failed open the manager may not
  // send anything more, not even the loading of the files.
  EXPECT_EQ(fake.calls, std::vector<std::string>{"open"});
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::MUSIC));
}

TEST_F(SoundsManagerTest, CallsBeforeInitAreIgnored) {
  // There is no start here. The reset in the constructor leaves the manager without a backend, so
  // these calls must return quietly and the state queries must answer false.
  SoundsManager::playMusic();
  SoundsManager::pauseMusic();
  SoundsManager::resumeMusic();
  SoundsManager::playSound(SoundsManager::CLICK);
  SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
  SoundsManager::pause(SoundsManager::SAND);
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::SAND));
}

TEST_F(SoundsManagerTest, TheRealMixerPlaysThePackagedMusic) {
  setSettings(true, true);
  // Without a backend argument init uses the real mixer. There is no fake to read calls or
  // positions from, so only the playing and paused states are checked.
  SoundsManager::init(std::filesystem::path(PIMORA_TEST_ASSETS) / "sounds");
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::SAND));
  SoundsManager::pauseMusic();
  EXPECT_TRUE(SoundsManager::isPaused(SoundsManager::MUSIC));
  SoundsManager::resumeMusic();
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
}

TEST_F(SoundsManagerTest, AMissingSoundsFolderIsSilentNotFatal) {
  setSettings(true, true);
  ::testing::internal::CaptureStderr();
  SoundsManager::init("/nonexistent/pimora/sounds");
  // Standard error is captured in two spans, to tell the messages of init from those of the later
  // calls. GoogleTest allows one capture at a time, so the first must be read before the second
  // begins.
  const std::string atInit = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    SoundsManager::playMusic();
    SoundsManager::playSound(SoundsManager::CLICK);
    SoundsManager::playSound(SoundsManager::EXPLOSION1);
    SoundsManager::playSpreadingBrocadeLoop(SoundsManager::SAND);
    SoundsManager::pause(SoundsManager::SAND);
    SoundsManager::resumeMusic();
  }
  const std::string later = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::SAND));
  // One line for each of the four missing files, naming it; nothing more however often the
  // silent sounds are asked for.
  EXPECT_EQ(std::count(atInit.begin(), atInit.end(), '\n'), 4) << atInit;
  for (const char* file : {"MusicSnd.ogg", "ClickSnd.ogg", "SandSnd.ogg", "Explosion1.ogg"}) {
    EXPECT_NE(atInit.find(file), std::string::npos) << file << " in: " << atInit;
  }
  EXPECT_EQ(later, "");
}

/// The entry object's calls: music from start-up, paused in the background, resumed in the
/// foreground, over the real mixer (dummy driver) and the packaged sounds.
class SoundsLifecycleTest : public testing::AppTest {
 protected:
  // The music state is static and would otherwise pass from one test's app to the next.
  SoundsLifecycleTest() { SoundsManager::resetForTests(); }
  ~SoundsLifecycleTest() override { SoundsManager::resetForTests(); }

  /// Starts the app with the "music" setting already stored as `music`.
  void start(bool music) {
    // The context comes first, because its data path is where the store is opened.
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    LocalStorageManager::getInstance().open(context().paths().data, 0);
    LocalStorageManager::getInstance().setData(SoundsManager::MUSIC_SETTING, music);
    // Dropping the opened store after the write makes the app read the setting back from the data
    // directory, as at a new launch, instead of finding it in memory.
    LocalStorageManager::resetForTests();
    // Adding the entry object to the stage is what starts the app, and the music with it when the
    // setting is on.
    stage().addChild(std::make_shared<Pimora>());
  }
};

TEST_F(SoundsLifecycleTest, BackgroundPausesAndForegroundResumesTheMusic) {
  start(/*music=*/true);
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  // The listeners act within the dispatch, so the state can be checked right after it without
  // advancing time.
  context().onDeactivate().dispatch();
  EXPECT_TRUE(SoundsManager::isPaused(SoundsManager::MUSIC));
  context().onActivate().dispatch();
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
}

TEST_F(SoundsLifecycleTest, WithTheMusicSettingOffNothingEverPlays) {
  start(/*music=*/false);
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  context().onDeactivate().dispatch();
  context().onActivate().dispatch();
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  // Music that never started must not be marked as paused by the deactivation either, or the next
  // activation would have something to resume.
  EXPECT_FALSE(SoundsManager::isPaused(SoundsManager::MUSIC));
}

}  // namespace
}  // namespace pimora
