/*
 * Builds, edits, searches and splits zero-terminated text for narrow and wide characters. Edits
 * that change the length measure the text by scanning for its terminator, fill a fresh buffer and
 * only then release the old one, so a source inside the old buffer stays readable; Assign is the
 * shared path for construction and copying. FreeText is the one place that gives a buffer up,
 * whichever kind it is. The tokenizer alternates between skipping delimiters and collecting units
 * up to the next one, and Split drives it until an empty token comes back.
 */
#include "core/TaString.h"

#include "core/TaStringArena.h"

#include <type_traits>

namespace
{
template <class T>
inline T TaStringFoldUnit(T c)
{
    return (c >= T('A') && c <= T('Z')) ? static_cast<T>(c + 32) : c;
}

// True when pattern (of patternLength units) occurs at text[position].
template <class T>
bool TaStringMatchAt(const T* text, int32_t position, const T* pattern, int32_t patternLength, bool caseSensitive)
{
    // The caller must ensure that patternLength units remain from position; nothing here checks
    // the end of text. An empty pattern matches at once.
    for (int32_t i = 0; i < patternLength; ++i)
    {
        T a = text[position + i];
        T b = pattern[i];
        if (!caseSensitive)
        {
            a = TaStringFoldUnit(a);
            b = TaStringFoldUnit(b);
        }
        if (a != b)
            return false;
    }
    return true;
}

// Copies upwards and writes no terminator, so callers add their own or start from a zero-filled
// buffer.
template <class T>
void TaStringCopyUnits(T* destination, const T* source, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        destination[i] = source[i];
}
} // namespace

// The default constructor is constexpr, so this is constant-initialised and usable from other
// static constructors.
template <class T>
const TTaString<T> TTaString<T>::STR_EMPTY;

// The arena test is compiled for char only. Passing an arena text to delete[] would free memory
// the heap never handed out. Callers pass m_text even when it is null, which delete[] accepts.
template <class T>
void TTaString<T>::FreeText(T* text)
{
    if constexpr (std::is_same_v<T, char>)
    {
        if (CTaStringArena::IsArenaText(text))
        {
            CTaStringArena::ReleaseText(text);
            return;
        }
    }
    delete[] text;
}

template <class T>
TTaString<T>::TTaString(const T* text)
{
    if (text)
        Assign(text, taStrlen(text));
}

template <class T>
TTaString<T>::TTaString(const T* text, uint32_t maxLength)
{
    if (!text)
        return;
    uint32_t length = 0;
    // The limit is tested before the unit is read, so a source without a terminator works when it
    // has at least maxLength units.
    while (length < maxLength && text[length])
        ++length;
    Assign(text, static_cast<int32_t>(length));
}

// Always a deep copy: even a text shared in an arena block gets a heap buffer here, while a move
// passes the pointer on. Slack left by Resize is not copied, because the length stops at the first
// zero.
template <class T>
TTaString<T>::TTaString(const TTaString& other)
{
    if (other.m_text)
        Assign(other.m_text, other.GetLength());
}

template <class T>
TTaString<T>::~TTaString()
{
    FreeText(m_text);
    m_text = nullptr;
}

// A null source or a length of zero or less leaves m_text null, which keeps the empty string free
// of any buffer.
template <class T>
void TTaString<T>::Assign(const T* source, int32_t length)
{
    T* text = nullptr;
    if (source && length > 0)
    {
        text = new T[static_cast<size_t>(length) + 1];
        TaStringCopyUnits(text, source, length);
        text[length] = 0;
    }
    // The copy is complete before the old buffer (which source may point
    // into) is freed.
    FreeText(m_text);
    m_text = text;
}

template <class T>
TTaString<T>& TTaString<T>::operator=(const T* text)
{
    Assign(text, text ? taStrlen(text) : 0);
    return *this;
}

template <class T>
TTaString<T>& TTaString<T>::operator=(const TTaString& other)
{
    if (&other != this)
        Assign(other.m_text, other.GetLength());
    return *this;
}

