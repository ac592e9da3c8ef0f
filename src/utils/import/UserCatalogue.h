#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pimora {

/// The pictures the user made: their catalogue ("content.xml", the same format as the
/// package's catalogue, newest picture first) and their art files ("<name>.svg"), in one
/// folder of the private storage directory. The package itself is never written.
class UserCatalogue {
 public:
  /// The folder inside the storage directory.
  static constexpr const char* FOLDER = "my_pictures";
  static constexpr const char* CATALOGUE_FILE = "content.xml";
  /// The tag of every imported picture, besides "all".
  static constexpr const char* TAG = "my_pictures";

  /// One picture's record.
  struct Entry {
    std::string name;
    std::string className;
    std::vector<std::uint32_t> colours;
  };

  explicit UserCatalogue(std::filesystem::path dataDir);

  std::filesystem::path folder() const;
  std::filesystem::path catalogueFile() const;
  /// The art file of a picture; nullopt when the name is not a safe file name.
  std::optional<std::filesystem::path> artFile(std::string_view name) const;
  /// The class name of an imported picture.
  static std::string classNameOf(std::string_view name);

  /// The names listed in the catalogue, newest first; empty when there is none or it is
  /// damaged.
  std::vector<std::string> names() const;
  /// Writes the picture's art file and puts its record first in the catalogue; false (and
  /// nothing left behind) when either write fails.
  bool add(const Entry& entry, std::string_view art);
  /// Removes the picture's record and art file; false when it is not listed or the catalogue
  /// cannot be written.
  bool remove(std::string_view name);

  /// The catalogue text with the entry put first: `existing` is the current file's text
  /// (empty for none); nullopt when it is damaged.
  static std::optional<std::string> withEntry(std::string_view existing, const Entry& entry);

 private:
  std::filesystem::path _dataDir;
};

}  // namespace pimora
