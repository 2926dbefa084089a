/*
 * Checks that a text question can be added to a new document once the kinds are registered.
 */
#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(Layout, Placeholder)
{
    RegisterQuestionKinds();
    TTestDoc doc;
    EXPECT_NE(doc.AddQuestion(kTextKind, -1), nullptr);
}

}  // namespace
}  // namespace zelmora
