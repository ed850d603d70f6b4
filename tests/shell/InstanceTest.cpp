// One copy of the program per data directory.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/TempDir.h"
#include "shell/SingleInstance.h"
#include "ui/MessageBoxes.h"

namespace {

bool isEmptyDirectory(const std::filesystem::path& dir) {
  return std::filesystem::directory_iterator(dir) == std::filesystem::directory_iterator();
}

TEST(SingleInstance, ASecondCopyOnTheSameDirectoryIsToldAndTouchesNothing) {
  fixtures::TempDir dir;
  shell::InstanceLock first(dir.path());
  ASSERT_TRUE(shell::claimDataDirectory(first));

  shell::InstanceLock second(dir.path());
  {
    ui::ScopedMessageBoxDouble boxes;
    EXPECT_FALSE(shell::claimDataDirectory(second));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Warning);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("BRENTAX"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("BRENTAX already running"));
  }
  EXPECT_TRUE(first.held());
  EXPECT_TRUE(isEmptyDirectory(dir.path())) << "neither copy leaves a file in the data directory";

  // When the first copy ends, the directory is free again.
  first.release();
  EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, TheLockBelongsToTheDirectoryNotToItsSpelling) {
  fixtures::TempDir dir;
  std::filesystem::create_directory(dir / "data");
  std::filesystem::create_directory_symlink(dir / "data", dir / "link");
  shell::InstanceLock first(dir / "data");
  ASSERT_TRUE(first.acquire());
  shell::InstanceLock viaLink(dir / "link");
  EXPECT_FALSE(viaLink.acquire());
  shell::InstanceLock viaDots(dir / "data" / "." );
  EXPECT_FALSE(viaDots.acquire());
  shell::InstanceLock other(dir.path());
  EXPECT_TRUE(other.acquire()) << "another directory is another data set";
}

}  // namespace
