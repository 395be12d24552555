/*
 * Takes the first non-empty of LC_ALL, LC_MESSAGES and LANG as the locale, and gives an empty list
 * when there is none or it is C or POSIX. Otherwise the entries of LANGUAGE come first, then the
 * locale's own language.
 */
#include "base/Languages.h"

#include <algorithm>
#include <cstdlib>

namespace base {

std::vector<std::string> locale_languages()
{
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* env = std::getenv(name); env && *env) {
            locale = env;
            break;
        }
    // Drops the codeset and modifier: "de_DE.UTF-8@euro" becomes "de_DE".
    auto bare = [](std::string s) { return s.substr(0, s.find_first_of(".@")); };
    std::vector<std::string> out;
    // gettext ignores LANGUAGE only under the plain C locale: "C.UTF-8" takes the list.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return out;
    if (const char* list = std::getenv("LANGUAGE")) {
        const std::string all = list;
        // The test is <= so the entry after the last colon is read; empty entries such as the
        // middle of "fr::de" are skipped, and at most 32 are kept.
        for (size_t at = 0; at <= all.size();) {
            const size_t end = std::min(all.find(':', at), all.size());
            if (end > at && out.size() < 32)
                out.push_back(bare(all.substr(at, end - at)));
            at = end + 1;
        }
    }
    // "C.UTF-8" bares to "C" and is left out.
    if (locale = bare(locale); locale != "C" && locale != "POSIX")
        out.push_back(locale);
    return out;
}

}  // namespace base
