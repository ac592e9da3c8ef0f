#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/anim/TweenEngine.h"
#include "platform/art/ArtLibrary.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/display/Stage.h"
#include "platform/raster/DeferredRelease.h"
#include "platform/services/Device.h"
#include "platform/services/DeviceServices.h"

namespace pimora::platform {

/// Where the app's files live.
struct Paths {
  /// The read-only app package (catalogue, strings, art, sounds).
  std::filesystem::path assets;
  /// The private storage directory.
  std::filesystem::path data;
};

/// Everything the platform gives the app, built by main (or a test) and
/// reached from nodes through stage()->context(). No hidden globals.
class Context {
 public:
  /// Builds the services and a stage of the given size bound to this context.
  Context(Paths paths, std::unique_ptr<Device> device, int stageWidth, int stageHeight,
          std::uint64_t seed = 1);
  /// Empties the stage first (its children see their removed-from-stage hooks while every
  /// service is still alive), then releases the rest.
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }
  TweenEngine& tweens() { return tweens_; }
  /// Frees pictures handed over by nodes going away, a few a frame.
  DeferredRelease& deferredRelease() { return deferredRelease_; }
  ArtLibrary& art() { return art_; }
  Device& device() { return *device_; }
  /// The device services (analytics, rating, sharing, vibration, ...): the desktop's
  /// unless a test replaces some. Held shared so that the app's managers can keep a weak
  /// reference that empties when the context goes.
  DeviceServices& services() { return *services_; }
  const std::shared_ptr<DeviceServices>& servicesPtr() const { return services_; }
  Stage& stage() { return *stage_; }
  const StagePtr& stagePtr() const { return stage_; }
  const Paths& paths() const { return paths_; }

  /// Operating-system notifications: the app came to the foreground, went
  /// to the background, is about to exit.
  Signal<>& onActivate() { return onActivate_; }
  Signal<>& onDeactivate() { return onDeactivate_; }
  Signal<>& onExiting() { return onExiting_; }
  /// A key press, by its lowercase name ("escape", "f11", "a", "left ctrl").
  Signal<const std::string&>& onKey() { return onKey_; }
  /// A file dropped onto the window, by its path.
  Signal<const std::filesystem::path&>& onFileDropped() { return onFileDropped_; }

  /// The status the program ends with (0 until something sets it). Setting it does not end
  /// the run: the window stays open until closed, a headless run lasts its set time.
  int exitStatus() const { return exitStatus_; }
  void setExitStatus(int status) { exitStatus_ = status; }

 private:
  Paths paths_;
  Scheduler scheduler_;
  Random random_;
  TweenEngine tweens_;
  DeferredRelease deferredRelease_;
  ArtLibrary art_;
  std::unique_ptr<Device> device_;
  std::shared_ptr<DeviceServices> services_;
  StagePtr stage_;
  Signal<> onActivate_;
  Signal<> onDeactivate_;
  Signal<> onExiting_;
  Signal<const std::string&> onKey_;
  Signal<const std::filesystem::path&> onFileDropped_;
  int exitStatus_ = 0;
};

}  // namespace pimora::platform
