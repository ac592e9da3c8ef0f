/*
 * Drives ConsentManager against a fake consent service and compares the ordered calls that service
 * receives. The check is asynchronous: showConsent asks for an update, its answer may load a form,
 * and the loaded form may be shown. A test therefore plays each answer by invoking the callback
 * the fake has stored. start() installs the fakes before AppAneManager::init runs, and a context
 * without fakes covers the desktop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "platform/app/Context.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ConsentManager.h"

namespace pimora {
namespace {

class ConsentManagerTest : public testing::AppTest {
 protected:
  testing::Fakes start() {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    testing::Fakes fakes = testing::installFakes(context().services(), log_, true);
    AppAneManager::init(context(), ServicesSettings{});  // waits for tracking: no consent yet
    // Startup calls are dropped here, so the expected lists hold just what the test itself
    // triggers.
    log_.clear();
    return fakes;
  }
  // Keeps the order of the shared log but leaves out other services; rfind at position 0 is a
  // prefix test.
  std::vector<std::string> consentCalls() const {
    std::vector<std::string> calls;
    for (const auto& call : log_) {
      if (call.rfind("consent.", 0) == 0) calls.push_back(call);
    }
    return calls;
  }
  testing::CallLog log_;
};

TEST_F(ConsentManagerTest, TheFormIsShownOnlyWhenEverythingSaysSo) {
  struct Case {
    const char* what;
    bool force;
    bool updateOk;
    bool formAvailable;
    bool loadOk;
    int status;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"required",
       false,
       true,
       true,
       true,
       2,
       {"consent.update", "consent.loadForm", "consent.showForm"}},
      {"forced",
       true,
       true,
       true,
       true,
       2,
       {"consent.reset", "consent.update", "consent.loadForm", "consent.showForm"}},
      {"not required", false, true, true, true, 3, {"consent.update", "consent.loadForm"}},
      {"already obtained", false, true, true, true, 1, {"consent.update", "consent.loadForm"}},
      {"no form", false, true, false, true, 2, {"consent.update"}},
      {"update fails", false, false, true, true, 2, {"consent.update"}},
      {"load fails",
       true,
       true,
       true,
       false,
       2,
       {"consent.reset", "consent.update", "consent.loadForm"}},
  };
  for (const Case& c : cases) {
    AppAneManager::resetForTests();
    testing::Fakes fakes = start();
    fakes.consent->form = c.formAvailable;
    fakes.consent->consentStatus = c.status;
    ConsentManager::showConsent(c.force);
    if (c.updateOk) {
      fakes.consent->onUpdated();
    } else {
      fakes.consent->onUpdateFailed();
    }
    // Each row has new fakes, so an empty onLoaded means that loadForm was not reached, as in the
    // "no form" and "update fails" rows. Invoking it then would throw std::bad_function_call.
    if (fakes.consent->onLoaded) {
      if (c.loadOk) {
        fakes.consent->onLoaded();
      } else {
        fakes.consent->onLoadFailed();
      }
    }
    EXPECT_EQ(consentCalls(), c.calls) << c.what;
  }
}

TEST_F(ConsentManagerTest, InitSetsUpAndChecksWithoutForcing) {
  start();
  ConsentManager::init();
  EXPECT_EQ(consentCalls(), (std::vector<std::string>{"consent.initialize", "consent.update"}));
}

TEST_F(ConsentManagerTest, ErrorsEndTheCheckQuietly) {
  testing::Fakes fakes = start();
  // The fake logs a call before it throws, so the reset is in the log while the update that would
  // follow must not be.
  fakes.consent->failing = {"consent.reset"};
  EXPECT_NO_THROW(ConsentManager::showConsent(true));
  EXPECT_EQ(consentCalls(), (std::vector<std::string>{"consent.reset"}));
  fakes.consent->failing = {"consent.loadForm"};
  // Without force there is no reset, so the update goes through and the error arises later, in
  // loadForm inside the update callback.
  ConsentManager::showConsent(false);
  EXPECT_NO_THROW(fakes.consent->onUpdated());
}

TEST_F(ConsentManagerTest, ADesktopHasNoConsentService) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  AppAneManager::init(context(), ServicesSettings{});
  EXPECT_NO_THROW(ConsentManager::showConsent(true));
  EXPECT_NO_THROW(ConsentManager::init());
}

}  // namespace
}  // namespace pimora
