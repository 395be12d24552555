// Attribute stores carried through wide XML blocks: layout, round trips of every kind, and
// blocks that are cut short or hostile.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/io/CAttributes.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/io/CMemoryWriteFile.h"
#include "engine/io/CXMLAttributesReader.h"
#include "engine/io/CXMLAttributesWriter.h"
#include "engine/io/CXMLWriter.h"
#include "tests/engine/io/XMLTestSupport.h"

using namespace pravik;
using namespace pravik::io;

namespace {

// Writes the store through CXMLAttributesWriter into a memory file and returns the raw bytes. The
// attributes writer lives in its own block, so it is gone before the XML writer it was given is
// dropped. Without header, the output starts directly at the attributes element.
std::string writeStore(IAttributes& store, bool header = true)
{
    CMemoryWriteFile* file = new CMemoryWriteFile();
    CXMLWriter* writer = new CXMLWriter(file);
    {
        CXMLAttributesWriter attributesWriter(writer, header, nullptr);
        EXPECT_TRUE(attributesWriter.write(&store));
    }
    writer->drop();
    // The buffer is copied out before the last drop of the file.
    std::string bytes(reinterpret_cast<const char*>(file->getBuffer()), file->getBufferSize());
    file->drop();
    return bytes;
}

// The characters of UTF-32LE bytes, the mark left out.
std::string text(const std::string& bytes)
{
    std::string out;
    // Steps four bytes at a time and ignores a trailing partial character. char(c) keeps only the
    // low byte, which suits the ASCII text these tests compare.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        uint32_t c;
        memcpy(&c, bytes.data() + i, 4);
        if (c != 0xFEFF)
            out.push_back(char(c));
    }
    return out;
}

IXMLReader* readerOver(const std::string& bytes)
{
    // At least one byte is allocated, so an empty input still has a block to copy into. The block
    // is passed to createMemoryReadFile with its last argument true and is not freed here.
    void* block = malloc(bytes.size() ? bytes.size() : 1);
    memcpy(block, bytes.data(), bytes.size());
    IReadFile* file = createMemoryReadFile(block, int32_t(bytes.size()), "block.xml", true);
    IXMLReader* reader = createIXMLReader(file);
    // The reader factory test shows the file's count back at one once the reader has loaded it, so
    // this drop leaves the reader working.
    file->drop();
    return reader;
}

bool readStore(const std::string& bytes, IAttributes& store, bool startCheck = false)
{
    IXMLReader* reader = readerOver(bytes);
    // With startCheck the reader is first moved to the first element, which the attributes reader
    // is then told to check. The drop below is followed by read(), which still uses the reader.
    if (startCheck)
        reader->readToNextElement();
    CXMLAttributesReader attributesReader(reader, startCheck, nullptr);
    reader->drop();
    return attributesReader.read(&store);
}

std::string widen(const std::string& s)
{
    std::string out("\xFF\xFE\0\0", 4);
    for (char c : s) {
        // Going through uint8_t zero-extends each byte, so a high byte becomes a value under 256
        // rather than a sign-extended one; the four bytes of u are appended as stored in memory.
        const uint32_t u = uint32_t(uint8_t(c));
        out.append(reinterpret_cast<const char*>(&u), 4);
    }
    return out;
}

// Every attribute of the current context and below: "group/name kind text".
void describe(IAttributes& store, const std::string& path, std::multiset<std::string>& out)
{
    for (int i = 0; i < store.getAttributeCount(); ++i)
        out.insert(path + store.getAttributeName(i) + " " + xmltest::narrow(store.getAttributeTypeString(i)) + " " +
                   xmltest::narrow(store.getStringW(i).c_str()));
    for (unsigned g = 0; g < store.getGroupsCount(); ++g) {
        store.setGroup(g);
        describe(store, path + store.getGroupName().c_str() + "/", out);
        store.pop();
    }
}

