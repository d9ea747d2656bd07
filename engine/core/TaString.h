// TTaString<T>: the engine's string, for `char` (names, paths, file text)
// and `wchar_t` (UCS-2 text shown to players; one unit per wchar_t).
//
// One owned pointer and nothing else. The buffer holds exactly length + 1
// characters and is null for the empty string (a char buffer may also sit in
// a CTaStringArena block, which the string lets go of instead of freeing, and
// which several strings of equal text may share: such a text is never
// changed in place, a string copies it before GetBuffer or ToLower); reading an empty string's
// text yields the shared EMPTY literal, never null. There is no cached
// length and no spare capacity: every change of the text allocates a buffer
// of the exact new size and frees the old one (Resize alone may leave a
// longer buffer, which its caller fills through GetBuffer). The type trades
// speed for size.
//
// TTaStringTokenizer<T> splits text at separator characters and can skip
// "/* */" and "// ...\n" comments; it is the engine of Split.
//
// Indexes and lengths are 32-bit signed. Searches report absence as -1.
// Case folding touches ASCII 'A'..'Z' only, never the process locale.
#pragma once

#include "core/TaArray.h"
#include "core/TaStringPrimitives.h"

#include <cstdint>

template <class T>
class TTaString
{
public:
    // The shared empty literal every empty string reads as.
    static constexpr T EMPTY_TEXT[1] = {0};
    static constexpr const T* EMPTY = EMPTY_TEXT;
    // The constant empty string, returned where a result is empty.
    static const TTaString STR_EMPTY;

    constexpr TTaString() = default;
    // A null or empty text gives the empty string.
    TTaString(const T* text);
    // The first min(length of text, maxLength) characters.
    TTaString(const T* text, uint32_t maxLength);
    TTaString(const TTaString& other);
    TTaString(TTaString&& other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }
    ~TTaString();

    // Text may point into this string's own buffer.
    TTaString& operator=(const T* text);
    TTaString& operator=(const TTaString& other);
    TTaString& operator=(TTaString&& other) noexcept;

    // The text, or EMPTY when the string is empty.
    operator const T*() const { return m_text ? m_text : EMPTY; }
    const T* GetText() const { return m_text ? m_text : EMPTY; }
    // The owned buffer (null when empty), for filling after Resize. A text in
    // a CTaStringArena block, which other strings may share, is first copied
    // into a buffer of this string's own.
    T* GetBuffer()
    {
        if (IsBlockText(m_text))
            OwnText();
        return m_text;
    }

    int32_t GetLength() const { return m_text ? taStrlen(m_text) : 0; }
    bool IsEmpty() const { return !m_text || m_text[0] == 0; }

    // Unsigned comparison of the texts (taStrcmp); a C string must not be null.
    bool operator==(const TTaString& other) const { return taStrcmp(GetText(), other.GetText()) == 0; }
    bool operator==(const T* text) const { return taStrcmp(GetText(), text) == 0; }
    // != and the reversed forms ("abc" == s) are derived from these two.

    // operator< (key order of string-keyed maps) exists for char strings
    // only; it is declared after the class.

    // n = 0 (or less) frees the buffer. Otherwise a zero-filled buffer of
    // n + 1 characters holding the first min(n, length) characters.
    void Resize(int32_t n);

    // Appending a string to itself doubles it.
    TTaString& operator+=(const TTaString& other);
    TTaString& operator+=(const T* text);
    TTaString operator+(const TTaString& other) const;
    TTaString operator+(const T* text) const;

    // In place, 'A'..'Z' to lower case; nothing else changes.
    void ToLower();

    // Index of the first occurrence of pattern at or after start, or -1. A null
    // pattern or a start at or beyond the length gives -1; an empty pattern is
    // found at start. A negative start counts as 0.
    int32_t Find(const T* pattern, int32_t start, bool caseSensitive) const;
    // With start -1, the index of the last occurrence; with another start, the
    // last occurrence beginning at or before start. -1 when none.
    int32_t ReverseFind(const T* pattern, int32_t start, bool caseSensitive) const;

    // A copy with the first (or every, left to right, without rescanning
    // replacements) case-sensitive occurrence of pattern replaced.
    TTaString ReplaceFirst(const TTaString& pattern, const TTaString& replacement) const;
    TTaString Replace(const TTaString& pattern, const TTaString& replacement) const;

