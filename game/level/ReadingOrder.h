// The order names are listed in as people read them: case and the accents of Latin letters make
// no difference ("Été à la plage" among the E's, "kite" beside "Kite"), other scripts follow the
// Latin one by their characters; names that read the same keep a fixed order by their bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reading_order {

// `utf8` folded: lower case, Latin letters without their accents ("Æ" "ae", "ß" "ss"); a byte
// that is no UTF-8 stays a character of its own.
std::u32string Folded(std::string_view utf8);

// a before b: by their folded forms, then by their bytes.
bool Before(std::string_view a, std::string_view b);

// `names` in that order, each folded once.
void Sort(std::vector<std::string>& names);

}  // namespace reading_order
