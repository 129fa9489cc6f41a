// What an install that ended early leaves, removed at start by exact shape.
#include "update/data_folder_stage.h"

#include <gtest/gtest.h>

#include "update_fixture.h"

namespace update_test {
namespace {

TEST(InstallLeftovers, OnlyTheShapesAnInstallGeneratesAreRemoved) {
  TempFolder t;
  const fs::path& base = t.path();
  // Each pair is a path under base and whether the call should remove it. Expected removals are
  // dot-prefixed names inside Data that end in digits-dash-digits or in exactly 16 lowercase hex
  // digits, and whole sibling folders named Data plus the update or old marker plus 16 lowercase
  // hex digits. Near misses stay: a missing dot, part or digit, 15 or 17 digits, uppercase, a
  // non-hex letter, another base name, or an extra suffix.
  const std::pair<const char*, bool> files[] = {
      {"Data/static/js/.velmora-update-3141592-7", true},
      {"Data/templates/.velmora-update-1-0", true},
      {"Data/static/js/main.js", false},
      {"Data/static/js/.velmora-update-3141592-x", false},
      {"Data/static/js/.velmora-update-3141592", false},
      {"Data/static/js/.velmora-update--7", false},
      {"Data/static/js/velmora-update-1-2", false},
      {"Data/static/js/.velmora-update-0123456789abcdef", true},
      {"Data/static/js/.velmora-update-0123456789abcdeg", false},
      {"Data/static/js/.velmora-update-0123456789abcde", false},
      {"Data.velmora-update-0123456789abcdef/static/a.css", true},
      {"Data.velmora-old-fedcba9876543210/templates/index.html", true},
      {"Data.velmora-update-0123456789abcde/a", false},    // 15 digits
      {"Data.velmora-update-0123456789abcdef0/a", false},  // 17
      {"Data.velmora-update-0123456789ABCDEF/a", false},   // not as generated
      {"Data.velmora-update-0123456789abcdeg/a", false},
      {"Data.velmora-old-backup/a", false},
      {"Data2.velmora-update-0123456789abcdef/a", false},
      {"Data.velmora-update-0123456789abcdef.txt", false},
  };
  // write_text must create missing parent folders, because the entries that are kept are still
  // expected to exist afterwards.
  for (const auto& [name, _] : files) write_text(base / name, "x");
  // Only the Data path is passed, yet sibling folders in base are expected to go, so the call
  // looks beside Data as well as inside it.
  remove_install_leftovers(base / "Data");
  for (const auto& [name, removed] : files) EXPECT_EQ(fs::exists(base / name), !removed) << name;
  // The leftover siblings go as whole folders, not just the files written into them.
  EXPECT_FALSE(fs::exists(base / "Data.velmora-update-0123456789abcdef"));
  EXPECT_FALSE(fs::exists(base / "Data.velmora-old-fedcba9876543210"));
}

// An install that died between setting the old folder aside and renaming the
// new one in left no Data folder: the old one comes back.
TEST(InstallLeftovers, AMissingDataFolderGetsTheOneSetAsideBack) {
  TempFolder t;
  const fs::path& base = t.path();
  write_text(base / "Data.velmora-old-00000000000000aa/templates/index.html", "old page");
  write_text(base / "Data.velmora-update-00000000000000bb/templates/index.html", "new, unfinished");
  remove_install_leftovers(base / "Data");
  // Only one file is left in base: the unfinished update copy is discarded and the set-aside
  // folder takes the Data name.
  EXPECT_EQ(files_below(base), std::vector<std::string>{"Data/templates/index.html"});
  // Both copies held the same relative path, so the content shows which of them came back.
  EXPECT_EQ(read_text(base / "Data" / "templates" / "index.html"), "old page");
}

}  // namespace
}  // namespace update_test
