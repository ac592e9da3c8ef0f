/*
 * Asks the user for a store rating and remembers the answer. init configures the device's rating
 * service. askAfterFinishing checks the stored refusal and the stored counts, then hands over to
 * showRateDialog, which picks the system's in-app review or the app's own dialog. A press in that
 * dialog arrives later, through its closed signal, at chosen, which stores a refusal or starts the
 * grown-up check and reports the outcome. Services are fetched anew at each of these stages,
 * because the answer comes after showRateDialog has returned.
 */
#include "utils/managers/anes/RaterManager.h"

#include <algorithm>
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/app/Context.h"
#include "platform/services/DeviceServices.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ServiceCall.h"
#include "utils/view/ui/dialogs/GrownUpGate.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

/// One language's texts: title, the three buttons, the message's four lines.
struct LanguageTexts {
  // Compared whole and case-sensitively, so the row for "fr" answers neither "FR" nor "fr-CA".
  const char* language;
  const char* title;
  const char* rate;
  const char* later;
  const char* decline;
  // In the message, line1 and line2 follow each other directly, while line3 and line4 each come
  // after a blank line.
  const char* line1;
  const char* line2;
  const char* line3;
  const char* line4;
};

// The titles for "de", "it", "es", "pt", "cs" and "da" are ours.
constexpr std::array<LanguageTexts, 15> kTexts{{
    {"fr", "Notez le jeu", "J'y vais tout de suite !", "Peut-être un peu plus tard...",
     "Non ! Même pas en rêve !", "Vous aimez ce jeu ?", "Vous souhaitez m'aider à l'améliorer ?",
     "Prenez quelques secondes pour le noter et me faire part de vos suggestions.",
     "Merci de votre soutien."},
    {"en", "Rate this game", "I'm going right now !", "Maybe a little later ...",
     "No ! Not even in dreams !", "Do you like this game?", "Would you like to help me improve it?",
     "Take a few seconds to write it down and share your suggestions.",
     "Thank you for your support."},
    {"de", "Bewerte das Spiel", "Ich gehe jetzt sofort!", "Vielleicht ein bisschen später ...",
     "Nein! Nicht einmal in Träumen!", "Gefällt dir dieses Spiel?",
     "Möchtest du mir helfen, es zu verbessern?",
     "Nehmen Sie sich ein paar Sekunden Zeit, um es aufzuschreiben und Ihre Vorschläge zu teilen.",
     "Danke für Ihre Unterstützung."},
    {"it", "Valuta il gioco", "Sto andando adesso!", "Forse un po 'più tardi ...",
     "No! Neanche nei sogni!", "Ti piace questo gioco?", "Ti piacerebbe aiutarmi a migliorarlo?",
     "Prenditi qualche secondo per annotarlo e condividere i tuoi suggerimenti.",
     "Grazie per il vostro supporto."},
    {"es", "Valora el juego", "¡Me voy ahora mismo!", "Tal vez un poco más tarde ...",
     "¡No! Ni siquiera en sueños!", "¿Te gusta este juego?", "¿Te gustaría ayudarme a mejorarlo?",
     "Tómese unos segundos para escribirlo y compartir sus sugerencias.", "Gracias por tu apoyo."},
    {"pt", "Avalie o jogo", "Eu estou indo agora mesmo!", "Talvez um pouco mais tarde ...",
     "Não! Nem mesmo em sonhos!", "Você gosta deste jogo?",
     "Você gostaria de me ajudar a melhorar?",
     "Reserve alguns segundos para anotá-lo e compartilhar suas sugestões.",
     "Obrigado pelo seu apoio."},
    {"cs", "Ohodnoťte hru", "Jdu hned!", "Možná o něco později ...", "Ne! Ani ve snech!",
     "Líbí se vám tato hra?", "Chtěli byste mi pomoci zlepšit?",
     "Několik vteřin si zapište a sdílejte své návrhy.", "Děkujeme vám za podporu."},
    {"da", "Bedøm spillet", "Jeg går lige nu!", "Måske lidt senere ...",
     "Nej! Ikke engang i drømme!", "Kan du lide dette spil?",
     "Vil du hjælpe mig med at forbedre det?",
     "Tag et par sekunder for at skrive det ned og del dine forslag.", "Tak for din støtte."},
    {"nl", "Beoordeel het spel", "Ik ga nu meteen!", "Misschien een beetje later ...",
     "Neen ! Zelfs niet in dromen!", "Vind je dit spel leuk?",
     "Zou je me willen helpen om het te verbeteren?",
     "Neem een paar seconden de tijd om het op te schrijven en uw suggesties te delen.",
     "Bedankt voor je steun."},
    {"fi", "Arvioi peli", "Menen juuri nyt!", "Ehkä hieman myöhemmin ...", "Ei! Ei edes unelmissa!",
     "Pidätkö tästä pelistä?", "Haluatteko auttaa minua parantamaan sitä?",
     "Ota muutamia sekunteja kirjoittamaan se ja jakaa ehdotuksesi.", "Kiitos tuesta."},
    {"hu", "Értékelje a játékot", "Most megyek!", "Talán egy kicsit később ...",
     "Nem! Még álmokban sem!", "Tetszik ez a játék?", "Szeretne segíteni nekem, hogy javítsam?",
     "Vegyünk néhány másodpercet, hogy írjuk le és osszuk meg javaslataikat.",
     "Köszönjük a támogatást."},
    {"nb", "Vurder spillet", "Jeg går akkurat nå!", "Kanskje litt senere ...",
     "Nei! Ikke engang i drømmer!", "Liker du dette spillet?",
     "Vil du hjelpe meg med å forbedre det?",
     "Ta noen sekunder til å skrive det ned og dele forslagene dine.", "Takk for din støtte."},
    {"pl", "Oceń grę", "Idę teraz!", "Może trochę później ...", "Nie! Nawet w snach!",
     "Czy podoba ci się ta gra?", "Czy chcesz pomóc mi ją ulepszyć?",
     "Poświęć kilka sekund, aby je zapisać i podzielić się swoimi sugestiami.",
     "Dziękuję za wsparcie."},
    {"sv", "Betygsätt spelet", "Jag går just nu!", "Kanske lite senare ...",
     "Nej! Inte ens i drömmar!", "Gillar du det här spelet?",
     "Vill du hjälpa mig att förbättra det?",
     "Ta några sekunder att skriva ner det och dela med dig av dina förslag.",
     "Tack för ditt stöd."},
    {"tr", "Oyunu oyla", "Şu an gidiyorum!", "Belki biraz sonra ...",
     "Hayır! Hayallerde bile değil!", "Bu oyunu beğendin mi?",
     "İyileştirmeme yardım etmek ister misin?",
     "Yazmak ve önerilerinizi paylaşmak için birkaç saniye ayırın.",
     "Desteğiniz için teşekkür ederim."},
}};

