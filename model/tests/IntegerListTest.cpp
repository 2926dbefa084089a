#include "model/IntegerList.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(IntegerList, Placeholder) { EXPECT_EQ(TIntegerList({1, 2}).Count(), 2); }

}  // namespace
}  // namespace zelmora