// Adds one attribute of each kind the store offers, 28 in all. The enum's literal list ends with
// nullptr and its value "two" has index 1. The matrix carries only a translation, the light is
// null and the user pointer is the store itself.
void fillEveryKind(IAttributes& s)
{
    const char* const literals[] = {"one", "two", nullptr};
    core::CMatrix4<float> m;
    m.setTranslation({1.f, 2.f, 3.f});
    const unsigned char bytes[] = {1, 2, 0xFE};
    s.addInt("int", -42);
    s.addFloat("float", 0.125f);
    s.addString("narrow", "a<b & \"c\"");
    s.addString("wide", L"x\u263Ay");  // a character that narrowing cannot keep, written wide
    s.addBinary("binary", const_cast<unsigned char*>(bytes), 3);
    s.addArray("array", StringWArray{L"first", L"", L"third & last"});
    s.addBool("bool", true);
    s.addEnum("enum", "two", literals);
    s.addColor("color", video::SColor(10, 20, 30, 40));
    s.addColorf("colorf", video::SColorf(0.25f, 0.5f, 0.75f, 1.f));
    s.addVector2di("vector2di", {1, 2});
    s.addVector3di("vector3di", {1, 2, 3});
    s.addVector4di("vector4di", {1, 2, 3, 4});
    s.addVector2d("vector2d", {1.5f, 2.5f});
    s.addVector3d("vector3d", {1.5f, -2.5f, 3.f});
    s.addVector4d("vector4d", {1.f, 2.f, 3.f, 4.5f});
    s.addPosition2d("position", {-3, 4});
    s.addRect("rect", {0, 0, 640, 480});
    s.addMatrix("matrix", m);
    s.addQuaternion("quaternion", core::quaternion(0.f, 0.5f, 0.f, 0.866025f));
    s.addBox3d("box3d", core::aabbox3d<float>(-1, -2, -3, 4, 5, 6));
    s.addPlane3d("plane", core::plane3d<float>({0.f, 0.f, 1.f}, -7.f));
    s.addTriangle3d("triangle", core::triangle3d<float>({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    s.addLine2d("line2d", core::line2d<float>(1, 2, 3, 4));
    s.addLine3d("line3d", core::line3d<float>({1, 2, 3}, {4, 5, 6}));
    s.addStringAsTexture("texture", L"tex/ball.png;tex/ball.png");
    s.addLight("light", nullptr);
    s.addUserPointer("userPointer", &s);
}

}  // namespace

TEST(XMLAttributes, EmptyStoreLayout)
{
    CAttributes store(nullptr);
    // An empty store still writes the opening and closing tags, each on its own line.
    EXPECT_EQ(text(writeStore(store, false)), "<attributes>\n</attributes>\n");
    const std::string withHeader = writeStore(store, true);
    EXPECT_EQ(withHeader.substr(0, 4), std::string("\xFF\xFE\0\0", 4));
    // The header adds the byte-order mark seen in the first four bytes, then the XML declaration
    // line.
    EXPECT_EQ(text(withHeader), "<?xml version=\"1.0\"?>\n<attributes>\n</attributes>\n");
}

TEST(XMLAttributes, NestedGroupLayoutAndReadBack)
{
    CAttributes store(nullptr);
    store.addInt("a", 5);
    store.push("g");
    store.addFloat("b", 1.5f);
    store.pop();
    // One tab per nesting level and a space before each self-closing slash.
    EXPECT_EQ(text(writeStore(store, false)),
              "<attributes>\n"
              "\t<int name=\"a\" value=\"5\" />\n"
              "\t<group name=\"g\">\n"
              "\t\t<float name=\"b\" value=\"1.5\" />\n"
              "\t</group>\n"
              "</attributes>\n");

    CAttributes back(nullptr);
    ASSERT_TRUE(readStore(writeStore(store), back));
    EXPECT_EQ(back.getInt("a"), 5);
    // push by name enters the group that was read back.
    back.push("g");
    EXPECT_EQ(back.getFloat("b"), 1.5f);
}

TEST(XMLAttributes, EveryKindRoundTripsInNestedGroups)
{
    // Three levels each get every kind: the root, outer, and inner inside outer. push(3) then pop
    // leaves an empty group, which comes back as "group3" below.
    CAttributes store(nullptr);
    fillEveryKind(store);
    store.push("outer");
    fillEveryKind(store);
    store.push("inner");
    fillEveryKind(store);
    store.pop();
    store.pop();
    store.push(3);
    store.pop();

    const std::string bytes = writeStore(store);
    CAttributes back(nullptr);
    back.addInt("stale", 1);  // reading replaces everything
    ASSERT_TRUE(readStore(bytes, back));

    std::multiset<std::string> written, read;
    describe(store, "", written);
    describe(back, "", read);
    // Kinds the block does not bring back.
    const std::set<std::string> notReadBack = {"vector2d",  "vector2di", "vector3di",
                                               "vector4di", "light",     "userPointer"};
    std::multiset<std::string> expected;
    for (const std::string& line : written) {
        // The kind is the second space-separated field of a describe() line. For example,
        // "outer/int int -42" gives "int"; names here contain no space.
        const std::string kind =
            line.substr(line.find(' ') + 1, line.find(' ', line.find(' ') + 1) - line.find(' ') - 1);
        if (!notReadBack.count(kind))
            expected.insert(line);
    }
    EXPECT_EQ(read, expected);
    // 28 attributes per level, minus the six kinds dropped, leaves 22; three levels give 66 lines.
    EXPECT_EQ(read.size(), 3u * 22u);

    // Values, beyond their texts.
    EXPECT_EQ(back.getStringW("wide"), L"x\u263Ay");
    EXPECT_EQ(back.getArray("array"), (StringWArray{L"first", L"", L"third & last"}));
    EXPECT_EQ(back.getColor("color"), video::SColor(10, 20, 30, 40));
    EXPECT_EQ(back.getMatrix("matrix").getTranslation(), core::vector3d<float>(1.f, 2.f, 3.f));
    const char* const literals[] = {"one", "two", nullptr};
    EXPECT_EQ(back.getEnum("enum", literals), 1);
    // The list starts non-empty, so the call is seen to clear it.
    StringCArray list{"untouched"};
    back.getAttributeEnumerationLiteralsOfEnumeration("enum", list);
    EXPECT_TRUE(list.empty());  // literals are not part of the block
    unsigned char out[3] = {};
    back.getBinaryData("binary", out, 3);
    // The high byte 0xFE survives the binary encoding unchanged.
    EXPECT_EQ(out[2], 0xFE);
    // The root holds outer and the group made by push(3).
    EXPECT_EQ(back.getGroupsCount(), 2u);
    back.push("group3");
    EXPECT_EQ(back.getAttributeCount(), 0);
}

TEST(XMLAttributes, StringArraysCarryTheirCount)
{
    CAttributes store(nullptr);
    store.addArray("two", StringWArray{L"x", L"y"});
    store.addArray("none", StringWArray{});
    // A string array writes its count, then value0, value1 and so on; an empty array writes
    // count="0" and no values.
    EXPECT_EQ(text(writeStore(store, false)),
              "<attributes>\n"
              "\t<stringwarray name=\"two\" count=\"2\" value0=\"x\" value1=\"y\" />\n"
              "\t<stringwarray name=\"none\" count=\"0\" />\n"
              "</attributes>\n");
}

TEST(XMLAttributes, EmptyNamedContextsFoldIntoTheirParent)
{
    CAttributes store(nullptr);
    // A context with an empty name writes no group, so its attribute comes back in the parent and
    // no group is made.
    store.push("");
    store.addInt("x", 1);
    store.pop();
    CAttributes back(nullptr);
    ASSERT_TRUE(readStore(writeStore(store), back));
    EXPECT_EQ(back.getInt("x"), 1);
    EXPECT_EQ(back.getGroupsCount(), 0u);
}

TEST(XMLAttributes, StartCheck)
{
    CAttributes store(nullptr);
    store.addInt("x", 1);
    const std::string block = writeStore(store);
    CAttributes back(nullptr);
    // The first element of this block is attributes, so the start check passes.
    EXPECT_TRUE(readStore(block, back, true));
    EXPECT_EQ(back.getInt("x"), 1);

    // y is added so the clearing on a failed read can be seen.
    back.addInt("y", 2);
    // The first element is other, so the start check fails.
    IXMLReader* reader = readerOver(widen("<other><int name='x' value='1'/></other>"));
    reader->readToNextElement();
    CXMLAttributesReader attributesReader(reader, true, nullptr);
    reader->drop();
    EXPECT_FALSE(attributesReader.read(&back));
    EXPECT_EQ(back.getAttributeCount(), 0);  // cleared all the same
}

TEST(XMLAttributes, HostileAndTruncatedBlocks)
{
    // Every case is expected to read as success and to end at the root. A huge or negative count
    // gives an empty array, and stray closing groups are ignored at the root. A missing name or
    // value gives an empty name and default values, and unknown kinds and light are skipped. A cut
    // block keeps what was complete, duplicate groups merge, and reading stops at the closing
    // attributes tag.
    const struct {
        const char* why;
        const char* xml;
        const char* expected;  // describe() of the result, joined by '|'
    } kCases[] = {
        {"self-closing group pushes and pops", "<attributes><group name='g'/><int name='a' value='1'/></attributes>",
         "a int 1|g/|"},
        {"stray closing groups stay at the root",
         "<attributes></group></group><int name='a' value='1'/><group name='g'><int name='b' "
         "value='2'/></group>"
         "</group><int name='c' value='3'/></attributes>",
         "a int 1|c int 3|g/b int 2|"},
        {"count larger than the element holds",
         "<attributes><stringwarray name='s' count='2000000000' value0='x'/></attributes>", "s stringwarray |"},
        {"negative count", "<attributes><stringwarray name='s' count='-5'/></attributes>", "s stringwarray |"},
        {"missing name and value", "<attributes><int/><vector3d name='v'/></attributes>", " int 0|v vector3d 0, 0, 0|"},
        {"unknown and unread elements are skipped",
         "<attributes><foo name='f' value='1'/><light name='l' value='light'/><int name='i' "
         "value='2'/></attributes>",
         "i int 2|"},
        {"cut inside an element", "<attributes><int name='a' value='1'/><group name='g'><float name='b' val",
         "a int 1|g/|"},
        {"duplicate groups merge",
         "<attributes><group name='g'><int name='a' value='1'/></group>"
         "<group name='g'><int name='b' value='2'/></group></attributes>",
         "g/a int 1|g/b int 2|"},
        {"stops at the enclosing end tag",
         "<attributes><int name='a' value='1'/></attributes><int name='z' value='9'/>", "a int 1|"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        CAttributes back(nullptr);
        EXPECT_TRUE(readStore(widen(c.xml), back));
        std::multiset<std::string> lines;
        describe(back, "", lines);
        std::string joined;
        for (const std::string& l : lines)
            joined += l + "|";
        // An empty group shows as its path alone.
        for (unsigned g = 0; g < back.getGroupsCount(); ++g) {
            back.setGroup(g);
            if (back.getAttributeCount() == 0)
                joined += std::string(back.getGroupName().c_str()) + "/|";
            back.pop();
        }
        EXPECT_EQ(joined, c.expected);
        EXPECT_EQ(back.getGroupName(), "");  // always back at the root
    }
}

TEST(XMLAttributes, WriteErrorsAreReported)
{
    auto* file = new xmltest::CFullWriteFile();
    // The writer is built over xmltest::CFullWriteFile, and both references are dropped early.
    // write() still uses the writer and must then report false.
    CXMLWriter* writer = new CXMLWriter(file);
    file->drop();
    CAttributes store(nullptr);
    CXMLAttributesWriter attributesWriter(writer, true, nullptr);
    writer->drop();
    EXPECT_FALSE(attributesWriter.write(&store));
}