template <class T>
TTaString<T>& TTaString<T>::operator=(TTaString&& other) noexcept
{
    // Without this test, moving a string onto itself would free its text and leave it empty.
    if (&other != this)
    {
        FreeText(m_text);
        m_text = other.m_text;
        other.m_text = nullptr;
    }
    return *this;
}

bool operator<(const TTaString<char>& left, const TTaString<char>& right)
{
    const char* a = left.GetText();
    const char* b = right.GetText();
    for (;; ++a, ++b)
    {
        // Reached only after an equal prefix. "ab" against "abc" gives true, the reverse gives
        // false, and equal texts give false, as an ordered map needs.
        if (*a == 0 || *b == 0)
            return *a == 0 && *b != 0;
        // Plain char may be signed or unsigned depending on the platform; the cast fixes the
        // order. Byte 0xE9 becomes -23 and so sorts before 'a' (97).
        const signed char sa = static_cast<signed char>(*a);
        const signed char sb = static_cast<signed char>(*b);
        if (sa != sb)
            return sa < sb;
    }
}

template <class T>
void TTaString<T>::Resize(int32_t n)
{
    if (n <= 0)
    {
        FreeText(m_text);
        m_text = nullptr;
        return;
    }
    // The trailing parentheses zero the whole buffer, which also terminates the copied text.
    // Resize(5) on "abc" gives six units, the last three zero, and GetLength stays 3 until the
    // caller writes more.
    T* text = new T[static_cast<size_t>(n) + 1]();
    const int32_t length = GetLength();
    TaStringCopyUnits(text, GetText(), length < n ? length : n);
    FreeText(m_text);
    m_text = text;
}

template <class T>
TTaString<T>& TTaString<T>::operator+=(const TTaString& other)
{
    return *this += other.GetText();
}

template <class T>
TTaString<T>& TTaString<T>::operator+=(const T* text)
{
    const int32_t length = GetLength();
    const int32_t added = text ? taStrlen(text) : 0;
    // Nothing to append, so the buffer is kept, including a shared arena text.
    if (added == 0)
        return *this;
    T* buffer = new T[static_cast<size_t>(length) + static_cast<size_t>(added) + 1];
    TaStringCopyUnits(buffer, GetText(), length);
    TaStringCopyUnits(buffer + length, text, added); // text may be this very buffer
    buffer[length + added] = 0;
    FreeText(m_text);
    m_text = buffer;
    return *this;
}

template <class T>
TTaString<T> TTaString<T>::operator+(const TTaString& other) const
{
    TTaString result(*this);
    result += other.GetText();
    return result;
}

template <class T>
TTaString<T> TTaString<T>::operator+(const T* text) const
{
    TTaString result(*this);
    result += text;
    return result;
}

// Needs a non-null m_text. Both callers ensure this by testing IsBlockText first, since a null
// address is even.
template <class T>
void TTaString<T>::OwnText()
{
    const int32_t length = GetLength();
    T* text = new T[static_cast<size_t>(length) + 1];
    TaStringCopyUnits(text, m_text, length);
    text[length] = 0;
    FreeText(m_text);
    m_text = text;
}

template <class T>
void TTaString<T>::ToLower()
{
    if (!m_text)
        return;
    if (IsBlockText(m_text))
        OwnText();
    for (T* p = m_text; *p; ++p)
        *p = TaStringFoldUnit(*p);
}

template <class T>
int32_t TTaString<T>::Find(const T* pattern, int32_t start, bool caseSensitive) const
{
    if (!pattern)
        return -1;
    if (start < 0)
        start = 0;
    // An empty string returns here for any start, so m_text is not null in the loop below. It also
    // means that an empty pattern is not found in an empty string.
    const int32_t length = GetLength();
    if (start >= length)
        return -1;
    const int32_t patternLength = taStrlen(pattern);
    for (int32_t position = start; position + patternLength <= length; ++position)
    {
        if (TaStringMatchAt(m_text, position, pattern, patternLength, caseSensitive))
            return position;
    }
    return -1;
}

