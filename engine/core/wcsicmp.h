#pragma once
// Case-blind comparison of wide texts: ASCII and Latin-1 letters fold to lower case, every
// other character compares as it is.

#include <cwchar>

namespace pravik::core {

inline wchar_t foldLatin1(wchar_t c)
{
    if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return wchar_t(c + 32);
    return c;
}

// Length of a minus length of b when they differ, else the number of positions that differ
// after folding: 0 means the texts match.
inline int wcsicmp(const wchar_t* a, const wchar_t* b)
{
    const size_t la = std::wcslen(a), lb = std::wcslen(b);
    if (la != lb) return la > lb ? int(la - lb) : -int(lb - la);
    int differ = 0;
    for (size_t i = 0; i < la; ++i) differ += foldLatin1(a[i]) != foldLatin1(b[i]);
    return differ;
}

}  // namespace pravik::core
