/*
 * Splits at '\n' with std::getline, so "a\n\nb" gives "a", "" and "b", and a final break adds no
 * empty line.
 */
#include "tests/support/TextLines.h"

#include <sstream>

namespace test {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

}  // namespace test
