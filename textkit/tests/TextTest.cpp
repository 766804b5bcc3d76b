#include "textkit/Text.h"

#include <gtest/gtest.h>

namespace {

using namespace textkit;

TEST(Text, TrimmingStripsOnlyWhatItsNameSays) {
  const std::string_view s = " \t ab c\r\n ";
  EXPECT_EQ(trimBlanks(s), "\t ab c\r\n");
  EXPECT_EQ(trimTrailingBlanks("  ab  "), "  ab");
  EXPECT_EQ(trimSpacesAndTabs(" \tab\t "), "ab");
  EXPECT_EQ(trimControlsAndBlanks(s), "ab c");
  EXPECT_EQ(trimControlsAndBlanks(std::string_view("x\0", 2)), "x");
  EXPECT_EQ(trimBlanks("   "), "");
}

TEST(Text, CaseFoldingTouchesAsciiLettersOnly) {
  EXPECT_EQ(upperAscii("aZ9\xe9"), "AZ9\xe9");
  EXPECT_EQ(lowerAscii("Cu(II)\xc9"), "cu(ii)\xc9");
  EXPECT_TRUE(equalsIgnoringAsciiCase("Expt32F.DBF", "expt32f.dbf"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("ab", "abc"));
}

TEST(Text, LinesEndWithLfCrLfOrCr) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(splitLines("a\nb\r\nc\rd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(splitLines("a\n\nb\n"), (V{"a", "", "b"}));
  EXPECT_EQ(splitLines(""), V{});
  EXPECT_EQ(splitFields("a\t\tb", '\t'), (V{"a", "", "b"}));
  EXPECT_EQ(splitFields("", '\t'), V{""});
}

}  // namespace