// Unlike Find, a start below -1 is rejected rather than clamped, and so is one at or past the end.
// An empty pattern with start -1 is found at length - 1.
template <class T>
int32_t TTaString<T>::ReverseFind(const T* pattern, int32_t start, bool caseSensitive) const
{
    const int32_t length = GetLength();
    if (!pattern || length == 0 || start >= length || start < -1)
        return -1;
    if (start == -1)
        start = length - 1;
    const int32_t patternLength = taStrlen(pattern);
    for (int32_t position = start; position >= 0; --position)
    {
        // The start may lie too close to the end for the pattern to fit, so the fit is tested at
        // each position. For "bc" in "abcabc", position 5 is passed over (5 + 2 > 6) and 4
        // matches.
        if (position + patternLength <= length &&
            TaStringMatchAt(m_text, position, pattern, patternLength, caseSensitive))
            return position;
    }
    return -1;
}

template <class T>
TTaString<T> TTaString<T>::ReplaceFirst(const TTaString& pattern, const TTaString& replacement) const
{
    if (IsEmpty() || pattern.IsEmpty())
        return *this;
    const int32_t found = Find(pattern.GetText(), 0, true);
    if (found < 0)
        return *this;
    TTaString result = SubString(0, found);
    result += replacement;
    result += GetText() + found + pattern.GetLength();
    return result;
}

// Searches the source, never the result, so inserted text is not matched again. Replacing "X" by
// "YY" in "aXbX" finds 1 and 3, appends "a", "YY", "b", "YY" and returns "aYYbYY". An empty
// pattern must be turned away first, since the search would find the same index forever.
template <class T>
TTaString<T> TTaString<T>::Replace(const TTaString& pattern, const TTaString& replacement) const
{
    if (IsEmpty() || pattern.IsEmpty())
        return *this;
    const int32_t patternLength = pattern.GetLength();
    TTaString result;
    int32_t copied = 0;
    for (int32_t found = Find(pattern.GetText(), 0, true); found >= 0;
         found = Find(pattern.GetText(), found + patternLength, true))
    {
        result += SubString(copied, found - copied);
        result += replacement;
        copied = found + patternLength;
    }
    // A match would have set copied to at least the pattern length, so 0 means none was found.
    if (copied == 0)
        return *this;
    result += GetText() + copied;
    return result;
}

template <class T>
TTaString<T> TTaString<T>::SubString(int32_t start, int32_t count) const
{
    const int32_t length = GetLength();
    // Clamping start does not shorten count: SubString(-2, 3) returns the first three characters.
    if (start < 0)
        start = 0;
    if (start > length)
        start = length;
    const int32_t remaining = length - start;
    // Only -1 means "to the end"; other negative counts give the empty string. For "hello" with
    // start 3 and count 10, remaining is 2 and the result is "lo".
    if (count == -1 || count > remaining)
        count = remaining;
    if (count <= 0)
        return TTaString();
    TTaString result;
    result.Assign(m_text + start, count);
    return result;
}

template <class T>
bool TTaString<T>::EndsWith(const T* suffix) const
{
    const int32_t length = GetLength();
    const int32_t suffixLength = taStrlen(suffix);
    // Keeps the pointer below from landing before the start of the text.
    if (suffixLength > length)
        return false;
    return taStrcmp(GetText() + (length - suffixLength), suffix) == 0;
}

template <class T>
void TTaString<T>::Split(CTaArray<TTaString>& out, const TTaString& separators) const
{
    TTaStringTokenizer<T> tokenizer(*this, separators, TTaStringTokenizer<T>::FLAG_SEPARATORS);
    for (;;)
    {
        TTaString token = tokenizer.NextToken();
        // With separators as the only flag, tokens are empty only at the end of the text, so
        // ",a,,b" split at "," adds "a" and "b".
        if (token.IsEmpty())
            break;
        out.Add(token);
    }
}

template <class T>
TTaString<T> TTaString<T>::FromInt(int32_t value)
{
    T text[TA_INT_STRING_SIZE];
    taIntToString(value, text);
    return TTaString(text);
}

// --- tokenizer --------------------------------------------------------------

