#include "utils/managers/anes/RaterManager.h"

#include <array>
#include <string>

#include "platform/app/Context.h"
#include "platform/services/DeviceServices.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ServiceCall.h"

namespace pimora {
namespace {

/// One language's texts: title, the three buttons, the message's four lines.
struct LanguageTexts {
  const char* language;
  const char* title;
  const char* rate;
  const char* later;
  const char* decline;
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

const LanguageTexts* find(std::string_view language) {
  for (const LanguageTexts& row : kTexts) {
    if (language == row.language) return &row;
  }
  return nullptr;
}

}  // namespace

platform::RatingTexts RaterManager::dialogTexts(std::string_view language) {
  const LanguageTexts* row = find(language);
  if (row == nullptr) row = find(DEFAULT_LANGUAGE);
  platform::RatingTexts texts;
  texts.title = row->title;
  texts.rateLabel = row->rate;
  texts.laterLabel = row->later;
  texts.declineLabel = row->decline;
  texts.message = std::string("\n") + row->line1 + "\n" + row->line2 + "\n\n" + row->line3 +
                  "\n\n" + row->line4;
  if (kExtraBreakLanguage == row->language) texts.message += "\n";
  return texts;
}

void RaterManager::init() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::RatingService& rating = services->rating();
  bool available = false;
  swallowServiceErrors("rating", [&] { available = rating.available(); });
  if (!available) return;
  const ServicesSettings& settings = AppAneManager::settings();
  platform::Context* context = AppAneManager::context();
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
  swallowServiceErrors("rating", [&] { rating.applicationLaunched(); });
}

void RaterManager::showRateDialog() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::RatingService& rating = services->rating();
  platform::Context* context = AppAneManager::context();
  swallowServiceErrors("rating", [&] {
    if (!rating.available() || rating.state() == platform::RatingState::Rated) return;
    if (rating.inAppReviewSupported()) {
      rating.requestInAppReview();
      rating.setLastPromptDate(context ? context->scheduler().wallClockMs() : 0);
    } else {
      rating.showRateDialog();
    }
  });
}

}  // namespace pimora
