/*
 * Finds players' level sets in folders, orders and compiles their levels, and keeps players' best
 * scores. Folders() gives the folders to search, and List turns each folder into sets through
 * ReadSet. ReadSet reads set.txt with ParseSetFile and compiles each level through Compile, which
 * uses leveltext's Parse and CheckPlayable. Every file is read through readSmall with a size cap,
 * and every player's text goes through Displayable before it is shown. Scores live in one
 * scores.txt under PlayerFolder(), keyed by ScoreKey, and each call reads it whole again.
 */
#include "game/level/LevelSets.h"
#include "base/TerminalText.h"
#include "game/level/ReadingOrder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "base/AtomicFile.h"
#include "base/SmallFile.h"
#include "base/Utf8.h"

namespace levelsets {

namespace fs = std::filesystem;

namespace {

// A function-local static, so the list exists on first use. SetFolders replaces it, and Folders()
// fills in the default when it is empty.
std::vector<std::string>& folders()
{
    static std::vector<std::string> list;
    return list;
}

// An empty path stays empty rather than becoming "/". "a" becomes "a/", and "a/" is kept as it is.
std::string slashed(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// At most `most` bytes of a regular file; false when it is none, unreadable or larger. Never
// blocks: a FIFO named like a level is refused, not waited on.
bool readSmall(const std::string& path, std::string& out, size_t most, leveltext::Error& why)
{
    base::ReadFailure failure;
    if (base::readSmallFile(path, most, out, &failure))
        return true;
    // Each failure kind becomes its fault text, and any kind not named here counts as "no file".
    // The size limit is given in whole KB, rounded down.
    why = failure.kind == base::ReadFailure::TooLarge
              ? leveltext::Fault(path, 0, 0, leveltext::kFileTooLarge, {std::to_string(most / 1024)})
          : failure.kind == base::ReadFailure::Unreadable ? leveltext::Fault(path, 0, 0, leveltext::kCannotRead)
          : failure.kind == base::ReadFailure::Missing    ? leveltext::Fault(path, 0, 0, leveltext::kIsMissing)
                                                          : leveltext::Fault(path, 0, 0, leveltext::kNoFile);
    return false;
}

bool isLevelFile(const fs::path& p) { return p.extension() == ".level"; }

std::string scoresPath() { return PlayerFolder() + "scores.txt"; }

// A missing or unreadable file gives no scores rather than a failure. Each line is "SCORE KEY". A
// bad line is skipped and does not end the read.
std::map<std::string, int> readScores()
{
    std::map<std::string, int> scores;
    std::string text;
    leveltext::Error why;
    if (!readSmall(scoresPath(), text, kMaxFileBytes, why))
        return scores;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // "SCORE KEY"
        const size_t space = line.find(' ');
        // A space at column 0, or past 10 characters, cannot follow a valid score, since the
        // largest score accepted has 10 digits.
        if (space == std::string::npos || space == 0 || space > 10)
            continue;
        char* stop = nullptr;
        const long score = std::strtol(line.c_str(), &stop, 10);
        // strtol must stop exactly at the space, so "12x a.level" is skipped. Negative scores are
        // skipped too.
        if (stop != line.c_str() + space || score < 0 || score > 2000000000)
            continue;
        // Keys go through ScoreKey, so "200 /home/p/set/a.level" and "150 set/a.level" share the
        // key "set/a.level", and the larger score, 200, is kept.
        int& best = scores[ScoreKey(line.substr(space + 1))];
        best = std::max(best, int(score));
    }
    return scores;
}

// A byte order mark, as some editors write one, is no part of the text.
std::string_view withoutMark(std::string_view text)
{
    // Only a mark at the very start is removed.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

// The first sentence of a level's purpose line, "" without one.
std::string titleOf(std::string_view whole)
{
    const std::string_view text = withoutMark(whole);
    // The '#' must be the first character. A comment indented with spaces gives no title.
    if (text.substr(0, 1) != "#")
        return {};
    // With no newline, find gives npos, and npos - 1 still takes the rest of the text.
    std::string first(text.substr(1, text.find('\n') - 1));
    first.erase(0, first.find_first_not_of(" \t"));
    // "# Arches: first steps\r" gives "Arches". The text is cut at the first ':', '.' or '\r'.
    first = first.substr(0, first.find_first_of(":.\r"));
    return first.empty() ? first : Displayable(first, 40);
}

}  // namespace

// Empty entries are dropped. If none are left, Folders() falls back to the player's own folder.
void SetFolders(const std::vector<std::string>& list)
{
    folders().clear();
    for (const std::string& f : list)
        if (!f.empty())
            folders().push_back(slashed(f));
}

const std::vector<std::string>& Folders()
{
    // The default is stored in the list, so later calls return the same folder until SetFolders is
    // called again.
    if (folders().empty())
        folders().push_back(PlayerFolder());
    return folders();
}

std::string PlayerFolder()
{
    // Read from the environment on each call. XDG_DATA_HOME counts only when it is an absolute
    // path. With HOME unset or empty, the folder is under /tmp.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return slashed(xdg) + "quendrax/levels/";
    const char* home = std::getenv("HOME");
    return slashed(home && home[0] ? home : "/tmp") + ".local/share/quendrax/levels/";
}

std::string Displayable(std::string_view text, size_t most)
{
    std::string out;
    size_t count = 0;
    // `most` counts characters, not bytes.
    for (size_t i = 0; i < text.size() && count < most;) {
        const base::utf8::Char c = base::utf8::Next(text.substr(i));
        char32_t code = c.code;
        size_t length = c.length;
        // A broken sequence takes its trailing continuation bytes with it and counts as one
        // character. "\xE2\x82" gives one U+FFFD, not two.
        if (length == 0) {  // with the continuation bytes after it: one mark for the broken sequence
            for (length = 1; i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80;)
                ++length;
        }
        // A control is no character of the name: it shows as the replacement mark, as a broken one does.
        const bool control = code < 32 || (code >= 127 && code < 160);
        base::utf8::Append(out, c.length == 0 || control ? U'\uFFFD' : code);
        ++count;
        i += length;
    }
    return out;
}

bool ParseSetFile(std::string_view text, const std::string& file, SetInfo& info, leveltext::Error& error)
{
    // Reset first, but a failure returns with what was parsed up to the bad line still in `info`.
    info = SetInfo{};
    text = withoutMark(text);
    int line = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view l = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        const size_t first = l.find_first_not_of(" \t");
        // Only a line whose first non-blank character is '#' is a comment. "title Rings # hard"
        // keeps "Rings # hard" as the title.
        if (first == std::string_view::npos || l[first] == '#')
            continue;
        // find_first_of gives npos when nothing follows the key, and std::min turns that into the
        // line's end.
        const size_t keyEnd = std::min(l.find_first_of(" \t", first), l.size());
        const std::string key(l.substr(first, keyEnd - first));
        const size_t valueAt = std::min(l.find_first_not_of(" \t", keyEnd), l.size());
        std::string_view value = l.substr(valueAt);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        auto fail = [&](int column, int text, std::vector<std::string> args) {
            error = leveltext::Fault(file, line, column, text, std::move(args));
            return false;
        };
        // Given twice, title or author keeps the last value.
        if (key == "title" || key == "author") {
            if (value.empty())
                return fail(int(keyEnd) + 1, leveltext::kNeedsText, {key});
            (key == "title" ? info.title : info.author) = Displayable(value);
        } else if (key == "order") {
            // Order lines add up across lines, so a name repeated on a later line is still
            // "twice". Columns are 1-based: valueAt + at + 1.
            size_t at = 0;
            while (at < value.size()) {
                const size_t wordEnd = std::min(value.find_first_of(" \t", at), value.size());
                const std::string name(value.substr(at, wordEnd - at));
                const int column = int(valueAt + at) + 1;
                if (name.find('/') != std::string::npos || name == "." || name == "..")
                    return fail(column, leveltext::kOrderNotInFolder, {Displayable(name)});
                if (std::find(info.order.begin(), info.order.end(), name) != info.order.end())
                    return fail(column, leveltext::kOrderTwice, {Displayable(name)});
                if (int(info.order.size()) >= kMaxLevels)
                    return fail(column, leveltext::kOrderTooLong, {std::to_string(kMaxLevels)});
                info.order.push_back(name);
                at = std::min(value.find_first_not_of(" \t", wordEnd), value.size());
            }
        } else {
            // Only the first 20 characters of an unknown key are shown.
            return fail(int(first) + 1, leveltext::kUnknownSetLine, {Displayable(key, 20)});
        }
    }
    return true;
}

bool ReadLevelText(const std::string& path, std::string& text, leveltext::Error& error)
{
    return readSmall(path, text, kMaxFileBytes, error);
}

// A fault whose text is not in the table, such as a directory error kept with the system's
// message, is returned as stored. A known one has its message made again from the string table's
// text for that id, with the same args.
std::string TerminalLine(const leveltext::Error& fault)
{
    const auto& texts = leveltext::FaultTexts();
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.id == fault.text; });
    if (it == texts.end())
        return fault.Text();
    leveltext::Error said = fault;
    said.message = leveltext::Fill(base::gameText(it->id, it->english), fault.args);
    return said.Text();
}

