#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/services/Analytics.h"
#include "platform/services/ConsentService.h"
#include "platform/services/DeviceApplication.h"
#include "platform/services/GameAnalytics.h"
#include "platform/services/MessageBox.h"
#include "platform/services/RatingService.h"
#include "platform/services/ShareService.h"
#include "platform/services/SocialSdk.h"
#include "platform/services/SystemGestures.h"
#include "platform/services/TrackingAuthorization.h"
#include "platform/services/UrlOpener.h"
#include "platform/services/Vibration.h"

namespace pimora::platform {

/// The device services the app may use, one object per service. Each can be replaced (tests
/// put fakes in); a service the device lacks is present and reports itself unavailable.
class DeviceServices {
 public:
  /// The desktop's services: analytics lines in `dataDir`, the rating dialog and share
  /// notices as SDL message boxes, addresses through SDL_OpenURL, shared pictures into
  /// `picturesDir` (empty: sharing unavailable), `clock` giving Unix ms; everything else
  /// unavailable. Nothing touches the disk until a service is used.
  static std::shared_ptr<DeviceServices> desktop(const std::filesystem::path& dataDir,
                                                 const std::filesystem::path& picturesDir,
                                                 std::function<std::int64_t()> clock);

  /// Every service unavailable, no message boxes, no addresses opened.
  DeviceServices();
  ~DeviceServices();
  DeviceServices(const DeviceServices&) = delete;
  DeviceServices& operator=(const DeviceServices&) = delete;

  Analytics& analytics() { return *analytics_; }
  RatingService& rating() { return *rating_; }
  ShareService& share() { return *share_; }
  Vibration& vibration() { return *vibration_; }
  DeviceApplication& deviceApplication() { return *deviceApplication_; }
  TrackingAuthorization& tracking() { return *tracking_; }
  ConsentService& consent() { return *consent_; }
  SocialSdk& socialSdk() { return *socialSdk_; }
  SystemGestures& systemGestures() { return *systemGestures_; }
  GameAnalytics& gameAnalytics() { return *gameAnalytics_; }
  MessageBox& messageBox() { return *messageBox_; }
  const std::shared_ptr<MessageBox>& messageBoxPtr() const { return messageBox_; }
  UrlOpener& urlOpener() { return *urlOpener_; }
  const std::shared_ptr<UrlOpener>& urlOpenerPtr() const { return urlOpener_; }

  /// Replace one service; a null pointer is ignored. The desktop's rating and share keep the
  /// message box and address opener they were made with: a test that wants its own box
  /// makes those services with it.
  void setAnalytics(std::unique_ptr<Analytics> service);
  void setRating(std::unique_ptr<RatingService> service);
  void setShare(std::unique_ptr<ShareService> service);
  void setVibration(std::unique_ptr<Vibration> service);
  void setDeviceApplication(std::unique_ptr<DeviceApplication> service);
  void setTracking(std::unique_ptr<TrackingAuthorization> service);
  void setConsent(std::unique_ptr<ConsentService> service);
  void setSocialSdk(std::unique_ptr<SocialSdk> service);
  void setSystemGestures(std::unique_ptr<SystemGestures> service);
  void setGameAnalytics(std::unique_ptr<GameAnalytics> service);
  void setMessageBox(std::shared_ptr<MessageBox> boxes);
  void setUrlOpener(std::shared_ptr<UrlOpener> urls);

 private:
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<RatingService> rating_;
  std::unique_ptr<ShareService> share_;
  std::unique_ptr<Vibration> vibration_;
  std::unique_ptr<DeviceApplication> deviceApplication_;
  std::unique_ptr<TrackingAuthorization> tracking_;
  std::unique_ptr<ConsentService> consent_;
  std::unique_ptr<SocialSdk> socialSdk_;
  std::unique_ptr<SystemGestures> systemGestures_;
  std::unique_ptr<GameAnalytics> gameAnalytics_;
  std::shared_ptr<MessageBox> messageBox_;
  std::shared_ptr<UrlOpener> urlOpener_;
};

}  // namespace pimora::platform
