// The XML pull parser: node sequences, the five input formats, entities, number getters and
// input that is cut short or malformed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/io/CMemoryReadFile.h"
#include "engine/io/CXMLReaderImpl.h"
#include "tests/engine/io/XMLTestSupport.h"

using namespace pravik::io;
using namespace xmltest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A self-closing element, text, a comment, CDATA and an extra end tag. The node list shows the
// self-closing element followed by its own end node, and the later closing tag as a second end
// node.
const char kSample[] = "<a x='1' y='2'/>text<!--c--><![CDATA[<raw>]]></a>";
const std::vector<std::string> kSampleNodes = {"element a x=1 y=2 /", "end a",       "text text",
                                               "comment c",           "cdata <raw>", "end a"};

// Every source format the reader is expected to detect. The char reader converts to UTF-8 and the
// wchar_t reader to UTF-32LE, as checked below.
const E_XML_TEXT_FORMAT kFormats[] = {EXTF_8BIT, EXTF_UTF16_BE, EXTF_UTF16_LE, EXTF_UTF32_BE, EXTF_UTF32_LE};

}  // namespace

TEST(XMLReader, SampleDocumentGivesItsNodesInOrder)
{
    CXMLReaderImpl<char> reader(new CBytesSource(kSample), true);
    // Before the first read the node type is EXNK_NONE; after the last node, read() returns false.
    EXPECT_EQ(reader.getNodeType(), EXNK_NONE);
    EXPECT_EQ(dumpNodes(reader), kSampleNodes);
    EXPECT_FALSE(reader.read());
}

TEST(XMLReader, FiveEncodingsGiveTheSameNodes)
{
    for (E_XML_TEXT_FORMAT format : kFormats) {
        SCOPED_TRACE(format);
        // The same document is encoded in each format. Both reader widths must give identical
        // nodes and report the detected source format.
        const std::string bytes = encode(widen(kSample), format);
        CXMLReaderImpl<char> narrowReader(new CBytesSource(bytes), true);
        EXPECT_EQ(dumpNodes(narrowReader), kSampleNodes);
        EXPECT_EQ(narrowReader.getSourceFormat(), format);
        EXPECT_EQ(narrowReader.getParserFormat(), EXTF_UTF8);

        CXMLReaderImpl<wchar_t> wideReader(new CBytesSource(bytes), true);
        EXPECT_EQ(dumpNodes(wideReader), kSampleNodes);
        EXPECT_EQ(wideReader.getSourceFormat(), format);
        EXPECT_EQ(wideReader.getParserFormat(), EXTF_UTF32_LE);
    }
}

TEST(XMLReader, CharactersAreConvertedWithoutDecoding)
{
    // U+263A in UTF-16LE: truncated to 0x3A by the narrow reader, kept by the wide one.
    const std::string bytes = encode(U"<a v='\u263A'>\u00E9x\u263A</a>", EXTF_UTF16_LE);
    EXPECT_THAT(parse<char>(bytes), ElementsAre("element a v=:", "text \\xE9x:", "end a"));
    EXPECT_THAT(parse<wchar_t>(bytes), ElementsAre("element a v=\\x263A", "text \\xE9x\\x263A", "end a"));

    // A UTF-8 mark is no mark: its bytes become text (sign-extended by the wide reader).
    const std::string utf8 = "\xEF\xBB\xBF<a/>";
    EXPECT_THAT(parse<char>(utf8), ElementsAre("text \\xEF\\xBB\\xBF", "element a /", "end a"));
    // 0xEF as a signed char widens to 0xFFFFFFEF in the 32-bit wchar_t this expectation assumes.
    EXPECT_THAT(parse<wchar_t>(utf8), ElementsAre("text \\xFFFFFFEF\\xFFFFFFBB\\xFFFFFFBF", "element a /", "end a"));

    // Long enough that the widening goes by whole blocks, with a high byte in each.
    std::string longValue;
    // Every third character, starting at index 0, is 0xE9, which is 14 of the 40, and the rest are
    // 'q'. Each high byte is expected sign-extended to 0xFFFFFFE9.
    for (int i = 0; i < 40; ++i)
        longValue += i % 3 ? 'q' : '\xE9';
    CXMLReaderImpl<wchar_t> wide(new CBytesSource("<a v='" + longValue + "'/>"), true);
    ASSERT_TRUE(wide.read());
    const wchar_t* value = wide.getAttributeValue(L"v");
    ASSERT_NE(value, nullptr);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(uint32_t(value[i]), i % 3 ? uint32_t('q') : 0xFFFFFFE9u) << i;
    // The value ends at index 40.
    EXPECT_EQ(value[40], L'\0');
}