// `bytes` and `doc` are only written when the read and both checks succeed.
bool LoadLevel(const std::string& path, std::vector<uint8_t>& bytes, leveltext::Error& error, leveltext::Document* doc)
{
    std::string text;
    if (!ReadLevelText(path, text, error))
        return false;
    leveltext::Document read;
    if (!leveltext::Parse(text, path, read, error) || !leveltext::CheckPlayable(read, path, error))
        return false;
    bytes = leveltext::Build(read);
    if (doc)
        *doc = std::move(read);
    return true;
}

size_t Compile(Level& level)
{
    // Set before reading, so a level whose file cannot be read still counts as checked, with ok
    // false.
    level.checked = true;
    std::string text;
    if (!readSmall(level.path, text, kMaxFileBytes, level.fault)) {
        level.ok = false;
        level.error = Displayable(level.fault.Text(), 400);
        return 0;
    }
    leveltext::Document read;
    leveltext::Error e;
    // Parse must succeed before CheckPlayable runs, and both write their fault into `e`.
    level.ok = leveltext::Parse(text, level.path, read, e) && leveltext::CheckPlayable(read, level.path, e);
    level.fault = level.ok ? leveltext::Error{} : e;
    level.error = level.ok ? std::string() : Displayable(e.Text(), 400);
    // The title changes only when the text has a purpose line. Otherwise the file-name title given
    // by ReadSet stays.
    if (const std::string title = titleOf(text); !title.empty())
        level.title = title;
    // The bytes read are returned even when compiling failed. It is 0 only when the read failed.
    return text.size();
}