/// The language whose message ends with one more line break.
constexpr std::string_view kExtraBreakLanguage = "fi";

// Returns a pointer into the constant table, which stays valid for the whole run. Null means that
// no row has exactly this code.
const LanguageTexts* find(std::string_view language) {
  for (const LanguageTexts& row : kTexts) {
    if (language == row.language) return &row;
  }
  return nullptr;
}

}  // namespace

platform::RatingTexts RaterManager::dialogTexts(std::string_view language) {
  const LanguageTexts* row = find(language);
  // The table must keep a row for DEFAULT_LANGUAGE, because the second lookup is used without a
  // null check. For "ja" the first lookup gives null and the second gives the "en" row.
  if (row == nullptr) row = find(DEFAULT_LANGUAGE);
  platform::RatingTexts texts;
  texts.title = row->title;
  texts.rateLabel = row->rate;
  texts.laterLabel = row->later;
  texts.declineLabel = row->decline;
  // Starting from a std::string makes each + a concatenation, which two plain char pointers would
  // not allow. The leading break is part of the text given to the rating service; showRateDialog
  // strips it for the app's own panel.
  texts.message = std::string("\n") + row->line1 + "\n" + row->line2 + "\n\n" + row->line3 +
                  "\n\n" + row->line4;
  // The constant is a string_view, so this compares the characters and not the two pointers.
  if (kExtraBreakLanguage == row->language) texts.message += "\n";
  return texts;
}

