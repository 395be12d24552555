#pragma once
// The translators' PO files of the po folder, built into the data builder: file name and text.

#include <cstddef>

namespace qdata {

struct PoFile {
    const char* name;
    const char* text;
};

extern const PoFile kPoFiles[];
extern const size_t kPoFileCount;

}  // namespace qdata