std::string Title(const std::string& path)
{
    std::string text, title;
    leveltext::Error why;
    if (readSmall(path, text, kMaxFileBytes, why))
        title = titleOf(text);
    if (title.empty()) {
        std::string name = fs::path(path).filename().string();
        // "/x/ring.level" gives "ring". A name no longer than 6 characters keeps any ".level" it
        // has.
        if (name.size() > 6 && name.compare(name.size() - 6, 6, ".level") == 0)
            name.resize(name.size() - 6);
        title = Displayable(name, 40);
    }
    return title;
}

Set ReadSet(const std::string& folder, bool compile)
{
    Set set;
    set.path = slashed(folder);
    const fs::path dir(set.path);
    // For "a/b/", parent_path is "a/b", so the set's name is "b".
    set.name = dir.parent_path().filename().string();
    set.title = Displayable(set.name);
    std::vector<std::string> files;
    std::error_code ec;
    int looked = 0;
    // The scan stops at the first error or after kMaxNames entries, so a huge folder cannot stall
    // the listing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end && looked < kMaxNames; it.increment(ec), ++looked) {
        std::error_code kind;
        // Each entry gets its own error code, so one unreadable entry does not stop the scan.
        if (isLevelFile(it->path()) && !it->is_directory(kind))
            files.push_back(it->path().filename().string());
    }
    auto refuse = [&set](leveltext::Error fault) {
        set.error = fault.Text();
        set.fault = std::move(fault);
    };
    if (ec)
        refuse({set.path, 0, 0, Displayable(ec.message()), 0, {}});
    // Sorted, because binary_search and set_difference below both need a sorted range.
    std::sort(files.begin(), files.end());
    SetInfo info;
    std::string text;
    if (fs::exists(dir / "set.txt", ec)) {
        leveltext::Error e;
        if (!readSmall(set.path + "set.txt", text, kMaxFileBytes, e) ||
            !ParseSetFile(text, set.path + "set.txt", info, e))
            refuse(e);
    }
    if (!info.title.empty())
        set.title = info.title;
    set.author = info.author;
    std::vector<std::string> ordered;
    for (const std::string& f : info.order) {
        if (std::binary_search(files.begin(), files.end(), f))
            ordered.push_back(f);
        else if (set.error.empty())
            refuse(leveltext::Fault(set.path + "set.txt", 0, 0, leveltext::kOrderMissing, {Displayable(f)}));
    }
    // The set.txt order is saved, because the copy is sorted only so that set_difference can find
    // the files it does not name.
    const std::vector<std::string> named = ordered;
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> rest;
    std::set_difference(files.begin(), files.end(), ordered.begin(), ordered.end(), std::back_inserter(rest));
    reading_order::Sort(rest);
    ordered = named;
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    // Past the limit the set's first levels in its own order are kept, and the count of the rest.
    set.found = int(ordered.size());
    if (ordered.size() > size_t(kMaxLevels))
        ordered.resize(size_t(kMaxLevels));
    for (const std::string& f : ordered) {
        Level level;
        level.file = f;
        level.path = set.path + f;
        // Every file passed isLevelFile, so dropping 6 characters removes ".level".
        level.title = Displayable(f.substr(0, f.size() - 6));
        if (compile)
            Compile(level);
        set.levels.push_back(std::move(level));
    }
    return set;
}

