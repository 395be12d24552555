/*
 * Checks, from the file system alone, whether a folder holds the game's data. checkData goes
 * through four steps, each stopping at its first failure: the folder exists, at least one marker
 * file is there, the manifest can be read, and every file it names is present. Each failure
 * returns two terminal lines: what is wrong, and a hint picked by builderBeside, then named.
 * dataBesideProgram and builderBesideProgram derive the `beside` and `builderBeside` arguments
 * from the program's path. Nothing is written, and only the manifest is opened.
 */
#include "program/DataCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "platform/Notices.h"
#include "base/TerminalText.h"

namespace fs = std::filesystem;

namespace {

// Files every data folder the builder makes holds and the boot reads first.
constexpr const char* kMarkers[] = {"1/COS.ARRAY", "2/FONTTABLEARRAY.ARRAY", "6/ATANTABLEARRAY.ARRAY"};

// The builder's list of every file it wrote, one path a line, written after them all.
constexpr const char* kManifest = "manifest.txt";
// The manifest is read up to 1 MiB. The buffer is one byte larger, so a longer file fills it and
// shows up as got > kManifestMost.
constexpr size_t kManifestMost = size_t(1) << 20;
// For example, five missing files give "a, b, c and 2 more".
constexpr size_t kMissingNamed = 3;  // names in the line; the rest counted

// How to get data: the build tree has the builder beside the program; an installed program has
// the data package, which no package installs the builder with.
constexpr const char* kHowTo = base::trLater("make data with 'quendrax-data DIR' and start with 'quendrax --data DIR'");
constexpr const char* kMakeAgain = base::trLater("make it again with 'quendrax-data DIR'");
constexpr const char* kInstall =
    base::trLater("the game's data comes in the package quendrax-data: install it (apt install quendrax-data)");
constexpr const char* kReinstall = base::trLater(
    "the game's data comes in the package quendrax-data: install it again (apt install --reinstall quendrax-data)");
constexpr const char* kNameData =
    base::trLater("--data names a folder of game data; without it the game reads the package quendrax-data's");

std::string line(const std::string& text) { return "quendrax: " + text; }

// The error_code overload makes a failed stat (no such path, no permission) read as false instead
// of throwing.
bool isFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isPlainFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// A manifest line names a file below the folder: relative, printable, never leaving it.
bool safeEntry(const std::string& entry)
{
    // Only relative names of at most 512 bytes are accepted.
    if (entry.empty() || entry.size() > 512 || entry[0] == '/')
        return false;
    // Control bytes and DEL are refused. This includes the '\r' of a CRLF line and the empty name
    // of a blank line.
    for (const char c : entry)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;
    // Framing the entry in slashes lets one search catch ".." anywhere. "../x" becomes "/../x/"
    // and "a/.." becomes "/a/../", both refused, while "a..b" becomes "/a..b/" and passes.
    return ("/" + entry + "/").find("/../") == std::string::npos;
}

// Adds what the manifest lists and the folder lacks to MISSING; false with WHY when the manifest
// itself cannot be read. Only stats: every start runs it.
bool listMissing(const fs::path& data, std::vector<std::string>& missing, std::string& why)
{
    const fs::path manifest = data / kManifest;
    // A folder with markers but no manifest is reported as having "manifest.txt" missing, not as
    // unreadable.
    if (!isPlainFile(manifest)) {
        missing.push_back(kManifest);
        return true;
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(manifest, ec);
    // If file_size fails, the buffer is empty, nothing is read, and the manifest counts as listing
    // no files.
    std::string text(ec ? 0 : size_t(std::min<uintmax_t>(size, kManifestMost)) + 1, '\0');
    std::FILE* f = std::fopen(manifest.c_str(), "rb");
    const size_t got = f ? std::fread(text.data(), 1, text.size(), f) : 0;
    if (f)
        std::fclose(f);
    if (!f || got > kManifestMost) {
        why = std::string(kManifest) + (f ? " is too large" : " cannot be read");
        return false;
    }
    text.resize(got);
    size_t line = 0;
    // A final newline makes no empty entry. For "a\nb\n", the loop reads "a", then "b", then stops
    // at the end of the text.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(at, end - at);
        ++line;
        if (!safeEntry(entry)) {
            why = std::string(kManifest) + " line " + std::to_string(line) + " names no file of the folder";
            return false;
        }
        // Duplicates are dropped, including markers already put in the list by checkData.
        if (!isPlainFile(data / entry) && std::find(missing.begin(), missing.end(), entry) == missing.end())
            missing.push_back(entry);
        at = end + 1;
    }
    return true;
}

std::string namesOf(const std::vector<std::string>& missing)
{
    std::string names;
    for (size_t i = 0; i < missing.size() && i < kMissingNamed; ++i)
        names += (i ? ", " : "") + missing[i];
    if (missing.size() > kMissingNamed)
        names = base::tr("{1} and {2} more", {names, std::to_string(missing.size() - kMissingNamed)});
    return names;
}

}  // namespace