    // count characters from start (count -1: to the end), both clamped.
    TTaString SubString(int32_t start, int32_t count) const;

    // Case-sensitive; an empty suffix always matches. suffix must not be null.
    bool EndsWith(const T* suffix) const;

    // Appends every non-empty token between separator characters to out
    // (which is not cleared).
    void Split(CTaArray<TTaString>& out, const TTaString& separators) const;

    // The decimal text of value.
    static TTaString FromInt(int32_t value);

    // Bytes held: the object and its buffer (for array memory statistics).
    int32_t GetMemoryUsage() const
    {
        return static_cast<int32_t>(sizeof(TTaString)) +
               (m_text ? (GetLength() + 1) * static_cast<int32_t>(sizeof(T)) : 0);
    }

private:
    // Replaces the text with `length` characters of source (which may point
    // into the current buffer).
    void Assign(const T* source, int32_t length);
    // Frees a buffer of this string: from the heap, or let go of in a
    // CTaStringArena block (char texts at odd addresses).
    static void FreeText(T* text);
    // True for a char text in a CTaStringArena block (an odd address; heap
    // buffers are aligned).
    static bool IsBlockText(const T* text)
    {
        if constexpr (sizeof(T) == 1)
            return (reinterpret_cast<uintptr_t>(text) & 1u) != 0;
        else
            return false;
    }
    // Replaces a block text with a copy of its own, before a change in place.
    void OwnText();

    // The arena's strings take a text it placed in one of its blocks.
    friend class CTaStringArena;
    struct SAdoptText
    {
    };
    TTaString(T* text, SAdoptText) : m_text(text) {}

    T* m_text = nullptr;
};

// A tokenizer over a private copy of a text. Flags: 1 separator characters
// delimit tokens, 2 block comments "/*...*/" are skipped and delimit, 4 line
// comments "//...\n" are skipped and delimit. The position only advances.
template <class T>
class TTaStringTokenizer
{
public:
    enum EFlags : int32_t
    {
        FLAG_SEPARATORS = 1,
        FLAG_BLOCK_COMMENTS = 2,
        FLAG_LINE_COMMENTS = 4,
    };

    // The comment markers, in the tokenizer's own character width.
    static constexpr T BLOCK_COMMENT_BEGIN[3] = {T('/'), T('*'), T(0)}; // "/*"
    static constexpr T BLOCK_COMMENT_END[3] = {T('*'), T('/'), T(0)};   // "*/"
    static constexpr T LINE_COMMENT_BEGIN[3] = {T('/'), T('/'), T(0)};  // "//"
    static constexpr T LINE_COMMENT_END[2] = {T('\n'), T(0)};           // "\n"

    TTaStringTokenizer(const TTaString<T>& text, const TTaString<T>& separators, int32_t flags);
    virtual ~TTaStringTokenizer() = default;

    // The next token; empty when the text is exhausted or an unterminated
    // comment stands at the position.
    TTaString<T> NextToken();
    // Skips separators and complete comments; returns the characters skipped.
    int32_t SkipDelimiters();
    // True when an enabled comment opener or a separator stands at the position.
    bool IsDelimiterAt() const;
    // Skips a run of c; returns its length.
    int32_t SkipRun(T c);
    // True when the text from the position begins with s.
    bool StartsWithAt(const TTaString<T>& s) const;

    int32_t GetPosition() const { return m_position; }

private:
    TTaString<T> m_text;
    TTaString<T> m_separators;
    int32_t m_position = 0;
    int32_t m_flags = 0;
    int32_t m_length = 0; // of m_text, which never changes
};

// Key order of string-keyed maps (char strings only): the common prefix
// compared as signed bytes, then the shorter string first. Unlike taStrcmp,
// bytes from 0x80 up order before ASCII. A free function rather than a
// constrained member, so that explicitly instantiating the wide string never
// touches it.
bool operator<(const TTaString<char>& a, const TTaString<char>& b);

extern template class TTaString<char>;
extern template class TTaString<wchar_t>;
extern template class TTaStringTokenizer<char>;
extern template class TTaStringTokenizer<wchar_t>;
