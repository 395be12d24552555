#include "tools/formats/LevelText.h"

#include "game/level/LevelRecords.h"
#include "platform/Notices.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

namespace formats::level {

namespace {

void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

bool parseInt(const std::string& s, long& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
}

bool parse16(const std::string& s, int& v)
{
    long l = 0;
    if (!parseInt(s, l) || l < -32768 || l > 65535)
        return false;
    v = int(l);
    return true;
}

// "1 line", "2 lines": a count with its noun.
std::string counted(long n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// A word of the file as a message shows it: printable, cut to fit a line.
std::string shown(const std::string& word) { return platform::printablePath(word, 40); }

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

struct Compiler {
    std::vector<uint8_t> head, map, layers, records;
    int width = -1, height = -1, layerCount = 0;
    bool noLayers = false;  // "layers 0": the item holds no tile layer
    int cell = 1;           // characters a map cell takes
    bool mapRead = false;
    std::map<std::string, int> legend{{".", -1}};
    std::string error;

    bool fail(int line, const std::string& why)
    {
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    }

    bool record(int n, const std::vector<std::string>& w)
    {
        long codeValue = 0;
        if (w.size() < 2 || !parseInt(w[1], codeValue) || codeValue < 0 || codeValue > 255)
            return fail(n, "rec needs a code 0-255");
        const int code = int(codeValue);
        const SLevelRecordKind* kind = FindLevelRecordKind(code);
        const bool script = IsLevelScriptCode(code);
        if (!kind && !script)
            return fail(n, "code " + std::to_string(code) + " has no size");
        std::vector<uint8_t> r(kind ? size_t(kind->size) : 7, 0);
        r[0] = uint8_t(code);
        std::vector<int> values;
        for (size_t i = 2; i < w.size(); ++i) {
            const size_t eq = w[i].find('=');
            if (eq == std::string::npos)
                return fail(n, "expected NAME=VALUE, got " + shown(w[i]));
            const std::string name = w[i].substr(0, eq), value = w[i].substr(eq + 1);
            if (script && name == "p") {
                std::istringstream list(value);
                for (std::string item; std::getline(list, item, ',');) {
                    int v = 0;
                    if (!parse16(item, v))
                        return fail(n, "bad script value " + shown(item));
                    values.push_back(v);
                }
                continue;
            }
            int v = 0;
            if (!parse16(value, v))
                return fail(n, "bad value " + shown(w[i]));
            int at = -1, bytes = 2;
            if (code == 1 && name == "v")
                at = 1;
            else if (code != 1 && name == "id")
                at = 1, bytes = 1;
            else if (code != 1 && name == "x")
                at = 2;
            else if (code != 1 && name == "y")
                at = 4;
            else if (code != 1 && name == "b6" && !script)
                at = 6, bytes = 1;
            else if (!script && name.size() > 1 && name[0] == 'f') {
                long off = 0;
                if (parseInt(name.substr(1), off) && off >= 7 && off % 2 == 1 && off + 2 <= long(r.size()))
                    at = int(off);
            }
            if (at < 0)
                return fail(n, "record " + std::to_string(code) + " has no field " + shown(name));
            if (bytes == 1 && (v < 0 || v > 255))
                return fail(n, name + " is a byte");
            r[size_t(at)] = uint8_t(v & 0xFF);
            if (bytes == 2)
                r[size_t(at) + 1] = uint8_t((v >> 8) & 0xFF);
        }
        if (script) {
            if (values.size() > 255)
                return fail(n, "a script record holds at most 255 values");
            r[6] = uint8_t(values.size());
            for (int v : values)
                put16(r, v);
        }
        records.insert(records.end(), r.begin(), r.end());
        return true;
    }
};

}  // namespace

std::vector<uint8_t> Compile(const std::string& text, std::string* error)
{
    Compiler c;
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    auto failed = [&]() {
        if (error)
            *error = c.error;
        return std::vector<uint8_t>{};
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = int(i) + 1;
        const std::string line = lines[i].substr(0, lines[i].find('#'));
        const std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        long a = 0, b = 0;
        if (w[0] == "size") {
            if (w.size() != 3 || !parseInt(w[1], a) || !parseInt(w[2], b) || a < 0 || a > 255 || b < 0 || b > 255)
                return c.fail(n, "size W H, each 0-255"), failed();
            if (c.width >= 0)
                return c.fail(n, "a second size"), failed();
            c.width = int(a), c.height = int(b);
            c.map.assign(size_t(2 * a * b), 0xFF);
        } else if (w[0] == "cells") {
            if (w.size() != 2 || !parseInt(w[1], a) || a < 1 || a > 3)
                return c.fail(n, "cells N, 1-3 characters a map cell"), failed();
            if (c.legend.size() > 1 || c.mapRead)
                return c.fail(n, "cells before the legend and the map"), failed();
            c.cell = int(a);
            c.legend = {{std::string(size_t(a), '.'), -1}};
        } else if (w[0] == "legend") {
            int v = 0;
            const std::string empty(size_t(c.cell), '.');
            long tile = 0;
            if (w.size() == 3 && int(w[1].size()) == c.cell && w[1] != empty && parseInt(w[2], tile) &&
                (tile < -32768 || tile > 32767))
                return c.fail(n, "legend tile " + shown(w[2]) + " out of range, -32768 to 32767"), failed();
            if (w.size() != 3 || int(w[1].size()) != c.cell || w[1] == empty || !parse16(w[2], v) || v > 32767)
                return c.fail(n, "legend C TILE, C " + std::to_string(c.cell) + " character(s), not '" + empty + "'"),
                       failed();
            c.legend[w[1]] = v;
        } else if (w[0] == "map") {
            if (c.width < 0)
                return c.fail(n, "map before size"), failed();
            c.mapRead = true;
            for (int y = 0; y < c.height; ++y) {
                if (++i >= lines.size())
                    return c.fail(n, "the map needs " + counted(c.height, "line")), failed();
                const std::string& row = lines[i];
                if (int(row.size()) < c.width * c.cell)
                    return c.fail(int(i) + 1, "a map line needs " + counted(c.width * c.cell, "character")), failed();
                for (int x = 0; x < c.width; ++x) {
                    const std::string key = row.substr(size_t(x * c.cell), size_t(c.cell));
                    const auto it = c.legend.find(key);
                    if (it == c.legend.end())
                        return c.fail(int(i) + 1, "no legend for '" + shown(key) + "'"), failed();
                    c.map[size_t(2 * (y * c.width + x))] = uint8_t(it->second & 0xFF);
                    c.map[size_t(2 * (y * c.width + x)) + 1] = uint8_t((it->second >> 8) & 0xFF);
                }
            }
        } else if (w[0] == "layer") {
            if (w.size() != 3 || !parseInt(w[1], a) || !parseInt(w[2], b) || a < 0 || a > 255 || b < 0 || b > 255)
                return c.fail(n, "layer w h, each 0-255"), failed();
            if (++c.layerCount > 255)
                return c.fail(n, "at most 255 layers"), failed();
            c.layers.push_back(uint8_t(a));
            c.layers.push_back(uint8_t(b));
            for (long y = 0; y < b; ++y) {
                if (++i >= lines.size())
                    return c.fail(n, "the layer needs " + counted(b, "line")), failed();
                std::string hex;
                for (char ch : lines[i])
                    if (!std::isspace(static_cast<unsigned char>(ch)))
                        hex.push_back(ch);
                if (long(hex.size()) != 2 * a || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return c.fail(int(i) + 1, "a layer line holds " + counted(a, "hex byte")), failed();
                for (long x = 0; x < a; ++x)
                    c.layers.push_back(uint8_t(std::stoi(hex.substr(size_t(2 * x), 2), nullptr, 16)));
            }
        } else if (w[0] == "layers") {
            if (w.size() != 2 || w[1] != "0")
                return c.fail(n, "layers 0 is the only count a line gives"), failed();
            c.noLayers = true;
        } else if (w[0] == "rec") {
            if (!c.record(n, w))
                return failed();
        } else {
            return c.fail(n, "unknown line '" + shown(w[0]) + "'"), failed();
        }
    }
    if (c.width < 0)
        return c.fail(int(lines.size()), "no size line"), failed();
    // Static bricks are drawn on the top tile layer: a level without one gets one of its size,
    // every cell empty.
    if (c.layerCount == 0 && !c.noLayers && c.width > 0 && c.height > 0) {
        c.layerCount = 1;
        c.layers = {uint8_t(c.width), uint8_t(c.height)};
        c.layers.resize(2 + size_t(c.width) * size_t(c.height), 0xFF);
    }
    std::vector<uint8_t> out{uint8_t(c.width), uint8_t(c.height), 0, 0, uint8_t(c.layerCount)};
    out.insert(out.end(), c.map.begin(), c.map.end());
    out.insert(out.end(), c.layers.begin(), c.layers.end());
    out.insert(out.end(), c.records.begin(), c.records.end());
    return out;
}

bool Print(const uint8_t* b, size_t size, std::string& out, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (size < 5)
        return fail("a level item has at least 5 bytes, this one " + std::to_string(size));
    const int w = b[0], h = b[1];
    int layers = b[4];
    const size_t mapEnd = 5 + size_t(2 * w * h);
    if (mapEnd > size)
        return fail("the " + std::to_string(w) + " x " + std::to_string(h) + " map runs past the item's " +
                    counted(long(size), "byte"));
    std::ostringstream o;
    o << "size " << w << " " << h << "\n";
    if (b[2] || b[3])
        o << "# bytes 2 and 3 are not read: " << int(b[2]) << " " << int(b[3]) << "\n";
    // Names for the tiles in order of first appearance: a character each while they last, and
    // only a map of more different tiles takes two or three characters a cell ("cells N").
    static const char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&*+-/:;<=>?@^_~|()[]{}";
    constexpr int kNames = int(sizeof kChars) - 1;
    std::map<int, int> order;  // tile -> its rank of appearance
    for (int i = 0; i < w * h; ++i)
        if (const int v = LevelS16(b, 5 + 2 * i); v != -1)
            order.emplace(v, int(order.size()));
    const int cell = int(order.size()) <= kNames ? 1 : int(order.size()) <= kNames * kNames ? 2 : 3;
    auto name = [&](int rank) {
        std::string s;
        for (int k = 0; k < cell; ++k, rank /= kNames)
            s.push_back(kChars[rank % kNames]);
        return s;
    };
    if (cell > 1)
        o << "cells " << cell << "\n";
    std::vector<int> byRank(order.size());
    for (const auto& [v, rank] : order)
        byRank[size_t(rank)] = v;
    for (size_t rank = 0; rank < byRank.size(); ++rank)
        o << "legend " << name(int(rank)) << " " << byRank[rank] << "\n";
    o << "map\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = LevelS16(b, int(5 + 2 * (y * w + x)));
            o << (v == -1 ? std::string(size_t(cell), '.') : name(order[v]));
        }
        o << "\n";
    }
    size_t pos = mapEnd;
    if (layers == 0 && w > 0 && h > 0)
        o << "layers 0\n";
    // The one empty layer of the map's size is what a text without a layer line compiles to.
    bool implied =
        layers == 1 && w > 0 && h > 0 && pos + 2 + size_t(w) * size_t(h) <= size && b[pos] == w && b[pos + 1] == h;
    for (size_t i = 0; implied && i < size_t(w) * size_t(h); ++i)
        implied = b[pos + 2 + i] == 0xFF;
    if (implied) {
        pos += 2 + size_t(w) * size_t(h);
        layers = 0;
    }
    for (int l = 0; l < layers; ++l) {
        if (pos + 2 > size || pos + 2 + size_t(b[pos]) * b[pos + 1] > size)
            return fail("tile layer " + std::to_string(l) + " runs past the item's end");
        const int lw = b[pos], lh = b[pos + 1];
        o << "layer " << lw << " " << lh << "\n";
        pos += 2;
        char hex[4];
        for (int y = 0; y < lh; ++y) {
            for (int x = 0; x < lw; ++x) {
                std::snprintf(hex, sizeof hex, x ? " %02x" : "%02x", b[pos++]);
                o << hex;
            }
            o << "\n";
        }
    }
    const int end = int(size);
    while (int(pos) < end) {
        const int at = int(pos);
        const int length = LevelRecordSize(b, at, end);
        const int code = b[at];
        if (length == 0) {
            o << "# " << (end - at) << " bytes not read from here: code " << code
              << (FindLevelRecordKind(code) || IsLevelScriptCode(code) ? " cut by the item's end" : " has no size")
              << "\n";
            break;
        }
        o << "rec " << code;
        if (code == 1) {
            o << " v=" << LevelU16(b, at + 1);
        } else {
            o << " id=" << int(b[at + 1]) << " x=" << LevelU16(b, at + 2) << " y=" << LevelU16(b, at + 4);
            if (IsLevelScriptCode(code)) {
                o << " p=";
                for (int i = 0; i < b[at + 6]; ++i)
                    o << (i ? "," : "") << LevelU16(b, at + 7 + 2 * i);
            } else {
                if (b[at + 6])
                    o << " b6=" << int(b[at + 6]);
                for (int f = 7; f + 2 <= length; f += 2)
                    o << " f" << f << "=" << LevelU16(b, at + f);
            }
        }
        const SLevelRecordKind* kind = FindLevelRecordKind(code);
        o << "  # " << (kind ? kind->name : code == 100 ? "script event" : "script action") << "\n";
        pos += size_t(length);
    }
    out = o.str();
    return true;
}

}  // namespace formats::level
