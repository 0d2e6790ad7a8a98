// The kernel's image table: what the drivers read must be whole (a driver
// copies width * height pixels), and an id added again replaces the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ui/images.h"

namespace {

const std::vector<std::uint32_t> kFour(4, 0x11223344u);

TEST(ImageTable, RefusesImagesADriverCouldReadPastTheirPixels) {
  struct Case {
    const char* name;
    ui::Image image;
  };
  const Case cases[] = {
      {"no id", {0, 2, 2, 1, kFour}},
      {"too few pixels", {9001, 3, 2, 1, kFour}},
      {"no width", {9002, 0, 2, 1, kFour}},
      {"negative height", {9003, 2, -2, 1, kFour}},
      {"no images in the strip", {9004, 2, 2, 0, kFour}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ui::AddImage(c.image)) << c.name;
    if (c.image.id != 0) EXPECT_EQ(ui::FindImage(c.image.id), nullptr) << c.name;
  }
}

TEST(ImageTable, FindsWhatWasAddedAndAnIdAddedAgainReplacesIt) {
  EXPECT_EQ(ui::FindImage(9100), nullptr);
  ASSERT_TRUE(ui::AddImage({9100, 2, 2, 1, kFour}));
  const ui::Image* first = ui::FindImage(9100);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(first->pixels.data(), kFour.data());

  ASSERT_TRUE(ui::AddImage({9100, 4, 1, 2, kFour}));
  const ui::Image* second = ui::FindImage(9100);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->width, 4);
  EXPECT_EQ(second->count, 2);
  // A refused replacement leaves the image in place.
  EXPECT_FALSE(ui::AddImage({9100, 5, 1, 1, kFour}));
  EXPECT_EQ(ui::FindImage(9100)->width, 4);
}

}  // namespace
