// The data kit as the build wrote it (tests/CMakeLists.txt), copied into a
// test's own folder: packing the archives takes seconds, a copy milliseconds,
// and every whole-program test starts from a fresh copy it may damage.
#pragma once
#include <filesystem>
#include <system_error>

namespace e2e {

enum class Kit { PACKED, LOOSE };

inline bool CopyDataKit(const std::filesystem::path& to, Kit kit = Kit::PACKED) {
  const std::filesystem::path from = std::filesystem::path(TEST_KIT_DIR) / (kit == Kit::LOOSE ? "loose" : "packed");
  std::error_code ec;
  std::filesystem::create_directories(to, ec);
  if (ec || !std::filesystem::is_directory(from)) return false;
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        ec);
  return !ec;
}

}  // namespace e2e
