#include "temp_folder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Parameterised tests carry '/' in their names, and a name may hold anything a URL would escape.
std::string tame(std::string text) {
  for (char& c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return text;
}

std::string runningTestName() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return "outside_a_test";
  // A file name has room for 255 bytes; the rest of the name needs some of them.
  return tame(std::string(test->test_suite_name()) + "." + test->name()).substr(0, 160);
}

}  // namespace

TempFolder::TempFolder() {
  const std::string stem = (std::filesystem::temp_directory_path() /
                            ("app_shell_" + std::to_string(::getpid()) + "_" + runningTestName() + "_"))
                               .string();
  std::vector<char> name(stem.begin(), stem.end());
  name.insert(name.end(), {'X', 'X', 'X', 'X', 'X', 'X', '\0'});
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("no temporary folder at " + stem + "XXXXXX: " + std::strerror(errno));
  }
  path_ = name.data();
}

TempFolder::~TempFolder() {
  // A destructor must not throw; a folder left behind is the lesser harm.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
