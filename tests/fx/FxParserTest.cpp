/*
 * Passes once the parser header compiles and the test links.
 */
#include <gtest/gtest.h>

#include "platform/d3dx10/parser/FxParser.h"

TEST(FxParser, Placeholder) { SUCCEED(); }
