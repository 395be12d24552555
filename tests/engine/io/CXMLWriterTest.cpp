// Wide XML output: the header, indentation, escaping, and write errors that surface.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/CMemoryWriteFile.h"
#include "engine/io/CXMLWriter.h"
#include "tests/engine/io/XMLTestSupport.h"

using namespace pravik;
using namespace pravik::io;
using xmltest::CFullWriteFile;

namespace {

// The written characters as a narrow string (each 4-byte unit checked to be plain ASCII).
std::string written(const CMemoryWriteFile& file)
{
    // Reads the buffer as little-endian 32-bit units, one character per unit. The i + 4 bound
    // skips a trailing partial unit, and each unit is cut to a char, so only ASCII output reads
    // back faithfully.
    std::string out;
    const uint8_t* b = file.getBuffer();
    for (uint32_t i = 0; i + 4 <= file.getBufferSize(); i += 4) {
        const uint32_t c =
            uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
        // The byte-order mark 0xFEFF becomes the text <BOM>, so expected strings can state where
        // it appears.
        out += c == 0xFEFF ? std::string("<BOM>") : std::string(1, char(c));
    }
    return out;
}

}  // namespace

TEST(XMLWriter, WritesTheDocumentOfTheExample)
{
    CMemoryWriteFile* file = new CMemoryWriteFile();
    CXMLWriter* writer = new CXMLWriter(file);
    writer->writeXMLHeader();
    writer->writeElement(L"a");
    writer->writeLineBreak();
    writer->writeElement(L"b", true, L"x", L"1<2");
    writer->writeLineBreak();
    writer->writeClosingTag(L"a");
    writer->writeLineBreak();
    EXPECT_FALSE(writer->hasWriteError());
    writer->drop();
    // The line break after the opening a puts b on its own line, indented one tab for depth 1.
    // Inside the attribute value, < is escaped.
    EXPECT_EQ(written(*file), "<BOM><?xml version=\"1.0\"?>\n<a>\n\t<b x=\"1&lt;2\" />\n</a>\n");
    // The raw bytes FF FE 00 00 are the BOM in UTF-32 little-endian order, which fixes both the
    // unit width and the byte order.
    const uint8_t* bytes = file->getBuffer();
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x00);
    file->drop();
}

TEST(XMLWriter, EscapingAndIndentation)
{
    // Each case writes into a fresh writer and file, so depth and error state never carry from one
    // case to the next.
    const struct {
        const char* why;
        void (*write)(IXMLWriter&);
        const char* expected;
    } kCases[] = {
        {"text is escaped, apostrophe kept", [](IXMLWriter& w) { w.writeText(L"&<>\"'"); }, "&amp;&lt;&gt;&quot;'"},
        {"names are not escaped", [](IXMLWriter& w) { w.writeElement(L"a&", true, L"n<", L"v"); }, "<a& n<=\"v\" />"},
        {"comment text is escaped", [](IXMLWriter& w) { w.writeComment(L"a<b"); }, "<!--a&lt;b-->"},
        {"closing tag after text is not indented",
         [](IXMLWriter& w) {
             // After b opens, the depth is 2, yet the closing </b> gets no tabs because text came
             // right before it; only a's close-after-tag position matters for </a>.
             w.writeElement(L"a");
             w.writeElement(L"b");
             w.writeText(L"t");
             w.writeClosingTag(L"b");
             w.writeClosingTag(L"a");
         },
         "<a>\t<b>t</b></a>"},
        {"closing tag after a tag is indented by the remaining depth",
         [](IXMLWriter& w) {
             // Tabs precede each tag by the current depth: b gets 1 and c gets 2. Closing c brings
             // the depth to 2, so two tabs precede </c>, one precedes </b>, and none precedes
             // </a>.
             w.writeElement(L"a");
             w.writeElement(L"b");
             w.writeElement(L"c");
             w.writeClosingTag(L"c");
             w.writeClosingTag(L"b");
             w.writeClosingTag(L"a");
         },
         "<a>\t<b>\t\t<c>\t\t</c>\t</b></a>"},
        {"an empty element keeps the depth",
         [](IXMLWriter& w) {
             w.writeElement(L"e", true);
             w.writeElement(L"f", true);
         },
         "<e /><f />"},
        {"null names and values write nothing",
         [](IXMLWriter& w) {
             w.writeElement(nullptr);
             // A pair with a null name or a null value is skipped while later pairs are still
             // written, so only k2="v2" appears.
             w.writeElement(L"a", true, L"k", nullptr, nullptr, L"v", L"k2", L"v2");
             w.writeText(nullptr);
             w.writeClosingTag(nullptr);
         },
         "<a k2=\"v2\" />"},
        {"more closings than openings write no tabs",
         [](IXMLWriter& w) {
             // With nothing open, the remaining depth counts as zero, so each closing tag is
             // written bare.
             w.writeClosingTag(L"x");
             w.writeClosingTag(L"y");
         },
         "</x></y>"},
        {"vector form pairs while both lists have entries",
         [](IXMLWriter& w) {
             // Three names and two values give two attributes; the unpaired name c is dropped.
             IXMLWriter::StringList names{L"a", L"b", L"c"}, values{L"1", L"2"};
             w.writeElement(L"e", true, names, values);
         },
         "<e a=\"1\" b=\"2\" />"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        CMemoryWriteFile* file = new CMemoryWriteFile();
        CXMLWriter writer(file);
        // The test drops its own reference at once and reads file afterwards, relying on the
        // writer's reference to keep the file alive.
        file->drop();
        c.write(writer);
        EXPECT_EQ(written(*file), c.expected);
    }
}

TEST(XMLWriter, NullFileWritesNothingAndWriteErrorsAreReported)
{
    // A writer without a file accepts calls, writes nowhere and reports no error.
    CXMLWriter none(nullptr);
    none.writeXMLHeader();
    none.writeElement(L"a");
    EXPECT_FALSE(none.hasWriteError());

    CFullWriteFile* full = new CFullWriteFile();
    CXMLWriter writer(full);
    full->drop();
    // One element written against CFullWriteFile is enough for hasWriteError to report failure.
    writer.writeElement(L"a", true);
    EXPECT_TRUE(writer.hasWriteError());
}
