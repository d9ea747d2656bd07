/*
 * Checks the string class template for char and wchar_t, together with its Split into a CTaArray
 * and the tokenizer. SplitToVector and Tokens turn results into std::vector so that a whole token
 * list compares in one expectation. Two rules recur: an empty string owns no buffer, and a string
 * may be assigned or appended text from its own buffer.
 */
#include "core/TaString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ta_string_test
{
using String = TTaString<char>;
using WString = TTaString<wchar_t>;

std::vector<std::string> SplitToVector(const char* text, const char* separators)
{
    CTaArray<String> out;
    String(text).Split(out, separators);
    std::vector<std::string> tokens;
    for (const String& token : out)
        tokens.emplace_back(token.GetText());
    return tokens;
}

// Collects tokens up to and including the empty one that marks the end, so the expected lists
// close with "". The limit of 20 keeps an endless tokenizer from hanging the test.
std::vector<std::string> Tokens(const char* text, const char* separators, int32_t flags)
{
    TTaStringTokenizer<char> tokenizer(text, separators, flags);
    std::vector<std::string> tokens;
    for (int i = 0; i < 20; ++i)
    {
        const String token = tokenizer.NextToken();
        tokens.emplace_back(token.GetText());
        if (token.IsEmpty())
            break;
    }
    return tokens;
}
TEST(TaString, EmptyStringsOwnNoBuffer)
{
    String a;
    String b("");
    String c(nullptr);
    String d("abc");
    d = "";
    String e("xy");
    e.Resize(0);
    String f = String() + String();
    String g("ab", 0u);
    for (String* s : {&a, &b, &c, &d, &e, &f, &g})
    {
        EXPECT_EQ(s->GetBuffer(), nullptr);
        // Compares addresses, not text: each of these strings hands out the one shared EMPTY.
        EXPECT_EQ(static_cast<const char*>(*s), String::EMPTY);
        EXPECT_EQ(s->GetLength(), 0);
    }
    EXPECT_EQ(String::STR_EMPTY.GetText(), String::EMPTY);
    EXPECT_EQ(WString().GetText(), WString::EMPTY);
    EXPECT_EQ(WString::EMPTY[0], L'\0');
}

TEST(TaString, ConstructionAndAssignment)
{
    EXPECT_EQ(String("abcdef", 3u), "abc");
    EXPECT_EQ(String("abcdef", 10u), "abcdef");
    EXPECT_EQ(String(nullptr, 3u).GetLength(), 0);
    String a("hello");
    String b(a);
    EXPECT_EQ(b, "hello");
    // A copy owns a separate buffer, so changing or destroying one string leaves the other intact.
    EXPECT_NE(b.GetBuffer(), a.GetBuffer());
    b = b;
    EXPECT_EQ(b, "hello");
    // Assigning a pointer into the string's own buffer.
    b = b.GetText() + 2;
    // The new text has to be taken before the old buffer is released or overwritten, since the
    // source points into it.
    EXPECT_EQ(b, "llo");
    b = nullptr;
    EXPECT_TRUE(b.IsEmpty());
    WString w(L"wide");
    WString w2;
    w2 = w;
    EXPECT_EQ(w2, L"wide");
    EXPECT_EQ(WString(L"abcdef", 2u), L"ab");
}

TEST(TaString, Comparisons)
{
    EXPECT_TRUE(String("ab") < String("abc"));
    EXPECT_FALSE(String("abc") < String("ab"));
    // operator< orders char as signed, so 0x80 is -128 and comes before 'a' (97); taStrcmp sees
    // 128 and says the opposite. Swapping one for the other would change the map order checked
    // below.
    EXPECT_TRUE(String("\x80") < String("a"));
    EXPECT_GT(taStrcmp("\x80", "a"), 0);
    EXPECT_FALSE(String("a") < String("a"));
    EXPECT_TRUE(String() < String("a"));
    EXPECT_TRUE(String() == "");
    EXPECT_TRUE("abc" == String("abc"));
    EXPECT_TRUE(String("abc") != "abd");
    EXPECT_TRUE("abd" != String("abc"));
    EXPECT_FALSE(String("abc") == String("ABC"));
    EXPECT_TRUE(WString(L"x") != WString(L"y"));

    // The same order keys a string map: bytes from 0x80 up come first.
    const std::map<String, int> keyed{{String("b"), 2}, {String("\x80"), 0}, {String("a"), 1}, {String(), -1}};
    std::vector<int> order;
    for (const auto& entry : keyed)
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<int>{-1, 0, 1, 2}));
}