void RaterManager::init() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::RatingService& rating = services->rating();
  bool available = false;
  // A throw leaves available false, so a failing service ends the set-up here just like one that
  // is not available.
  swallowServiceErrors("rating", [&] { available = rating.available(); });
  if (!available) return;
  const ServicesSettings& settings = AppAneManager::settings();
  platform::Context* context = AppAneManager::context();
  // Without a context the device's language can't be read, so the default one is used.
  const std::string language = context ? context->device().language() : DEFAULT_LANGUAGE;
  swallowServiceErrors("rating", [&] {
    rating.setReportListener([](platform::RatingReport) {});
    rating.setAppIds(settings.androidAppId, settings.iosAppId);
    rating.setStorePage(settings.storePageUrl);
    rating.setTimeBeforeReminding(TIME_BEFORE_REMINDING);
    rating.setSignificantEventsUntilPrompt(SIGNIFICANT_EVENTS_UNTIL_PROMPT);
    rating.setDaysUntilPrompt(DAYS_UNTIL_PROMPT);
    rating.setLaunchesUntilPrompt(LAUNCHES_UNTIL_PROMPT);
    rating.setAutoPrompt(AUTO_PROMPT);
    rating.setAllConditionsRequired(ALL_CONDITIONS_REQUIRED);
    rating.setDialogTexts(dialogTexts(language));
  });
  // Kept apart from the configuration so that the launch is still reported when one of the setters
  // has thrown.
  swallowServiceErrors("rating", [&] { rating.applicationLaunched(); });
}

namespace {

// Only a stored boolean true counts as a refusal; a missing entry or a value of another type
// compares unequal and leaves prompting allowed.
bool declined() {
  return LocalStorageManager::getInstance().getData(RaterManager::RATE_DECLINED) == true;
}

// Fetches the services itself because it also runs from dialog callbacks, when those
// showRateDialog worked with may no longer be there. The report is dropped when there are none.
void record(platform::RatingReport event) {
  const auto services = AppAneManager::services();
  if (!services) return;
  swallowServiceErrors("rating", [&] { services->rating().recordDialogEvent(event); });
}

// The callback given to the gate may run after this method has returned, so it holds its own copy
// of the page address and does not use `host`.
void rateChosen(platform::Container& host) {
  const std::string page = AppAneManager::settings().storePageUrl;
  // The store page leaves the app: a grown-up answers first; a cancelled check is "later".
  auto check = GrownUpGate::ask(host, [page] {
    const auto services = AppAneManager::services();
    if (!services) return;
    // An empty page address skips the opener, but the choice is still recorded as a rating. The
    // same goes for an opener that throws, since its error is swallowed before record runs.
    if (!page.empty()) {
      swallowServiceErrors("url opener", [&] { services->urlOpener().open(page); });
    }
    record(platform::RatingReport::RateChosen);
  });
  // An empty result from ask means that the question could not go on, so the choice is reported as
  // "later" and a future prompt stays possible.
  if (!check) record(platform::RatingReport::LaterChosen);
}

// Maps the index of the closed dialog's button to its consequence. Only the decline branch writes
// to the local store; the others leave later prompts possible as far as this class is concerned.
void chosen(platform::Container& host, int button) {
  switch (button) {
    case RaterManager::RATE_BUTTON:
      rateChosen(host);
      break;
    case RaterManager::DECLINE_BUTTON:
      // The refusal is stored before it is reported, so it holds even when the rating service is
      // absent or fails.
      LocalStorageManager::getInstance().setData(RaterManager::RATE_DECLINED, true);
      record(platform::RatingReport::DeclineChosen);
      break;
    case RaterManager::LATER_BUTTON:
      record(platform::RatingReport::LaterChosen);
      break;
    default:
      // An index that belongs to none of the three buttons, such as -1, is reported as a cancelled
      // dialog and is not taken as a refusal.
      record(platform::RatingReport::DialogCancelled);
      break;
  }
}

}  // namespace

