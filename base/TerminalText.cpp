#include "base/TerminalText.h"

#include "base/Languages.h"
#include "base/Particles.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <libintl.h>
#include <locale.h>

namespace base {

namespace {

// Length of the well-formed UTF-8 sequence at s[i] that is not a C1 control, 0 when there is none.
size_t printableSequence(std::string_view s, size_t i)
{
    const auto at = [&](size_t k) { return i + k < s.size() ? (unsigned char)s[i + k] : 0u; };
    const unsigned c = at(0);
    unsigned low = 0x80, high = 0xBF;
    size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        if (c == 0xC2)
            low = 0xA0;  // U+0080..U+009F are controls too
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;  // no overlong forms
        if (c == 0xED)
            high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (at(k) < 0x80 || at(k) > 0xBF)
            return 0;
    return length;
}

}  // namespace

std::string terminalText(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
        } else if (const size_t n = c >= 0x80 ? printableSequence(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        }
    }
    return out;
}

namespace {

constexpr const char* kDomain = "quendrax";

// gettext's answer for "context\004english", `english` where the catalogue has none.
std::string lookUp(const std::string& context, const char* english)
{
    const std::string key = context + '\004' + english;
    const char* found = dgettext(kDomain, key.c_str());
    return found == key.c_str() || found == nullptr ? std::string(english) : std::string(found);
}

}  // namespace

std::string terminalLocaleFolder(const std::string& exe)
{
    namespace fs = std::filesystem;
    const fs::path prefix = fs::path(exe).parent_path().parent_path();
    std::error_code ec;
    if (fs::is_directory(prefix / "locale", ec))
        return (prefix / "locale").string();  // the build tree's
    return (prefix / "share/locale").string();
}

namespace {
// The player's messages and character type, for the system's own reasons alone: the process keeps
// LC_CTYPE at C, since Xlib names a window with a type of its own under C.UTF-8 that tools
// searching windows by name cannot read.
locale_t g_reasons = nullptr;
}  // namespace

void startTerminalLanguage(const std::string& exe)
{
    // Messages only: config files are read with C number formats.
    if (!std::setlocale(LC_MESSAGES, "")) {
        // The player's locale is not installed here, and gettext would speak English: it is told
        // the languages the game itself reads from the environment, so the terminal speaks the
        // screen's language.
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        g_reasons = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "C.UTF-8", nullptr);
        std::string list;
        for (const std::string& language : locale_languages())
            list += (list.empty() ? "" : ":") + language;
        if (!list.empty())
            setenv("LANGUAGE", list.c_str(), 1);
    } else {
        g_reasons = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr);
        if (!g_reasons)  // messages installed, the character type not
            g_reasons = newlocale(LC_MESSAGES_MASK, "", newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
    }
    bindtextdomain(kDomain, terminalLocaleFolder(exe).c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
}

void setTerminalLanguage(const std::string& language)
{
    setenv("LANGUAGE", language.c_str(), 1);
    // gettext reads LANGUAGE under any locale but C, and takes a new list once the locale is set
    // again.
    const char* now = std::setlocale(LC_MESSAGES, nullptr);
    const std::string locale = now ? now : "C";
    std::setlocale(LC_MESSAGES, locale == "C" || locale == "POSIX" ? "C.UTF-8" : locale.c_str());
}

std::string systemReason(int error) { return g_reasons ? strerror_l(error, g_reasons) : std::strerror(error); }

std::string tr(const char* english) { return lookUp("terminal", english); }

std::string tr(const char* english, std::initializer_list<std::string_view> args)
{
    const std::string text = tr(english);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t n = i + 2 < text.size() && text[i] == '{' && text[i + 2] == '}' ? size_t(text[i + 1] - '1') : 9;
        if (n < args.size()) {
            out.append(args.begin()[n]);
            i += 2;
            i += particles::Fit(args.begin()[n], std::string_view(text).substr(i + 1), out);
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string gameText(int id, const char* english) { return lookUp(std::to_string(id), english); }

}  // namespace base
