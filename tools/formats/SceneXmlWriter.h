// Writes XML scene files: "vuv_scene" with the scene's attributes and nested "node" elements
// (attribute "type"), each holding "attributes", "animators" (one attribute block each, its
// "Type" first), "userData" and child nodes. Values are written as given, escaped, so tests can
// also make broken files.
#pragma once

#include <string>
#include <vector>

namespace formats::scenexml {

struct Attribute {
    std::string kind;  // element name: "string", "int", "float", "bool", "vector3d", "color", ...
    std::string name;
    std::string value;
};

struct Attributes {
    std::vector<Attribute> items;

    Attributes& add(std::string kind, std::string name, std::string value);
    Attributes& text(const std::string& name, const std::string& value) { return add("string", name, value); }
    Attributes& integer(const std::string& name, long long value);
    Attributes& number(const std::string& name, double value);
    Attributes& flag(const std::string& name, bool value) { return add("bool", name, value ? "true" : "false"); }
    Attributes& vec3(const std::string& name, double x, double y, double z);
    Attributes& quat(const std::string& name, double x, double y, double z, double w);
    Attributes& color(const std::string& name, unsigned a, unsigned r, unsigned g, unsigned b);
    bool empty() const { return items.empty(); }
};

struct Node {
    std::string type;
    Attributes attributes;
    std::vector<Attributes> animators;  // each begins with its "Type" string
    Attributes userData;
    std::vector<Node> children;

    // The usual scene-node attributes: name, position, rotation (x, y, z, w) and scale.
    Node& place(const std::string& name, double x, double y, double z);
    Node& animator(const std::string& type, Attributes attributes);
};

struct Scene {
    Attributes attributes;
    std::vector<Node> nodes;

    std::string bytes() const;  // ASCII XML text
};

std::string escape(const std::string& text);

}  // namespace formats::scenexml
