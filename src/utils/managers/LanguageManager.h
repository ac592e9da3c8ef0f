#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Signal.h"

namespace pimora::platform {
class Context;
}

namespace pimora {

/// The localised strings: loads "languages/<language>.xml" of the app package
/// once and answers look-ups by id. Static: one table per process.
class LanguageManager {
 public:
  /// The two characters that replacement texts fill in, in order.
  static constexpr std::string_view PLACEHOLDER = "@@";

  /// Starts reading the language file from the context's assets; onReady (or
  /// onError) is dispatched on a later scheduler turn, so listeners added right
  /// after this call hear it. A second call while loading or loaded does nothing.
  static void loadData(platform::Context& context);
  /// Dispatched once, when the table is filled.
  static platform::Signal<>& onReady();
  /// Dispatched once, with a one-line reason, when the file is missing or malformed.
  static platform::Signal<const std::string&>& onError();
  /// Whether the table is filled.
  static bool ready();
  /// Whether the load failed; errorMessage() tells why.
  static bool failed();
  static const std::string& errorMessage();
  /// The language code: always "en".
  static std::string_view language();
  /// The package-relative path of the language file.
  static std::string fileName();

  /// The text for an id (matched exactly; the table's ids are lower case)
  /// with each replacement filling the next unfilled "@@" and every
  /// backslash-n made a line break; "[" + id + "]" for an unknown id.
  static std::string getCopy(std::string_view id,
                             std::initializer_list<std::string_view> replacements = {});

  /// Fills the table from language-file XML; false (table unchanged) when
  /// the XML is malformed or has no strings element.
  static bool parse(std::string_view xml, std::string* error = nullptr);
  /// Back to the empty, unloaded state (for test fixtures).
  static void resetForTests();

 private:
  struct State;
  static State& state();
  static void _fail(std::string message);
};

}  // namespace pimora
