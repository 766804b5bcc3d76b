#include "textkit/FieldWidth.h"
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

TEST(FieldWidth, PadsCutsOrBoth) {
  struct Case {
    std::string_view text;
    std::size_t width;
    Width how;
    std::string_view out;
  };
  const Case cases[] = {
      {"ab", 4, Width::Exactly, "ab  "},       {"abcdef", 4, Width::Exactly, "abcd"},
      {"abcd", 4, Width::Exactly, "abcd"},     {"", 3, Width::Exactly, "   "},
      {"ab", 0, Width::Exactly, ""},           {"ab", 4, Width::AtLeast, "ab  "},
      {"abcdef", 4, Width::AtLeast, "abcdef"}, {"", 0, Width::AtLeast, ""},
      {"ab", 4, Width::AtMost, "ab"},          {"abcdef", 4, Width::AtMost, "abcd"},
      {" a ", 2, Width::AtMost, " a"},         {"\xe9t\xe9", 4, Width::Exactly, "\xe9t\xe9 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " to " + std::to_string(c.width));
    EXPECT_EQ(toWidth(c.text, c.width, c.how), c.out);
  }
}

// Wide padded fields are passed over eight blanks at a time: values ending
// on and around those steps, with other characters among the blanks.
TEST(Text, TrailingPaddingOfEveryLength) {
  struct Case {
    std::string_view text, trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "a"},
      {"a       ", "a"},                    // 8 long
      {"       a", "       a"},             // 8 long, value last
      {"ab c    ", "ab c"},                 // a blank inside the last eight
      {"abcdefgh", "abcdefgh"},             // one full step, no blank
      {"abcdefgh ", "abcdefgh"},            // 9 long
      {"abcdefg         ", "abcdefg"},      // 16 long
      {"abcdefgh        ", "abcdefgh"},     // value ends on a step
      {"abcdefghi       ", "abcdefghi"},    // value one past a step
      {"x                         ", "x"},  // many steps
      {"        x               ", "        x"},
      {"                 ", ""},
      {"a\t      \t       ", "a\t      \t"},  // a tab is not a blank
  };
  for (const Case& c : cases) EXPECT_EQ(trimTrailingBlanks(c.text), c.trimmed) << '"' << c.text << '"';
  EXPECT_EQ(trimBlanks("        x               "), "x");
  EXPECT_EQ(trimControlsAndBlanks("\tab  \r         "), "ab");
  EXPECT_EQ(trimControlsAndBlanks(std::string_view("ab\0\0\0\0\0\0\0\0\0", 11)), "ab");
}

TEST(Text, CaseFoldingTouchesAsciiLettersOnly) {
  EXPECT_EQ(upperAscii("aZ9\xe9"), "AZ9\xe9");
  EXPECT_EQ(lowerAscii("Cu(II)\xc9"), "cu(ii)\xc9");
  EXPECT_TRUE(equalsIgnoringAsciiCase("Expt32F.DBF", "expt32f.dbf"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("ab", "abc"));
  // Lower-cased text against a part written in lower case, without the copy.
  EXPECT_TRUE(loweredStartsWith("J. Coord. Chem.", "j. coord"));
  EXPECT_FALSE(loweredStartsWith("J. Coord", "j. coord. chem."));
  EXPECT_FALSE(loweredStartsWith("Journal", "Jour")) << "a capital in the part never matches";
  EXPECT_TRUE(loweredStartsWith("", ""));
  EXPECT_TRUE(loweredContains("Inorg. CHEM.", "chem"));
  EXPECT_TRUE(loweredContains("abc", ""));
  EXPECT_FALSE(loweredContains("Inorg. Chem.", "chem.."));
  EXPECT_FALSE(loweredContains("\xc9tude", "\xe9tude")) << "ASCII letters only";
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