std::vector<Set> List(bool compile, std::string* fault, size_t* found)
{
    std::vector<Set> sets;
    if (found)
        *found = 0;
    for (const std::string& folder : Folders()) {
        std::error_code ec;
        std::vector<std::string> dirs;
        bool holdsLevels = false;
        int looked = 0;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end && looked < kMaxNames;
             it.increment(ec), ++looked) {
            std::error_code kind;
            if (it->is_directory(kind))
                dirs.push_back(it->path().filename().string());
            else if (isLevelFile(it->path()))
                holdsLevels = true;
        }
        // A missing folder is no fault: the player has made no set yet.
        if (ec && ec != std::errc::no_such_file_or_directory && fault && fault->empty())
            *fault = folder + ": " + Displayable(ec.message());
        reading_order::Sort(dirs);
        if (found)
            *found += dirs.size() + (holdsLevels ? 1 : 0);
        if (dirs.size() > size_t(kMaxSets))
            dirs.resize(size_t(kMaxSets));
        // The folder's own set comes before its subfolders.
        if (holdsLevels)
            sets.push_back(ReadSet(folder, compile));
        for (const std::string& d : dirs)
            sets.push_back(ReadSet(folder + d + "/", compile));
    }
    return sets;
}

std::string ScoreKey(const std::string& path)
{
    // Keeps the last two path components. "/home/p/levels/set/a.level" gives "set/a.level", and
    // "/a.level" gives "a.level".
    const size_t file = path.find_last_of('/');
    if (file == std::string::npos || file == 0)
        return path.substr(file == std::string::npos ? 0 : 1);
    // For "set/a.level", no '/' lies before the file's, so the whole path is the key.
    const size_t set = path.find_last_of('/', file - 1);
    return path.substr(set == std::string::npos ? 0 : set + 1);
}

std::map<std::string, int> ReadScores() { return readScores(); }

int BestScore(const std::string& path)
{
    // The file is read again on every call, so a score just recorded shows at once.
    const std::map<std::string, int> scores = readScores();
    const auto it = scores.find(ScoreKey(path));
    return it == scores.end() ? 0 : it->second;
}

bool RecordScore(const std::string& path, int score)
{
    // A newline in the path would break scores.txt's one-line-per-score format when the file is
    // written again. A score of 0 or less is never a best.
    if (score <= 0 || path.find('\n') != std::string::npos)
        return false;
    std::map<std::string, int> scores = readScores();
    int& best = scores[ScoreKey(path)];
    // A score that does not beat the best writes nothing.
    if (score <= best)
        return false;
    best = score;
    std::error_code ec;
    // The folder may not exist yet. An error here is left for the write below to report.
    fs::create_directories(PlayerFolder(), ec);
    std::string text;
    // The whole file is written again, one line per key, in key order.
    for (const auto& [p, s] : scores)
        text += std::to_string(s) + ' ' + p + '\n';
    base::WriteFailure failure;
    if (base::writeFileAtomically(scoresPath(), text, &failure))
        return true;
    // On a failed write, the message on stderr says the best scores stay as they were.
    std::fprintf(stderr, "quendrax: scores: %s\n",
                 base::tr("{1}; the best scores stay as they were", {failure.line}).c_str());
    return false;
}

}  // namespace levelsets
