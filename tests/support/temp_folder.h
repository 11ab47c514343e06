// A folder of a test's own under the system's temporary directory, made empty and removed with
// everything in it when the object goes.
//
// - The name holds the process id and the running test's name and is made by mkdtemp, so tests
//   run side by side, by CTest or by hand, never share one.
// - Its name keeps to letters, digits, '_', '.' and '-', so a file URL built from it needs no
//   escapes.
// - Throws std::runtime_error when the folder cannot be made.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Stands wherever a path is taken, as the folder it names.
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
