// An OS operator whose clipboard is a string in memory, for tools and tests that edit text
// without a desktop. The platform's own operator keeps no clipboard.
#pragma once

#include "engine/COSOperator.h"

namespace pravik {

class CMemoryOSOperator : public COSOperator {
public:
    explicit CMemoryOSOperator(const char* version = "") : COSOperator(version) {}

    void copyToClipboard(const char* text) const override { m_clipboard = text ? text : ""; }
    const char* getTextFromClipboard() const override { return m_clipboard.c_str(); }

private:
    mutable core::stringc m_clipboard;
};

}  // namespace pravik
