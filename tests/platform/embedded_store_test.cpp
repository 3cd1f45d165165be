/*
 * Checks the store of in-memory files: names given to register_embedded are looked up by exact
 * spelling first and then without regard to case, and register_builtin_files fills the store with
 * the program's assets.
 */
#include <gtest/gtest.h>

#include "platform/files/files.h"

namespace {

TEST(EmbeddedStore, FindsByExactNameThenAnyCase) {
  static const uint8_t a[] = {1, 2, 3}, b[] = {4};
  files::register_embedded("Pointer.png", a, sizeof a);
  files::register_embedded("pointer.PNG", b, sizeof b);
  const uint8_t* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(files::find_embedded("pointer.PNG", data, size));
  EXPECT_EQ(data, b);
  ASSERT_TRUE(files::find_embedded("Pointer.png", data, size));
  EXPECT_EQ(data, a);
  EXPECT_EQ(size, 3u);
  // No entry has this exact spelling, so the any-case match finds one of the two; which one is not
  // checked.
  EXPECT_TRUE(files::find_embedded("POINTER.PNG", data, size));
  EXPECT_FALSE(files::find_embedded("pointer", data, size));
}

TEST(EmbeddedStore, HoldsTheProgramsAssets) {
  files::register_builtin_files();
  const uint8_t* data = nullptr;
  size_t size = 0;
  for (const char* name : {"bqlogo.png", "altamontenf.ttf", "mpointer.png", "plonk_bg1.png", "plonk_sf1.png"}) {
    ASSERT_TRUE(files::find_embedded(name, data, size)) << name;
    EXPECT_GT(size, 0u) << name;
  }
}

}  // namespace
