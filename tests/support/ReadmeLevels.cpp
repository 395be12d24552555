/*
 * Scans a page for blocks opened by the line "```level" and closed by "```", collecting the text
 * between each pair in the page's order.
 */
#include "tests/support/ReadmeLevels.h"

namespace test {

bool readmeLevels(const std::string& page, std::vector<std::string>& levels)
{
    const std::string open = "```level\n", close = "```\n";
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        const size_t end = page.find(close, at);
        if (end == std::string::npos)
            return false;
        levels.push_back(page.substr(at, end - at));
        // The search resumes at the closing fence, and a block's text ends at its first "```\n",
        // so the text between blocks is never collected.
        at = end;
    }
    return true;
}

}  // namespace test
