/*
 * The choice of the pictures folder is tested without touching the real environment or disk. Each
 * case supplies its own variables and files as maps, and two small lambdas serve them to the
 * function under test. The cases fix the order of the sources: an absolute XDG_PICTURES_DIR, then
 * the user-dirs file, then Pictures under HOME, and an empty path if nothing is known.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/services/PicturesDirectory.h"

namespace pimora::platform {
namespace {

TEST(PicturesDirectory, FromTheEnvironmentTheUserDirsFileOrHome) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    // Maps a full path to the content of that file.
    std::map<std::string, std::string> files;
    const char* expected;
  };
  // A relative path is refused from either source. A user-dirs entry of $HOME/ names the home
  // folder itself, which counts as no choice, so the result is Pictures under it.
  const Case cases[] = {
      {"home only", {{"HOME", "/home/ann"}}, {}, "/home/ann/Pictures"},
      {"environment variable first",
       {{"HOME", "/home/ann"}, {"XDG_PICTURES_DIR", "/media/pics/"}},
       {{"/home/ann/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"}},
       "/media/pics/"},
      {"relative environment variable ignored",
       {{"HOME", "/home/ann"}, {"XDG_PICTURES_DIR", "pics"}},
       {},
       "/home/ann/Pictures"},
      {"user-dirs with $HOME",
       {{"HOME", "/home/ann"}},
       {{"/home/ann/.config/user-dirs.dirs",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"}},
       "/home/ann/Bilder"},
      {"user-dirs in XDG_CONFIG_HOME with an absolute path",
       {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/etc/ann"}},
       {{"/etc/ann/user-dirs.dirs", "  XDG_PICTURES_DIR=\"/srv/photos\"  \n"}},
       "/srv/photos"},
      {"user-dirs pointing at home means unset",
       {{"HOME", "/home/ann"}},
       {{"/home/ann/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n"}},
       "/home/ann/Pictures"},
      {"user-dirs with a relative path is ignored",
       {{"HOME", "/home/ann"}},
       {{"/home/ann/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"Pictures2\"\n"}},
       "/home/ann/Pictures"},
      {"nothing known", {}, {}, ""},
  };
  for (const Case& c : cases) {
    const auto env = [&](const char* name) -> std::optional<std::string> {
      const auto it = c.env.find(name);
      // An absent variable is reported as nullopt, which keeps it distinct from one that is set
      // but empty.
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    const auto read = [&](const std::filesystem::path& path) -> std::optional<std::string> {
      // The lookup compares the whole path as text, so a case passes only if the function asks for
      // exactly that file, such as the one under XDG_CONFIG_HOME.
      const auto it = c.files.find(path.string());
      if (it == c.files.end()) return std::nullopt;
      return it->second;
    };
    // Path comparison tells a trailing slash apart, so /media/pics/ has to come back with its
    // slash.
    EXPECT_EQ(picturesDirectory(env, read), std::filesystem::path(c.expected)) << c.what;
  }
}

}  // namespace
}  // namespace pimora::platform
