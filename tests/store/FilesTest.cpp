#include <gtest/gtest.h>

#include "fixtures/TempDir.h"
#include "store/Error.h"
#include "store/Files.h"

TEST(Files, OpenCreatesEmptyFile) {
  fixtures::TempDir dir;
  store::ByteFile f;
  f.open(dir / "brentax.db1");
  EXPECT_TRUE(dir.exists("brentax.db1"));
  EXPECT_EQ(f.length(), 0);
}
