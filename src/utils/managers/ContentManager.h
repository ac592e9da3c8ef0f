#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "platform/core/Signal.h"

namespace pimora {

namespace platform {
class Context;
class Surface;
}  // namespace platform

/// The picture catalogue ("data/content.xml"): reads it once, turns each picture into a
/// shared ContentVO merged with what the local store remembers about it, and answers the
/// gallery's and the board's queries. Static: one catalogue per process.
class ContentManager {
 public:
  /// Tags with fixed roles.
  static constexpr const char* TAG_ALL = "all";
  static constexpr const char* TAG_LAST_OPEN = "last_open";
  static constexpr const char* TAG_FINISHED = "finished";
  static constexpr const char* COMING_NEXT = "coming_next";
  /// The largest glitter particle size a catalogue entry may ask for, in design units; every
  /// particle of a picture is a surface of about this side, made when the board opens.
  static constexpr double MAX_PARTICLE_SIZE = 50;
  /// The catalogue's path inside the app package.
  static constexpr const char* CONTENT_PATH = "data/content.xml";

  /// Starts the asynchronous read of the catalogue from the context's app package: the file is
  /// read and parsed on a later tick of the context's scheduler, then onReady (or onError) is
  /// dispatched. Later calls do nothing.
  static void loadData(platform::Context& context);
  /// Dispatched once when the tags and all pictures have been read.
  static platform::Signal<>& onReady();
  /// Dispatched once, instead of onReady, when the catalogue is missing or damaged; the text
  /// says what is wrong with which file.
  static platform::Signal<const std::string&>& onError();
  /// Whether the catalogue has been read.
  static bool isReady();

  /// The picture list in catalogue order.
  static const std::vector<ContentVOPtr>& getContent();
  /// The picture with this class name, or null.
  static ContentVOPtr getContentByClassName(std::string_view className);
  /// A new list of the pictures of a gallery tab or tag: catalogue order, except "last_open"
  /// (unfinished ones only) and "finished", which are sorted by last-open time, newest first.
  /// "coming_next" pictures appear only in their own list; with the "hide_finished" setting on,
  /// finished pictures appear only in the "finished" list.
  static std::vector<ContentVOPtr> getContentByTag(std::string_view tag);
  /// The tag names in file order.
  static const std::vector<std::string>& getTags();
  /// The number of pictures.
  static std::size_t contentLength();
  /// Appends the tag to the record's tags unless it is already there.
  static void addTagToContent(ContentVO& record, std::string_view tag);
  /// Removes the first occurrence of the tag from the record's tags, if any.
  static void removeTagFromContent(ContentVO& record, std::string_view tag);
  /// The picture's content element of the loaded document; an empty node when there is none.
  static pugi::xml_node getXMLNodeByClassName(std::string_view className);
  /// A new list of colour records, one per color child of the palette element, with the given
  /// highlight colours where an entry gives none.
  static ColorVOList parsePalette(pugi::xml_node palette, std::uint32_t flashColor,
                                  std::uint32_t flashColor2);
  /// Expands every record holding exactly one colour into its generated shades (which also
  /// become its oryginalColors), in place; returns the same list.
  static ColorVOList& getGeneratedPalettes(ColorVOList& palette);
  /// Copies the stored last-open time and tags into the record and makes it visible and not
  /// new, when the local store holds a record for the picture.
  static void storagedData(ContentVO& record);
  /// Copies each stored colour's progress and filled state into the record's palette colour of
  /// the same position, when the store holds colours and the record's palette exists.
  static void storagedColors(ContentVO& record);
  /// The palette of a picture as the catalogue gives it (single colours expanded, stored
  /// progress not yet merged); empty for a class name not in the catalogue.
  static ColorVOList parseContentPalette(std::string_view className);

  /// Picture name -> its current thumbnail image, shared by the gallery and the board.
  static std::unordered_map<std::string, std::shared_ptr<platform::Surface>>& generatedIconsMap();

  /// Whether a picture name can name a file or folder: not empty, not "." or "..", without
  /// "/", "\\", ".." or control characters.
  static bool isSafeName(std::string_view name);

  /// The tag of the pictures the user imported.
  static constexpr const char* TAG_MY_PICTURES = "my_pictures";
  /// Whether the picture is one the user imported (listed in the storage directory's
  /// catalogue rather than the package's).
  static bool isUserContent(const ContentVO& record);
  /// Reads the user's catalogue again after a picture was imported or deleted: new pictures
  /// come first in the list, deleted ones leave it (and the thumbnail cache), the others keep
  /// their records. The "my_pictures" tag is listed (after the tabs' tags) while there is at
  /// least one such picture. Does nothing before the catalogue is ready.
  static void reloadUserContent();

  /// Back to the state before loading (for test fixtures).
  static void resetForTests();

 private:
  struct State;
  static State& state();
  static void _finishLoad(const std::filesystem::path& file);
  static bool _readCatalogue(const std::filesystem::path& file, std::string& error);
  static ContentVOPtr _readContent(pugi::xml_node node);
  static void _fail(const std::string& message);
  /// Merges the user's catalogue from the storage directory into the lists.
  static void _mergeUserCatalogue();
};

}  // namespace pimora
