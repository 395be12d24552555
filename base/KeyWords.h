#pragma once
// The words a player reads for keys and pad buttons: the Controls table's word of each (a text id of
// the string tables), and the prompts that name the keys bound now. A prompt for the keys or the
// pad holds places the bindings fill: {serve} (the serve's keys, or its pad button), {move} (the
// keys or pad buttons that move the racket, as pairs) and {enter} (the menus' Enter, or the pad's A).
// Everything here works on a text's units, as its string table stores them, through the caller's
// lookups, so the game, the builder's checks and the tests fill the same way.

#include <functional>
#include <string>
#include <string_view>

namespace base::key_words {

// Texts that join the words: "{1} or {2}" (two keys for one action), "{1} and {2}" (a left and a
// right key), and the words for the pairs prompts name as one: the arrow keys and the d-pad.
constexpr int kOrText = 1450, kAndText = 1451, kArrowKeysText = 1452, kDpadText = 1453;

// The Controls table's text id for a key or a pad button by SDL's name ("Return", "dpleft"), or 0
// for a key shown by SDL's own name ("K", "F5") and a pad's lettered button (PadLetter).
int WordId(bool pad, std::string_view sdlName);
// A pad's lettered button as printed on it ("A", "LB"), or null.
const char* PadLetter(std::string_view sdlName);

// The bindings by action (left, right, serve, pause, back): two keys and a pad button each, by
// SDL's names, empty for none.
struct Bound {
    std::string keys[5][2];
    std::string pads[5];
};
Bound DefaultBound();  // the bindings a new player has

// The lookups a fill needs: a text of the string table by id, and ASCII (SDL's names, the places'
// own names) as the text's units.
struct Units {
    std::function<std::wstring(int id)> text;
    std::function<std::wstring(std::string_view ascii)> ascii;
};

// The word of one key or button as `units` gives it.
std::wstring Word(bool pad, const std::string& sdlName, const Units& units);

// `text` with its places filled from `bound`, for the keys or the pad; a text with no place comes
// back as it is.
std::wstring Fill(std::wstring_view text, bool pad, const Bound& bound, const Units& units);

// Whether `text` (characters) holds a place.
bool HasPlace(std::wstring_view text);

}  // namespace base::key_words
