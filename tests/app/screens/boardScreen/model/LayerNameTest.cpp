/*
 * Checks that a colour region's name is "shape" plus its number, unpadded, whether given as an
 * unsigned or as text.
 */
#include <gtest/gtest.h>

#include "screens/boardScreen/model/enum/LayerName.h"

namespace pimora {
namespace {

TEST(LayerNameTest, ColourRegionsAreShapeFollowedByTheColourNumber) {
  EXPECT_EQ(LayerName::shapeName(1u), "shape1");
  EXPECT_EQ(LayerName::shapeName(12u), "shape12");
  EXPECT_EQ(LayerName::shapeName(std::string_view("3")), "shape3");
}

}  // namespace
}  // namespace pimora
