#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/MessageBox.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/StorageTestSupport.h"

namespace pimora::platform::testing {

/// A message box that records what it was asked and answers with a set choice.
class FakeMessageBox : public MessageBox {
 public:
  struct Asked {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
  };
  int ask(const std::string& title, const std::string& message,
          const std::vector<std::string>& buttons) override {
    asked.push_back({title, message, buttons});
    return answer;
  }
  bool tell(const std::string& title, const std::string& message) override {
    told.push_back({title, message, {}});
    return true;
  }
  int answer = -1;
  std::vector<Asked> asked;
  std::vector<Asked> told;
};

/// Records the addresses it is asked to open.
class FakeUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

/// The lines of a text file.
inline std::vector<std::string> readLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace pimora::platform::testing
