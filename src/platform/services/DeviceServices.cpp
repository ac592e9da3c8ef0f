#include "platform/services/DeviceServices.h"

#include <utility>

#include "platform/services/DesktopDeviceApplication.h"
#include "platform/services/DesktopRatingService.h"
#include "platform/services/DesktopVibration.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/PicturesFolderShare.h"
#include "platform/services/SdlMessageBox.h"
#include "platform/services/SdlUrlOpener.h"

namespace pimora::platform {
namespace {

/// The services of a device that has none of them.
class NoAnalytics : public Analytics {
 public:
  bool available() const override { return false; }
  void initialize() override {}
  void logEvent(const std::string&, const EventParams&) override {}
  void dispose() override {}
};

class NoShare : public ShareService {
 public:
  bool available() const override { return false; }
  void shareImage(const Surface&, const std::string&, const std::string&) override {}
};

class NoMessageBox : public MessageBox {
 public:
  // A negative index means that no button was chosen; DesktopRatingService, for one, reports it as
  // a cancelled dialog.
  int ask(const std::string&, const std::string&, const std::vector<std::string>&) override {
    return -1;
  }
  bool tell(const std::string&, const std::string&) override { return false; }
};

class NoUrlOpener : public UrlOpener {
 public:
  bool open(const std::string&) override { return false; }
};

// recordDialogEvent is not overridden here, so the base class's version runs. The state stays
// NotRated, whatever is called.
class NoRating : public RatingService {
 public:
  bool available() const override { return false; }
  void setReportListener(std::function<void(RatingReport)>) override {}
  void setAppIds(const std::string&, const std::string&) override {}
  void setStorePage(const std::string&) override {}
  void setTimeBeforeReminding(int) override {}
  void setSignificantEventsUntilPrompt(int) override {}
  void setDaysUntilPrompt(int) override {}
  void setLaunchesUntilPrompt(int) override {}
  void setAutoPrompt(bool) override {}
  void setAllConditionsRequired(bool) override {}
  void setDialogTexts(const RatingTexts&) override {}
  void applicationLaunched() override {}
  RatingState state() const override { return RatingState::NotRated; }
  bool inAppReviewSupported() const override { return false; }
  void requestInAppReview() override {}
  void setLastPromptDate(std::int64_t) override {}
  void showRateDialog() override {}
};

}  // namespace

// Every pointer must be filled here, as the accessors do not check. The desktop vibration and
// device application serve as the absent versions too: both report unavailable, though the latter
// still names its system as "linux".
DeviceServices::DeviceServices()
    : analytics_(std::make_unique<NoAnalytics>()),
      rating_(std::make_unique<NoRating>()),
      share_(std::make_unique<NoShare>()),
      vibration_(std::make_unique<DesktopVibration>()),
      deviceApplication_(std::make_unique<DesktopDeviceApplication>()),
      tracking_(std::make_unique<TrackingAuthorization>()),
      consent_(std::make_unique<ConsentService>()),
      socialSdk_(std::make_unique<SocialSdk>()),
      systemGestures_(std::make_unique<SystemGestures>()),
      gameAnalytics_(std::make_unique<GameAnalytics>()),
      messageBox_(std::make_shared<NoMessageBox>()),
      urlOpener_(std::make_shared<NoUrlOpener>()) {}

DeviceServices::~DeviceServices() = default;

// Starts from the all-unavailable set and replaces five services; the others keep the
// constructor's choice. The clock is copied into both analytics and sharing, so it must stay
// callable for as long as either of them lives.
std::shared_ptr<DeviceServices> DeviceServices::desktop(const std::filesystem::path& dataDir,
                                                        const std::filesystem::path& picturesDir,
                                                        std::function<std::int64_t()> clock) {
  auto services = std::make_shared<DeviceServices>();
  // The box and the opener have to be set before the rating service is made, because it copies the
  // pointers held at that moment. In the other order it would keep NoMessageBox, and every rating
  // dialog would end as cancelled.
  services->setMessageBox(std::make_shared<SdlMessageBox>());
  services->setUrlOpener(std::make_shared<SdlUrlOpener>());
  services->setAnalytics(
      std::make_unique<JsonLinesAnalytics>(dataDir / JsonLinesAnalytics::FILE_NAME, clock));
  services->setRating(std::make_unique<DesktopRatingService>(
      services->messageBox_, services->urlOpener_, dataDir / DesktopRatingService::FILE_NAME));
  // The app tells where the picture went in a notice of its own: no blocking message box.
  services->setShare(std::make_unique<PicturesFolderShare>(picturesDir, nullptr, clock));
  return services;
}

// Replacing a service destroys the previous object, so a reference obtained earlier from
// analytics() must not be used afterwards. The same holds for the other setters that take a
// unique_ptr.
void DeviceServices::setAnalytics(std::unique_ptr<Analytics> s) {
  if (s) analytics_ = std::move(s);
}
void DeviceServices::setRating(std::unique_ptr<RatingService> s) {
  if (s) rating_ = std::move(s);
}
void DeviceServices::setShare(std::unique_ptr<ShareService> s) {
  if (s) share_ = std::move(s);
}
void DeviceServices::setVibration(std::unique_ptr<Vibration> s) {
  if (s) vibration_ = std::move(s);
}
void DeviceServices::setDeviceApplication(std::unique_ptr<DeviceApplication> s) {
  if (s) deviceApplication_ = std::move(s);
}
void DeviceServices::setTracking(std::unique_ptr<TrackingAuthorization> s) {
  if (s) tracking_ = std::move(s);
}
void DeviceServices::setConsent(std::unique_ptr<ConsentService> s) {
  if (s) consent_ = std::move(s);
}
void DeviceServices::setSocialSdk(std::unique_ptr<SocialSdk> s) {
  if (s) socialSdk_ = std::move(s);
}
void DeviceServices::setSystemGestures(std::unique_ptr<SystemGestures> s) {
  if (s) systemGestures_ = std::move(s);
}
void DeviceServices::setGameAnalytics(std::unique_ptr<GameAnalytics> s) {
  if (s) gameAnalytics_ = std::move(s);
}
// The previous box lives on while another owner, such as the rating service, still holds it; that
// owner goes on using the old one.
void DeviceServices::setMessageBox(std::shared_ptr<MessageBox> boxes) {
  if (boxes) messageBox_ = std::move(boxes);
}
// As with the message box, only later calls to urlOpener() and urlOpenerPtr() see the replacement.
void DeviceServices::setUrlOpener(std::shared_ptr<UrlOpener> urls) {
  if (urls) urlOpener_ = std::move(urls);
}

}  // namespace pimora::platform
