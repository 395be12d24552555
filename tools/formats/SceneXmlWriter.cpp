/*
 * Serialises a scene tree to XML text by string concatenation. Attributes collects typed
 * name/value entries through chained adders that format numbers and colours as text; a Node groups
 * its attribute block, animator blocks, user data and children. Scene::bytes walks the tree depth
 * first, one tab deeper per level. Only names and values pass through escape; node types are
 * escaped too, but attribute kinds are inserted as they are.
 */
#include "SceneXmlWriter.h"

#include <cstdio>

namespace formats::scenexml {

namespace {

std::string number(double v)
{
    char text[48];
    // %.9g keeps up to nine significant digits and drops trailing zeros, so 0.5 prints as "0.5"
    // and 1e20 as "1e+20".
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

void writeAttributes(std::string& out, const Attributes& attributes, const std::string& indent)
{
    out += indent + "<attributes>\n";
    for (const Attribute& a : attributes.items)
        out += indent + "\t<" + a.kind + " name=\"" + escape(a.name) + "\" value=\"" + escape(a.value) + "\" />\n";
    out += indent + "</attributes>\n";
}

void writeNode(std::string& out, const Node& node, const std::string& indent)
{
    out += indent + "<node type=\"" + escape(node.type) + "\">\n";
    const std::string inner = indent + "\t";
    // Empty blocks are left out entirely rather than written as empty elements.
    if (!node.attributes.empty())
        writeAttributes(out, node.attributes, inner);
    if (!node.animators.empty()) {
        out += inner + "<animators>\n";
        for (const Attributes& a : node.animators)
            writeAttributes(out, a, inner + "\t");
        out += inner + "</animators>\n";
    }
    if (!node.userData.empty()) {
        out += inner + "<userData>\n";
        writeAttributes(out, node.userData, inner + "\t");
        out += inner + "</userData>\n";
    }
    for (const Node& child : node.children)
        writeNode(out, child, inner);
    out += indent + "</node>\n";
}

}  // namespace

// Replaces the four characters that would break element text or a double-quoted attribute; every
// other byte, apostrophes included, is copied unchanged.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

Attributes& Attributes::add(std::string kind, std::string name, std::string value)
{
    items.push_back({std::move(kind), std::move(name), std::move(value)});
    return *this;
}

Attributes& Attributes::integer(const std::string& name, long long value)
{
    return add("int", name, std::to_string(value));
}

Attributes& Attributes::number(const std::string& name, double value)
{
    return add("float", name, formats::scenexml::number(value));
}

Attributes& Attributes::vec3(const std::string& name, double x, double y, double z)
{
    using formats::scenexml::number;
    return add("vector3d", name, number(x) + ", " + number(y) + ", " + number(z));
}

Attributes& Attributes::quat(const std::string& name, double x, double y, double z, double w)
{
    using formats::scenexml::number;
    return add("quaternion", name, number(x) + ", " + number(y) + ", " + number(z) + ", " + number(w));
}

Attributes& Attributes::color(const std::string& name, unsigned a, unsigned r, unsigned g, unsigned b)
{
    char text[16];
    // Each channel is masked to a byte, so the text is always eight hex digits in a, r, g, b
    // order; e.g. (255, 16, 32, 48) gives "ff102030".
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", a & 0xff, r & 0xff, g & 0xff, b & 0xff);
    return add("color", name, text);
}

Node& Node::place(const std::string& name, double x, double y, double z)
{
    attributes.text("Name", name).vec3("Position", x, y, z);
    return *this;
}

Node& Node::animator(const std::string& type, Attributes a)
{
    Attributes withType;
    withType.text("Type", type);
    // The caller's entries are copied after Type, so Type is always the block's first item.
    withType.items.insert(withType.items.end(), a.items.begin(), a.items.end());
    animators.push_back(std::move(withType));
    return *this;
}

std::string Scene::bytes() const
{
    std::string out = "<?xml version=\"1.0\"?>\n<vuv_scene>\n";
    if (!attributes.empty())
        writeAttributes(out, attributes, "\t");
    for (const Node& node : nodes)
        writeNode(out, node, "\t");
    out += "</vuv_scene>\n";
    return out;
}

}  // namespace formats::scenexml
