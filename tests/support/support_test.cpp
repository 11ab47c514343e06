// What the suites take on trust from their shared support: a recording call that hides no answer,
// and a temporary folder that no two tests share and none leaves behind.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/recording_call.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RecordingCall;

TEST(RecordingCall, KeepsEveryAnswerInOrderWithItsThread) {
  auto call = std::make_shared<RecordingCall>();
  call->resolve({{"status", "gespeichert"}});
  std::thread::id other;
  std::thread([&] {
    other = std::this_thread::get_id();
    call->reject("nochmal");
  }).join();
  call->resolve({});

  const auto answers = call->answers();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].resolved, (PluginResult{{"status", "gespeichert"}}));
  EXPECT_EQ(answers[0].thread, std::this_thread::get_id());
  EXPECT_EQ(answers[1].rejected, "nochmal");
  EXPECT_EQ(answers[1].resolved, std::nullopt);
  EXPECT_EQ(answers[1].thread, other);
  EXPECT_EQ(answers[2].resolved, PluginResult{});
  EXPECT_EQ(call->resolutions(), (std::vector<PluginResult>{{{"status", "gespeichert"}}, {}}));
  EXPECT_EQ(call->rejections(), std::vector<std::string>{"nochmal"});
  EXPECT_EQ(call->onlyStatus(), "<3 answers>");
}

TEST(RecordingCall, ReadsStringArgumentsOnlyAndRecordsEveryKeyAsked) {
  auto call = std::make_shared<RecordingCall>(nlohmann::json{{"titel", "Zahnarzt"}, {"zahl", 7}, {"nichts", nullptr}});
  EXPECT_EQ(call->getString("titel"), "Zahnarzt");
  EXPECT_EQ(call->getString("zahl"), std::nullopt);
  EXPECT_EQ(call->getString("nichts"), std::nullopt);
  EXPECT_EQ(call->getString("fehlt"), std::nullopt);
  EXPECT_EQ(call->getString("titel"), "Zahnarzt");
  EXPECT_EQ(call->reads(), (std::vector<std::string>{"titel", "zahl", "nichts", "fehlt", "titel"}));
  EXPECT_EQ(std::make_shared<RecordingCall>(nlohmann::json::array({"titel"}))->getString("titel"), std::nullopt);
}

// A hook that answers the call again, as a plugin that re-enters itself might, must neither
// deadlock nor find its own answer missing.
TEST(RecordingCall, TheHookRunsAfterEachAnswerIsRecordedAndMayAnswerAgain) {
  auto call = std::make_shared<RecordingCall>();
  std::vector<std::size_t> seen;
  call->setOnAnswer([&seen, raw = call.get()] {
    seen.push_back(raw->answers().size());
    if (seen.size() == 1) raw->reject("aus dem Haken");
  });
  call->resolve({});
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(call->rejections(), std::vector<std::string>{"aus dem Haken"});
}

TEST(TempFolder, IsAnEmptyFolderOfItsOwnNamedForTheProcessAndTheTest) {
  const testsupport::TempFolder first;
  const testsupport::TempFolder second;
  EXPECT_NE(first.path(), second.path());
  for (const auto* folder : {&first, &second}) {
    EXPECT_TRUE(fs::is_directory(folder->path()));
    EXPECT_TRUE(fs::is_empty(folder->path()));
    const std::string name = folder->path().filename().string();
    EXPECT_NE(name.find(std::to_string(::getpid())), std::string::npos) << name;
    EXPECT_NE(name.find("TempFolder.IsAnEmptyFolderOfItsOwnNamedForTheProcessAndTheTest"), std::string::npos) << name;
  }
}

TEST(TempFolder, GoesWithEverythingInIt) {
  fs::path kept;
  {
    const testsupport::TempFolder folder;
    kept = folder.path();
    fs::create_directories(folder / "ordner" / "tiefer");
    std::ofstream(folder / "ordner" / "tiefer" / "beleg.pdf") << "%PDF";
    std::ofstream(folder / "oben.txt") << "x";
  }
  EXPECT_FALSE(fs::exists(kept));
}

// Parameterised tests carry '/' in their names; the folder must still be one folder directly
// under the temporary directory, with a name a file URL takes unescaped.
class TempFolderNamed : public testing::TestWithParam<int> {};

TEST_P(TempFolderNamed, KeepsToCharactersAFileUrlTakesAsTheyAre) {
  const testsupport::TempFolder folder;
  EXPECT_TRUE(fs::equivalent(folder.path().parent_path(), fs::temp_directory_path())) << folder.string();
  for (const char c : folder.path().filename().string()) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
    EXPECT_TRUE(plain) << "'" << c << "' in " << folder.string();
  }
}

INSTANTIATE_TEST_SUITE_P(Slashed, TempFolderNamed, testing::Values(1));

}  // namespace