TEST(TaString, ResizeAndConcatenation)
{
    String s("abcd");
    s.Resize(2);
    EXPECT_EQ(s, "ab");
    // Growing fills the new room with zeros. The length runs to the first zero and stays 2, while
    // index 6 is the terminator's place.
    s.Resize(6);
    EXPECT_EQ(s.GetLength(), 2);
    for (int i = 2; i <= 6; ++i)
        EXPECT_EQ(s.GetBuffer()[i], '\0');
    s.Resize(-3);
    EXPECT_EQ(s.GetBuffer(), nullptr);

    String t("ab");
    t += t;
    EXPECT_EQ(t, "abab");
    t += "!";
    EXPECT_EQ(t, "abab!");
    // The source is the "!" at index 4 of the string itself, so its text must survive any
    // reallocation.
    t += t.GetText() + 4;
    EXPECT_EQ(t, "abab!!");
    EXPECT_EQ(String("x") + String("y"), "xy");
    EXPECT_EQ(String("x") + "yz", "xyz");
    EXPECT_EQ(String() + "", "");
    WString w(L"a");
    w += w;
    EXPECT_EQ(w, L"aa");
    EXPECT_EQ(String::FromInt(-123), "-123");
    EXPECT_EQ(WString::FromInt(77), L"77");
}

TEST(TaString, ToLowerAndEndsWith)
{
    String s("MiXeD_\xC9_09");
    s.ToLower();
    EXPECT_EQ(s, "mixed_\xC9_09");
    WString w(L"ABC\x00C9");
    w.ToLower();
    EXPECT_EQ(w, L"abc\x00C9");
    EXPECT_TRUE(String("level.xml").EndsWith(".xml"));
    EXPECT_FALSE(String("xml").EndsWith(".xml"));
    EXPECT_FALSE(String("level.XML").EndsWith(".xml"));
    EXPECT_TRUE(String("abc").EndsWith(""));
    EXPECT_TRUE(String().EndsWith(""));
}