template <class T>
TTaStringTokenizer<T>::TTaStringTokenizer(const TTaString<T>& text, const TTaString<T>& separators, int32_t flags)
    : m_text(text), m_separators(separators), m_flags(flags), m_length(m_text.GetLength())
{
}

// An unterminated comment is not skipped, yet its opener counts as a delimiter, so the token is
// empty and the position stays put. Later calls then return empty too, so callers should stop at
// the first empty token.
template <class T>
TTaString<T> TTaStringTokenizer<T>::NextToken()
{
    if (m_position >= m_length)
        return TTaString<T>::STR_EMPTY;
    SkipDelimiters();
    if (m_position >= m_length)
        return TTaString<T>();
    const int32_t start = m_position;
    while (m_position < m_length && !IsDelimiterAt())
        ++m_position;
    return m_text.SubString(start, m_position - start);
}

template <class T>
int32_t TTaStringTokenizer<T>::SkipDelimiters()
{
    int32_t total = 0;
    for (;;)
    {
        int32_t skipped = 0;
        if (m_flags & FLAG_SEPARATORS)
        {
            for (const T* separator = m_separators.GetText(); *separator; ++separator)
                skipped += SkipRun(*separator);
        }
        if ((m_flags & FLAG_BLOCK_COMMENTS) && m_position < m_length &&
            StartsWithAt(TTaString<T>(BLOCK_COMMENT_BEGIN)))
        {
            const int32_t end = m_text.Find(BLOCK_COMMENT_END, m_position + 2, true);
            if (end >= 0)
            {
                skipped += end + 2 - m_position;
                m_position = end + 2;
            }
        }
        if ((m_flags & FLAG_LINE_COMMENTS) && m_position < m_length &&
            StartsWithAt(TTaString<T>(LINE_COMMENT_BEGIN)))
        {
            const int32_t end = m_text.Find(LINE_COMMENT_END, m_position + 2, true);
            if (end >= 0)
            {
                // The newline is consumed with the comment. A line comment that the text ends
                // without a newline stays unskipped.
                skipped += end + 1 - m_position;
                m_position = end + 1;
            }
        }
        if (skipped == 0)
            return total;
        total += skipped;
    }
}

// Looks only at the opener, not at whether the comment ever closes. Changes nothing, so NextToken
// can call it on each unit.
template <class T>
bool TTaStringTokenizer<T>::IsDelimiterAt() const
{
    if (m_position >= m_length)
        return false;
    const T* text = m_text.GetText();
    const bool roomForMarker = m_position + 2 <= m_length;
    if ((m_flags & FLAG_BLOCK_COMMENTS) && roomForMarker &&
        TaStringMatchAt(text, m_position, BLOCK_COMMENT_BEGIN, 2, true))
        return true;
    if ((m_flags & FLAG_LINE_COMMENTS) && roomForMarker &&
        TaStringMatchAt(text, m_position, LINE_COMMENT_BEGIN, 2, true))
        return true;
    if (m_flags & FLAG_SEPARATORS)
    {
        for (const T* separator = m_separators.GetText(); *separator; ++separator)
        {
            if (*separator == text[m_position])
                return true;
        }
    }
    return false;
}

template <class T>
int32_t TTaStringTokenizer<T>::SkipRun(T c)
{
    const T* text = m_text.GetText();
    int32_t count = 0;
    while (m_position < m_length && text[m_position] == c)
    {
        ++m_position;
        ++count;
    }
    return count;
}

template <class T>
bool TTaStringTokenizer<T>::StartsWithAt(const TTaString<T>& s) const
{
    const int32_t length = s.GetLength();
    // Ensures enough text remains for TaStringMatchAt, which does no bounds check.
    if (m_length - m_position < length)
        return false;
    return TaStringMatchAt(m_text.GetText(), m_position, s.GetText(), length, true);
}

// The header declares these four instantiations extern and the member bodies are visible only
// here, so another character type needs its own line in both places.
template class TTaString<char>;
template class TTaString<wchar_t>;
template class TTaStringTokenizer<char>;
template class TTaStringTokenizer<wchar_t>;
