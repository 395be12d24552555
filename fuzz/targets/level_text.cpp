// A player's level file and a set's set.txt, as the game reads them at run time: the first byte
// chooses which. A level is parsed, checked as a level to play, built, read back and written in
// the named form, which must compile to the same bytes; every refusal names a line (or the
// whole file) and says why, as a text of the string table. A set file's fields come out displayable. Every byte of the compiled
// item and of what was read is used. The seeds are fuzz/seeds/level_text/ (a shipped level, the
// example set's level and set.txt, a damaged level) and three made here.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzReaders.h"

#include "game/level/LevelSets.h"
#include "game/level/LevelText.h"

#include <cstdlib>
#include <utility>

namespace {

const fuzz::LongestInput longest(16384);

// A refusal is a text of the game's string table: its English, filled with its arguments, is the message.
bool said(const leveltext::Error& e) {
    for (const leveltext::FaultText& f : leveltext::FaultTexts())
        if (f.id == e.text) return !e.message.empty() && leveltext::Fill(f.english, e.args) == e.message;
    return false;
}

void level(std::string_view text) {
    leveltext::Document doc;
    leveltext::Error error;
    if (!leveltext::Parse(text, "f.level", doc, error)) {
        if (!said(error) || error.file != "f.level") std::abort();
        return;
    }
    if (!leveltext::CheckPlayable(doc, "f.level", error) && !said(error)) std::abort();
    const std::vector<uint8_t> bytes = leveltext::Build(doc);
    fuzz::sum(bytes.data(), bytes.size());
    leveltext::Document read;
    if (!leveltext::Read(bytes.data(), bytes.size(), read)) std::abort();
    read.header = doc.header;
    read.location = doc.location, read.clock = doc.clock, read.music = doc.music;
    const std::string written = leveltext::Write(read);
    leveltext::Document again;
    if (!leveltext::Parse(written, "w.level", again, error)) std::abort();
    if (leveltext::Build(again) != bytes) std::abort();
    fuzz::sum(written.data(), written.size());
}

void setFile(std::string_view text) {
    levelsets::SetInfo info;
    leveltext::Error error;
    if (!levelsets::ParseSetFile(text, "set.txt", info, error)) {
        if (error.line < 1 || error.message.empty()) std::abort();
        return;
    }
    for (const std::string* s : {&info.title, &info.author}) {
        for (unsigned char c : *s)
            if (c < 32 || c == 127 || (c >= 128 && c < 160)) std::abort();
        fuzz::sum(s->data(), s->size());
    }
    for (const std::string& name : info.order) {
        if (name.empty() || name.find('/') != std::string::npos) std::abort();
        fuzz::sum(name.data(), name.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text = fuzz::bytes(data + 1, size - 1);
    if (data[0] & 1) setFile(text);
    else level(text);
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> all;
    for (const auto& [name, text] : fuzz::seedFolder("level_text"))
        all.push_back((name == "set.txt" ? "S" : "L") + text);
    for (std::string seed :
         {std::string("L") +
              "# Kite\nlocation 0\nclock 120\nmusic 3\nsize 5 3\nlegend A plain-sky\nlegend B strong-red\n"
              "legend C metal\nmap\n.A.A.\nABCBA\n..C..\n"
              "single-racket id=1 x=60 y=70 range=100 start=1 protagonist=1 enabled=1\n"
              "item x=30 y=30 item=multi-ball direction=1\nevent id=1 p=\ndo-trigger p=1,-1\n"
              "win-zone id=1 width=120 height=72\nbackground-element set=2\n",
          std::string("N") + "size 3 2\ncells 2\nlegend AB 13\nlegend CD 300\nmap\nAB..CD\n......\n"
                             "rec 35 id=1 x=60 y=65535 f11=1 f17=1 f19=1\nrec 48 f9=3 f21=40\nrec 1 v=7\n"
                             "layer 2 1\n0a ff\n",
          std::string("S") + "# my set\ntitle Arches and rings\nauthor Ann\norder b.level a.level\norder c.level\n"})
        all.push_back(std::move(seed));
    return all;
}