TEST(TaString, Find)
{
    struct SCase
    {
        const char* text;
        const char* pattern;
        int32_t start;
        bool caseSensitive;
        int32_t result;
    };
    // A negative start counts as 0, and a start at or past the length finds nothing. An empty
    // pattern is found at the start position, 2 in "abcabc", but in empty text even that gives -1.
    const SCase cases[] = {
        {"abcabc", "c", 0, true, 2},   {"abcabc", "c", 3, true, 5},  {"abcabc", "c", 6, true, -1},
        {"abcabc", "", 2, true, 2},    {"", "", 0, true, -1},         {"", "a", 0, true, -1},
        {"abc", "B", 0, false, 1},     {"abc", "B", 0, true, -1},     {"abcabc", nullptr, 0, true, -1},
        {"abcabc", "bc", -4, true, 1}, {"abc", "abcd", 0, true, -1},  {"aXbxc", "XC", 0, false, 3},
        {"abc", "c", 10, true, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(String(c.text).Find(c.pattern, c.start, c.caseSensitive), c.result)
            << c.text << " / " << (c.pattern ? c.pattern : "(null)") << " from " << c.start;
    EXPECT_EQ(WString(L"abcabc").Find(L"ca", 0, true), 2);
    EXPECT_EQ(WString(L"ABC").Find(L"b", 0, false), 1);
}

TEST(TaString, ReverseFind)
{
    struct SCase
    {
        const char* text;
        const char* pattern;
        int32_t start;
        bool caseSensitive;
        int32_t result;
    };
    // A start of -1 means the end of the text. Start 2 in "a/b/c" leaves out the slash at 3 and
    // finds the one at 1; start 5, the length, gives -1. An empty pattern gives the last index.
    const SCase cases[] = {
        {"a/b/c", "/", -1, true, 3},   {"a/b/c", "x", -1, true, -1},   {"", "/", -1, true, -1},
        {"a/b/c", nullptr, -1, true, -1}, {"a/b/c", "/", 2, true, 1}, {"a/b/c", "/", 5, true, -1},
        {"abAB", "ab", -1, false, 2},  {"abAB", "ab", -1, true, 0},    {"abc", "", -1, true, 2},
        {"abcabc", "abc", -1, true, 3},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(String(c.text).ReverseFind(c.pattern, c.start, c.caseSensitive), c.result)
            << c.text << " / " << (c.pattern ? c.pattern : "(null)") << " from " << c.start;
}

TEST(TaString, Replace)
{
    struct SCase
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* first;
        const char* all;
    };
    // Matches are taken from left to right and inserted text is not searched again: "aaaa" matches
    // at 0 and 2 and becomes "aa", not "a", and replacing "." by ".." comes to an end.
    const SCase cases[] = {
        {"my build name", " ", "_", "my_build name", "my_build_name"},
        {"aaaa", "aa", "a", "aaa", "aa"},
        {"abc", "", "x", "abc", "abc"},
        {"", "a", "x", "", ""},
        {"abc", "z", "x", "abc", "abc"},
        {"abab", "ab", "", "ab", ""},
        {"a.b.c", ".", "..", "a..b.c", "a..b..c"},
        {"Path\\To\\File", "\\", "/", "Path/To\\File", "Path/To/File"},
        {"xAx", "a", "b", "xAx", "xAx"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(String(c.text).ReplaceFirst(c.pattern, c.replacement), c.first) << c.text;
        EXPECT_EQ(String(c.text).Replace(c.pattern, c.replacement), c.all) << c.text;
    }
}

TEST(TaString, SubString)
{
    struct SCase
    {
        int32_t start;
        int32_t count;
        const char* result;
    };
    // A negative start moves to 0 with the count kept, so (-5, 3) gives "abc". A count of -1 means
    // the rest, -7 gives nothing, and one that is too large is cut at the end.
    const SCase cases[] = {
        {-5, 3, "abc"}, {4, -1, "ef"}, {10, 2, ""}, {0, -1, "abcdef"}, {2, 0, ""},
        {2, 100, "cdef"}, {3, -7, ""}, {6, -1, ""},
    };
    for (const SCase& c : cases)
    {
        const String result = String("abcdef").SubString(c.start, c.count);
        EXPECT_EQ(result, c.result) << c.start << "," << c.count;
        if (c.result[0] == 0)
        {
            // An empty result must give a string without a buffer, checked here on a copy.
            EXPECT_EQ(String(result).GetBuffer(), nullptr);
        }
    }
}

TEST(TaString, Split)
{
    using V = std::vector<std::string>;
    // Each character of the second argument separates on its own, and runs of separators give no
    // empty tokens.
    EXPECT_EQ(SplitToVector("a,,b,", ","), (V{"a", "b"}));
    EXPECT_EQ(SplitToVector(",,,", ","), V{});
    EXPECT_EQ(SplitToVector("x, y", ", "), (V{"x", "y"}));
    EXPECT_EQ(SplitToVector("", ","), V{});
    EXPECT_EQ(SplitToVector("one", ","), V{"one"});
    EXPECT_EQ(SplitToVector("a b", ""), V{"a b"});
    EXPECT_EQ(SplitToVector(" ,a, ,b , ", ", "), (V{"a", "b"}));

    CTaArray<String> out;
    out.Add("kept");
    // Split appends to the array and does not clear it first.
    String("p;q").Split(out, ";");
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out[0], "kept");
    EXPECT_EQ(out[2], "q");

    CTaArray<WString> wide;
    WString(L"l1 l2  l3").Split(wide, L" ");
    ASSERT_EQ(wide.GetCount(), 3);
    EXPECT_EQ(wide[2], L"l3");
}

TEST(TaString, Tokenizer)
{
    using V = std::vector<std::string>;
    // Flag 1 goes with the delimiters, 2 with block comments and 4 with line comments. A comment
    // ends a token even without a delimiter, and an unclosed one runs to the end of the text.
    EXPECT_EQ(Tokens("a /* b */ c", " ", 1 | 2), (V{"a", "c", ""}));
    EXPECT_EQ(Tokens("a /* b", " ", 1 | 2), (V{"a", ""}));
    EXPECT_EQ(Tokens("a // b\nc", " ", 1 | 4), (V{"a", "c", ""}));
    EXPECT_EQ(Tokens("a // b", " ", 1 | 4), (V{"a", ""}));
    EXPECT_EQ(Tokens("a/*x*/b", "", 2), (V{"a", "b", ""}));
    EXPECT_EQ(Tokens("a/*x*/b", " ", 1), (V{"a/*x*/b", ""}));
    EXPECT_EQ(Tokens("/*1*//*2*/ z", " ", 1 | 2), (V{"z", ""}));
    EXPECT_EQ(Tokens("", " ", 1), V{""});
    EXPECT_EQ(Tokens("ab/", " ", 1 | 2 | 4), (V{"ab/", ""}));

    TTaStringTokenizer<char> tokenizer("xx--yy", "-", 1);
    // These calls share one position, so their order matters: SkipRun moves it from 0 to 2, the
    // two queries leave it there, SkipDelimiters moves it to 4 and NextToken to the end.
    EXPECT_EQ(tokenizer.SkipRun('x'), 2);
    EXPECT_TRUE(tokenizer.IsDelimiterAt());
    EXPECT_TRUE(tokenizer.StartsWithAt("--y"));
    EXPECT_FALSE(tokenizer.StartsWithAt("--yyy"));
    EXPECT_EQ(tokenizer.SkipDelimiters(), 2);
    EXPECT_EQ(tokenizer.NextToken(), "yy");
    EXPECT_EQ(tokenizer.SkipRun('y'), 0);
    EXPECT_EQ(tokenizer.NextToken(), "");

    TTaStringTokenizer<wchar_t> wide(L"a /* b */ c", L" ", 3);
    EXPECT_EQ(wide.NextToken(), L"a");
    EXPECT_EQ(wide.NextToken(), L"c");
}

TEST(TaString, MemoryUsageInArrays)
{
    CTaArray<String> strings;
    strings.Add("abc");
    strings.Add("");
    // The sum equals 16 String-sized slots plus 4 bytes: 14 spare slots, "abc" with its
    // terminator, and the empty string, which adds no buffer.
    const int32_t expected = 14 * static_cast<int32_t>(sizeof(String)) + (static_cast<int32_t>(sizeof(String)) + 4) +
                             static_cast<int32_t>(sizeof(String));
    EXPECT_EQ(strings.GetMemoryUsage(), expected);
    // Contains ignores case while Find needs an exact match, so "ABC" is found here and gives -1
    // below.
    EXPECT_TRUE(CTaArray<String>::Contains(&strings, "ABC"));
    EXPECT_FALSE(CTaArray<String>::Contains(&strings, "abd"));
    EXPECT_FALSE(CTaArray<String>::Contains(static_cast<CTaArray<String>*>(nullptr), "abc"));
    EXPECT_EQ(strings.Find(String("ABC")), -1);
    EXPECT_EQ(strings.Find(String("abc")), 0);
    EXPECT_EQ(strings.Find(String()), 1);
}

} // namespace ta_string_test
