/*
 * Shows the rating prompt through a message box and keeps the user's answer and the last prompt
 * time in a JSON file. Nothing from that file is cached: state() and lastPromptDate() read it
 * again on each call, and a change loads both values, alters one and saves both, so the other
 * survives. Progress goes to the listener synchronously, after any save that belongs to it.
 */
#include "platform/services/DesktopRatingService.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/storage/Files.h"

namespace pimora::platform {
namespace {

// Written by save() and matched exactly by load(); with a changed spelling, existing files would
// read as NotRated.
constexpr const char* kRated = "rated";
constexpr const char* kDeclined = "declined";

}  // namespace

DesktopRatingService::DesktopRatingService(std::shared_ptr<MessageBox> boxes,
                                           std::shared_ptr<UrlOpener> urls,
                                           std::filesystem::path stateFile)
    : boxes_(std::move(boxes)), urls_(std::move(urls)), stateFile_(std::move(stateFile)) {}

void DesktopRatingService::setReportListener(std::function<void(RatingReport)> listener) {
  listener_ = std::move(listener);
}

// The report is sent during this call, so a listener must already be set to receive it; only the
// android id decides which report it is.
void DesktopRatingService::setAppIds(const std::string& android, const std::string& ios) {
  androidId_ = android;
  iosId_ = ios;
  report(android.empty() ? RatingReport::IdentifierError : RatingReport::IdentifierRetrieved);
}

RatingState DesktopRatingService::state() const { return load().state; }

std::int64_t DesktopRatingService::lastPromptDate() const { return load().lastPromptMs; }

void DesktopRatingService::setLastPromptDate(std::int64_t unixMs) {
  Saved saved = load();
  saved.lastPromptMs = unixMs;
  save(saved);
}

void DesktopRatingService::showRateDialog() {
  // The order of the buttons fixes the index that the switch below acts on: 0 rate, 1 later, 2
  // decline.
  const std::vector<std::string> buttons{texts_.rateLabel, texts_.laterLabel, texts_.declineLabel};
  const int chosen = boxes_ ? boxes_->ask(texts_.title, texts_.message, buttons) : -1;
  if (chosen < 0) {
    report(RatingReport::DialogCancelled);
    return;
  }
  // Sent once ask() has returned, since a negative result means cancelled instead.
  report(RatingReport::DialogDisplayed);
  // Loaded after the report above, so a prompt date stored by the listener during it is not
  // overwritten by the save below.
  Saved saved = load();
  switch (chosen) {
    case 0:
      if (urls_) urls_->open(storePage_);
      saved.state = RatingState::Rated;
      save(saved);
      report(RatingReport::RateChosen);
      break;
    case 1:
      report(RatingReport::LaterChosen);
      break;
    default:
      saved.state = RatingState::Declined;
      save(saved);
      report(RatingReport::DeclineChosen);
      break;
  }
}

void DesktopRatingService::recordDialogEvent(RatingReport event) {
  if (event == RatingReport::RateChosen || event == RatingReport::DeclineChosen) {
    Saved saved = load();
    saved.state = event == RatingReport::RateChosen ? RatingState::Rated : RatingState::Declined;
    // Saved before reporting, so a listener that calls state() sees the new answer.
    save(saved);
  }
  report(event);
}

DesktopRatingService::Saved DesktopRatingService::load() const {
  Saved saved;
  const auto text = files::readTextFile(stateFile_);
  if (!text) return saved;
  // With exceptions turned off, malformed text gives a discarded value, which fails the object
  // check and yields the defaults.
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) return saved;
  if (const auto s = json.find("state"); s != json.end() && s->is_string()) {
    if (*s == kRated) saved.state = RatingState::Rated;
    if (*s == kDeclined) saved.state = RatingState::Declined;
  }
  if (const auto t = json.find("lastPrompt"); t != json.end() && t->is_number_integer()) {
    saved.lastPromptMs = t->get<std::int64_t>();
  }
  return saved;
}

void DesktopRatingService::save(const Saved& saved) const {
  nlohmann::json json = nlohmann::json::object();
  // NotRated is stored by leaving the key out, for example {"lastPrompt":0}.
  if (saved.state == RatingState::Rated) json["state"] = kRated;
  if (saved.state == RatingState::Declined) json["state"] = kDeclined;
  json["lastPrompt"] = saved.lastPromptMs;
  if (files::ensureDirectory(stateFile_.parent_path())) {
    files::writeFileAtomic(stateFile_, json.dump() + "\n");
  }
}

void DesktopRatingService::report(RatingReport what) const {
  if (listener_) listener_(what);
}

}  // namespace pimora::platform