void RaterManager::askAfterFinishing(platform::Container& host, long long finished) {
  // Tested before the list is read: a refusal outweighs every count.
  if (declined()) return;
  LocalStorageManager& store = LocalStorageManager::getInstance();
  nlohmann::json asked = store.getData(RATE_ASKED_AT);
  // Nothing stored yet, or a value that is not a list, starts an empty list; push_back below needs
  // an array or null and would throw on, say, a string.
  if (!asked.is_array()) asked = nlohmann::json::array();
  // Matches this exact count only. With [5] stored, a call with 10 goes on and leaves [5, 10]; a
  // second call with 10 then stops here, while 11 may prompt again.
  if (std::find(asked.begin(), asked.end(), finished) != asked.end()) return;
  // The count is stored only after something was shown, so an attempt that failed, for instance
  // without services, can be repeated at the same count.
  if (!showRateDialog(host)) return;
  asked.push_back(finished);
  store.setData(RATE_ASKED_AT, asked);
}

bool RaterManager::showRateDialog(platform::Container& host) {
  const auto services = AppAneManager::services();
  // The refusal is tested here as well because this method is public and can be called without
  // askAfterFinishing.
  if (!services || declined()) return false;
  platform::RatingService& rating = services->rating();
  platform::Context* context = AppAneManager::context();
  bool shown = false;
  bool ownDialog = false;
  swallowServiceErrors("rating", [&] {
    // This return leaves only the lambda. Both flags then stay false, and the method returns false
    // further down.
    if (!rating.available() || rating.state() != platform::RatingState::NotRated) return;
    if (rating.inAppReviewSupported()) {
      rating.requestInAppReview();
      // The date is the wall clock in milliseconds, or 0 when there is no context to read it from.
      rating.setLastPromptDate(context ? context->scheduler().wallClockMs() : 0);
      shown = true;
    } else {
      // Only noted here and acted on after the block, so that errors from building the dialog are
      // not swallowed as service failures.
      ownDialog = true;
    }
  });
  // At most one of the two flags is true. A host that is off the stage therefore gives false when
  // the app's own dialog was due, and the in-app review gives true without going further.
  if (!ownDialog || host.stage() == nullptr) return shown;
  const std::string language = context ? context->device().language() : DEFAULT_LANGUAGE;
  const platform::RatingTexts texts = dialogTexts(language);
  // The panel spaces the parts itself: the message's outer line breaks are left out.
  const std::size_t first = texts.message.find_first_not_of('\n');
  // Both positions are inclusive, hence the + 1 in the length. For "\nab\n\ncd\n" first is 1 and
  // last is 6, so six characters remain: "ab\n\ncd", with the inner blank line kept.
  const std::size_t last = texts.message.find_last_not_of('\n');
  const std::string message =
      first == std::string::npos ? std::string() : texts.message.substr(first, last - first + 1);
  // The order of the buttons must match RATE_BUTTON, LATER_BUTTON and DECLINE_BUTTON (0, 1, 2),
  // because chosen receives only an index.
  auto dialog = std::make_shared<MessageDialog>(
      texts.title, message,
      std::vector<MessageDialog::Button>{
          {texts.rateLabel, true}, {texts.laterLabel, false}, {texts.declineLabel, false}});
  dialog->setName("ratingDialog");
  // The listener holds the host weakly so that an open dialog does not keep it alive. Once the
  // host is gone, the answer is dropped without being stored or reported.
  std::weak_ptr<platform::DisplayObject> weakHost = host.weak_from_this();
  dialog->onClosed()
      .addOnce([weakHost](int button) {
        if (auto alive = weakHost.lock()) {
          if (auto* container = alive->asContainer()) chosen(*container, button);
        }
      })
      .release();
  dialog->open(host);
  record(platform::RatingReport::DialogDisplayed);
  return true;
}

}  // namespace pimora