// For example, "/usr/bin/quendrax" gives "/usr/share/quendrax/app/native/data/". An empty path
// gives an empty string, which checkData treats as no second place.
std::string dataBesideProgram(const std::string& exe)
{
    if (exe.empty())
        return "";
    return (fs::path(exe).parent_path().parent_path() / "share/quendrax/app/native/data/").lexically_normal().string();
}

DataCheck checkData(const std::string& data, bool named, const std::string& beside, bool builderBeside)
{
    DataCheck c;
    // The hint is chosen in order. With the builder beside the program, it says to make data. With
    // --data given, it explains the option. Otherwise it names the package. `again` follows the
    // same order.
    const std::string howTo = line(base::tr(builderBeside ? kHowTo : named ? kNameData : kInstall));
    const std::string again = line(base::tr(builderBeside ? kMakeAgain : named ? kNameData : kReinstall));
    if (!isFolder(data)) {
        if (named)
            c.lines = {line(base::tr("no folder {1}", {data})), howTo};
        else if (beside.empty() || beside == data)
            c.lines = {line(base::tr("no game data in {1}", {data})), howTo};
        else
            c.lines = {line(base::tr("no game data in {1} nor {2}", {data, beside})), howTo};
        return c;
    }
    std::vector<std::string> missing;
    for (const char* marker : kMarkers)
        if (!isPlainFile(fs::path(data) / marker))
            missing.push_back(marker);
    // With every marker absent, the folder is not game data at all. The builder hint is then "make
    // data", since there is nothing to make again. Markers that are only partly absent stay in
    // `missing` and are reported together with the manifest's entries.
    if (missing.size() == std::size(kMarkers)) {
        c.lines = {line(base::tr("{1} is not game data (no {2})", {data, kMarkers[0]})),
                   builderBeside ? line(base::tr(kHowTo)) : again};
        return c;
    }
    std::string why;
    if (!listMissing(data, missing, why)) {
        c.lines = {line(base::tr("the game data in {1} is damaged: {2}", {data, platform::printablePath(why, 200)})),
                   again};
        return c;
    }
    // Each file named by the manifest or the markers that is not a regular file lands here,
    // including symlinks to nothing.
    if (!missing.empty()) {
        c.lines = {line(base::tr("the game data in {1} is damaged: {2} missing",
                                 {data, platform::printablePath(namesOf(missing), 300)})),
                   again};
        return c;
    }
    c.ok = true;
    return c;
}

// The builder must be a regular file that this user may execute.
bool builderBesideProgram(const std::string& exe)
{
    if (exe.empty())
        return false;
    std::error_code ec;
    const fs::path builder = fs::path(exe).parent_path() / "quendrax-data";
    return fs::is_regular_file(builder, ec) && access(builder.c_str(), X_OK) == 0;
}