TEST(XMLReader, NodeRules)
{
    // White-space-only text under three characters is dropped, while three are kept. Text before
    // the first tag or after the last is not reported. DOCTYPE becomes a comment with two
    // characters cut from each end: "DOCTYPE x" gives "CTYPE". An attribute with no value takes
    // the next quoted text, so "b c='1'" gives b=1.
    const struct {
        const char* why;
        const char* text;
        std::vector<std::string> nodes;
    } kCases[] = {
        {"declaration is unknown with an empty name",
         "<?xml version=\"1.0\"?><a/>",
         {"unknown ", "element a /", "end a"}},
        {"one line feed between tags is dropped", "<a>\n</a>", {"element a", "end a"}},
        {"two white characters are dropped", "<a> \t</a>", {"element a", "end a"}},
        {"three white characters are text", "<a>\n  </a>", {"element a", "text \\xA  ", "end a"}},
        {"one non-white character is text", "<a>x</a>", {"element a", "text x", "end a"}},
        {"text without tags gives nothing", "just text", {}},
        {"text after the last tag is not reported", "<a/>tail", {"element a /", "end a"}},
        {"name with slash closes itself", "<br/>", {"element br /", "end br"}},
        {"end tag keeps white space in its name", "<a></a >", {"element a", "end a "}},
        {"comment may hold balanced brackets", "<!-- <b> -->", {"comment  <b> "}},
        {"doctype loses two characters each side", "<!DOCTYPE x>", {"comment CTYPE"}},
        {"attribute without value takes the next quoted text", "<a b c='1'>", {"element a b=1"}},
        {"double and single quotes", "<a x=\"it's\" y='say \"hi\"'>", {"element a x=it's y=say \"hi\""}},
        {"attributes are kept through text", "<a k='v'>t", {"element a k=v"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(parse<char>(c.text), c.nodes);
        // The wide reader must give exactly the same nodes as the narrow one.
        EXPECT_EQ(parse<wchar_t>(c.text), c.nodes);
    }
}

TEST(XMLReader, TextNodesReportTheAttributesOfTheTagBeforeThem)
{
    CXMLReaderImpl<char> reader(new CBytesSource("<a k='v'>text<b/>"), true);
    // The first read is the element, the second the text, which still reports the element's
    // attributes.
    ASSERT_TRUE(reader.read());
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeType(), EXNK_TEXT);
    EXPECT_EQ(reader.getAttributeCount(), 1);
    EXPECT_STREQ(reader.getAttributeValue("k"), "v");
}

TEST(XMLReader, EntitiesAreReplacedOnceInTextAndValues)
{
    // Only the five named entities are replaced, each once, so "&amp;lt;" gives "&lt;". Numeric,
    // unknown and cut-off references, and a lone ampersand, are left as written.
    const struct {
        const char* value;
        const char* expected;
    } kCases[] = {
        {"a&amp;b", "a&b"},   {"&amp;", "&"},        {"&", "&"},
        {"&amp;lt;", "&lt;"}, {"a &lt; b", "a < b"}, {"&gt;&quot;&apos;", ">\"'"},
        {"&#65;", "&#65;"},   {"&nbsp;", "&nbsp;"},  {"x&", "x&"},
        {"&am", "&am"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        // The same text goes into an attribute value and into the element's text. The trailing
        // "xyz" shows that replacement does not consume the characters after it.
        const std::string doc = std::string("<a v=\"") + c.value + "\">" + c.value + "xyz</a>";
        CXMLReaderImpl<char> reader(new CBytesSource(doc), true);
        ASSERT_TRUE(reader.read());
        EXPECT_STREQ(reader.getAttributeValue("v"), c.expected);
        ASSERT_TRUE(reader.read());
        EXPECT_EQ(std::string(reader.getNodeData()), std::string(c.expected) + "xyz");
    }
    // Names and comments are never replaced.
    EXPECT_EQ(parse<char>("<a&amp;/><!--&amp;-->"),
              (std::vector<std::string>{"element a&amp; /", "end a&amp;", "comment &amp;"}));
}

TEST(XMLReader, AttributeGetters)
{
    CXMLReaderImpl<wchar_t> reader(new CBytesSource("<a i='7.9' n='-2.9' e='1e2' f='1.5e2' Name='x'/>"), true);
    ASSERT_TRUE(reader.read());
    // Integer getters truncate toward zero: 7.9 gives 7 and -2.9 gives -2.
    EXPECT_EQ(reader.getAttributeValueAsInt(L"i"), 7);
    EXPECT_EQ(reader.getAttributeValueAsInt(L"n"), -2);
    // Index 1 is n, so it matches the lookup by name.
    EXPECT_EQ(reader.getAttributeValueAsInt(1), -2);
    EXPECT_FLOAT_EQ(reader.getAttributeValueAsFloat(2), 1.f);       // the engine's parser: no exponent
    EXPECT_FLOAT_EQ(reader.getAttributeValueAsFloat(L"e"), 100.f);  // atof
    EXPECT_FLOAT_EQ(reader.getAttributeValueAsFloat(3), 150.f);
    EXPECT_FLOAT_EQ(reader.getAttributeValueAsFloat(L"missing"), 0.f);
    // An index past the attributes gives 0 rather than failing.
    EXPECT_FLOAT_EQ(reader.getAttributeValueAsFloat(9), 0.f);
    // Indexes below zero or at the count give null.
    EXPECT_EQ(reader.getAttributeName(-1), nullptr);
    EXPECT_EQ(reader.getAttributeName(reader.getAttributeCount()), nullptr);
    EXPECT_EQ(reader.getAttributeValue(5), nullptr);
    EXPECT_EQ(reader.getAttributeValue(L"name"), nullptr);  // names compare exactly
    EXPECT_STREQ(reader.getAttributeValue(L"Name"), L"x");
    // The safe getter returns an empty string where the plain one returns null.
    EXPECT_STREQ(reader.getAttributeValueSafe(L"name"), L"");
    EXPECT_EQ(reader.getAttributeValue(static_cast<const wchar_t*>(nullptr)), nullptr);
    // The end step after an empty element clears the attributes.
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getAttributeCount(), 0);
}

TEST(XMLReader, ReadToNextElementSkipsOtherNodes)
{
    CXMLReaderImpl<char> reader(new CBytesSource("<?xml?><!--c-->text<a/><b/>"), true);
    // The declaration, comment and text before a are passed over.
    ASSERT_TRUE(reader.readToNextElement());
    EXPECT_STREQ(reader.getNodeName(), "a");
    ASSERT_TRUE(reader.readToNextElement());
    EXPECT_STREQ(reader.getNodeName(), "b");
    // No element remains after b, so the call returns false.
    EXPECT_FALSE(reader.readToNextElement());
}

TEST(XMLReader, SourcesWithoutText)
{
    // With no source, a negative size or an empty source, nothing is read. The node name is then
    // an empty string, not null.
    CXMLReaderImpl<char> none(nullptr, false);
    EXPECT_FALSE(none.read());
    CXMLReaderImpl<char> negative(new CBytesSource("<a/>", -1), true);
    EXPECT_FALSE(negative.read());
    CXMLReaderImpl<wchar_t> empty(new CBytesSource(""), true);
    EXPECT_FALSE(empty.read());
    EXPECT_STREQ(empty.getNodeName(), L"");
}

TEST(XMLReader, ShortReadsParseOnlyWhatArrived)
{
    // Delivered in 3-byte pieces: all of it is read.
    EXPECT_EQ(parse<char>(std::string(kSample)), kSampleNodes);
    CXMLReaderImpl<char> chunked(new CBytesSource(kSample, -2, 3), true);
    EXPECT_EQ(dumpNodes(chunked), kSampleNodes);
    // A source that claims more than it has: the rest is not parsed as text.
    CXMLReaderImpl<char> shortSource(new CBytesSource("<a/><b>", 4096), true);
    EXPECT_THAT(dumpNodes(shortSource), ElementsAre("element a /", "end a", "element b"));
}

TEST(XMLReader, TruncatedInputStopsAtTheEnd)
{
    // A cut start tag still gives an element, and a cut end tag its end node. A cut declaration,
    // comment or CDATA gives a node of that kind. Neither reader runs past the end or loops.
    const struct {
        const char* why;
        const char* text;
        std::vector<std::string> nodes;
    } kCases[] = {
        {"inside a start tag name", "<abc", {"element abc"}},
        // The element ends where the text does, its name not yet set.
        {"inside an attribute name", "<a bc", {"element "}},
        {"inside an attribute value", "<a b='x", {"element "}},
        {"inside an end tag", "<a></a", {"element a", "end a"}},
        {"inside a declaration", "<?xml", {"unknown "}},
        {"inside a comment", "<!-- abc", {"comment  a"}},
        {"inside CDATA", "<![CDATA[abc", {"cdata "}},
        {"inside the CDATA marker", "<![CD", {"cdata "}},
        {"a lone bracket", "<", {"element "}},
        {"a bang", "<!", {"comment "}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(parse<char>(c.text), c.nodes);
        EXPECT_EQ(parse<wchar_t>(c.text), c.nodes);
    }
}

// Every prefix and a few thousand mutations of a rich document, in every format and with both
// readers: each terminates without touching memory past the text (checked under the sanitizer).
TEST(XMLReader, EveryPrefixAndMutationTerminates)
{
    // The document holds each construct the parser handles: declaration, DOCTYPE, quoted
    // attributes with entities, text, a comment with brackets, CDATA and an end tag with a space.
    const std::string doc =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE d><r a='1' b=\"&amp;&lt;\">\n  <e x='y'/>text &gt;"
        "<!-- c <n> --><![CDATA[<raw>]]></r >";
    for (E_XML_TEXT_FORMAT format : kFormats) {
        const std::string bytes = encode(widen(doc), format);
        // Every length from 0 to the full size, in every format and with both readers.
        for (size_t n = 0; n <= bytes.size(); ++n) {
            parse<char>(bytes.substr(0, n));
            parse<wchar_t>(bytes.substr(0, n));
        }
    }
    // A fixed seed, so the same mutations repeat on every run.
    std::mt19937 rng(5);
    // sizeof minus one leaves out the terminating zero, keeping 16 characters, one of them an
    // embedded zero byte.
    const char kAlphabet[] = "<>/!?[]-='\"& \0xa";
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = encode(widen(doc), kFormats[i % 5]);
        for (int k = 0; k < 4; ++k)
            bytes[rng() % bytes.size()] = kAlphabet[rng() % (sizeof kAlphabet - 1)];
        bytes.resize(rng() % (bytes.size() + 1));
        // A parser that emitted nodes without consuming input would break this bound.
        EXPECT_LE(parse<char>(bytes).size(), bytes.size() + 1);
        EXPECT_LE(parse<wchar_t>(bytes).size(), bytes.size() + 1);
    }
}

TEST(XMLReader, FactoriesReadFilesAndReleaseThem)
{
    // A null file gives a null reader from both factories.
    EXPECT_EQ(createIXMLReader(nullptr), nullptr);
    EXPECT_EQ(createIXMLReaderUTF8(nullptr), nullptr);

    const std::string bytes = encode(widen(kSample), EXTF_UTF32_BE);
    void* block = malloc(bytes.size());
    memcpy(block, bytes.data(), bytes.size());
    IReadFile* file = createMemoryReadFile(block, int32_t(bytes.size()), "sample.xml", true);
    ASSERT_NE(file, nullptr);
    IXMLReader* wide = createIXMLReader(file);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(file->getReferenceCount(), 1);  // the reader let go of it once loaded
    EXPECT_EQ(dumpNodes(*wide), kSampleNodes);
    wide->drop();

    // The file is rewound because the first reader consumed it.
    file->seek(0);
    IXMLReaderUTF8* narrowReader = createIXMLReaderUTF8(file);
    // The narrow reader still detects UTF-32BE from the same bytes.
    EXPECT_EQ(narrowReader->getSourceFormat(), EXTF_UTF32_BE);
    EXPECT_EQ(dumpNodes(*narrowReader), kSampleNodes);
    narrowReader->drop();
    file->drop();
}
