#pragma once

#include <functional>

namespace pimora::platform {

/// A user-messaging platform that asks for privacy consent where the law requires it. The
/// base is the service of a device that has none (a desktop): unsupported, calls do nothing.
class ConsentService {
 public:
  /// The consent status meaning that consent is required and the form must be shown.
  static constexpr int STATUS_REQUIRED = 2;

  virtual ~ConsentService() = default;
  virtual bool supported() const { return false; }
  /// Sets the SDK up.
  virtual void initialize() {}
  /// Forgets the user's earlier answer.
  virtual void reset() {}
  /// Refreshes the consent information; exactly one of the two callbacks runs, later.
  virtual void requestInfoUpdate(std::function<void()> onSuccess, std::function<void()> onFailure) {
    (void)onSuccess;
    (void)onFailure;
  }
  virtual bool formAvailable() const { return false; }
  /// Loads the consent form; exactly one of the two callbacks runs, later.
  virtual void loadForm(std::function<void()> onLoaded, std::function<void()> onFailure) {
    (void)onLoaded;
    (void)onFailure;
  }
  virtual int status() const { return 0; }
  /// Shows the loaded form; the service records the user's choices itself.
  virtual void showForm() {}
  /// Releases the SDK.
  virtual void dispose() {}
};

}  // namespace pimora::platform
