#pragma once
// Reading quendrax-tool's listing of a save: a line a field, "OFFSET NAME VALUE...".

#include <sstream>
#include <string>
#include <vector>

namespace test {

// The values of field `name` in `listing`; none when it is missing.
inline std::vector<long long> saveField(const std::string& listing, const std::string& name)
{
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string offset, word;
        words >> offset >> word;
        if (word != name)
            continue;
        std::vector<long long> values;
        for (long long v; words >> v;)
            values.push_back(v);
        return values;
    }
    return {};
}

}  // namespace test
