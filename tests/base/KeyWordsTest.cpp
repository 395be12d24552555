// A prompt's keys filled from the bindings: each place by the keys bound to it, in the words of a
// small table, joined as the table says; a key or button with no word by its own name.
#include "base/KeyWords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using base::key_words::Bound;

// A French table, as much of it as the fills read.
const std::map<int, std::wstring> kTable = {
    {1141, L"Flèche gauche"}, {1142, L"Flèche droite"}, {1145, L"Entrée"},   {1146, L"Espace"},
    {1117, L"Croix gauche"},  {1118, L"Croix droite"},  {1121, L"Start"},    {1450, L"{1} ou {2}"},
    {1451, L"{1} et {2}"},    {1452, L"les flèches"},   {1453, L"la croix"},
};

const base::key_words::Units kUnits{[](int id) { return kTable.count(id) ? kTable.at(id) : L"?"; },
                                    [](std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }};

Bound With(void (*change)(Bound&))
{
    Bound b = base::key_words::DefaultBound();
    change(b);
    return b;
}

}  // namespace

TEST(KeyWords, PlacesAreFilledWithTheKeysBoundNow)
{
    const struct {
        const char* what;
        Bound bound;
        bool pad;
        const wchar_t* text;
        const wchar_t* filled;
    } kCases[] = {
        {"defaults", base::key_words::DefaultBound(), false, L"Appuie sur {serve}, bouge avec {move}.",
         L"Appuie sur Entrée ou Espace, bouge avec les flèches ou A et D."},
        {"serve on K and L", With([](Bound& b) { b.keys[2][0] = "K", b.keys[2][1] = "L"; }), false,
         L"Appuie sur {serve}", L"Appuie sur K ou L"},
        {"serve on one key", With([](Bound& b) { b.keys[2][0] = "", b.keys[2][1] = "F5"; }), false,
         L"Appuie sur {serve}", L"Appuie sur F5"},
        {"serve on none", With([](Bound& b) { b.keys[2][0] = b.keys[2][1] = ""; }), false, L"Appuie sur {serve}",
         L"Appuie sur -"},
        {"moves on J and L only",
         With([](Bound& b) { b.keys[0][0] = "J", b.keys[1][0] = "L", b.keys[0][1] = b.keys[1][1] = ""; }), false,
         L"avec {move}", L"avec J et L"},
        {"arrows in the second column",
         With([](Bound& b) { b.keys[0][0] = "Q", b.keys[1][0] = "E", b.keys[0][1] = "Left", b.keys[1][1] = "Right"; }),
         false, L"avec {move}", L"avec Q et E ou les flèches"},
        {"the menus' Enter stays", With([](Bound& b) { b.keys[2][0] = "K"; }), false, L"Appuie sur {enter}",
         L"Appuie sur Entrée"},
        {"pad defaults", base::key_words::DefaultBound(), true, L"{enter} ; {serve} ; le stick ou {move}",
         L"A ; A ; le stick ou la croix"},
        {"pad serve on Start, moves on X and Y",
         With([](Bound& b) { b.pads[2] = "start", b.pads[0] = "x", b.pads[1] = "y"; }), true, L"{serve} ; {move}",
         L"Start ; X et Y"},
        {"no place", base::key_words::DefaultBound(), false, L"Clique pour lancer", L"Clique pour lancer"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base::key_words::Fill(c.text, c.pad, c.bound, kUnits), c.filled);
        EXPECT_EQ(base::key_words::HasPlace(c.text), std::wstring(c.text) != c.filled);
    }
}

// A key whose word ends in the word the text puts after the place ("Esc 키" before "키를") is
// not followed by it twice.
TEST(KeyWords, AKeysLastWordIsNotSaidTwice)
{
    const std::map<int, std::wstring> table = {
        {1145, L"엔터"}, {1146, L"스페이스"}, {1147, L"Esc 키"}, {1450, L"{1} 또는 {2}"}};
    const base::key_words::Units units{[&](int id) { return table.count(id) ? table.at(id) : L"?"; },
                                       [](std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }};
    const struct {
        const char* first;
        const char* second;
        const wchar_t* filled;
    } kCases[] = {
        {"Escape", "", L"Esc 키를 눌러 공 발사"},
        {"K", "Escape", L"K 또는 Esc 키를 눌러 공 발사"},
        {"Return", "Space", L"엔터 또는 스페이스 키를 눌러 공 발사"},
    };
    for (const auto& c : kCases) {
        Bound b = base::key_words::DefaultBound();
        b.keys[2][0] = c.first, b.keys[2][1] = c.second;
        EXPECT_EQ(base::key_words::Fill(L"{serve} 키를 눌러 공 발사", false, b, units), c.filled) << c.first;
    }
}
