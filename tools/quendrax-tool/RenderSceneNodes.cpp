// What `render` reads and prints for the scene nodes of the engine's scene module.
// User data: a sky box takes "Top", "Bottom", "Left", "Right", "Front" and "Back" (texture file
// names, in the constructor's order). Words: a sky box prints "faces" and, per face 0-5, its
// number when it has a texture or "-"; an animated mesh prints "frame F".
// A text node takes "Text", "Color" and "Font" (a font file, "" for the built-in one) and
// prints "text" and its text.

#include "RenderHooks.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/core/StringConversion.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/scene/CSkyBoxSceneNode.h"
#include "engine/scene/CTextSceneNode.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

#include <cstdio>

namespace {

using namespace pravik;

void skyFaces(scene::CSceneManager& manager, scene::ISceneNode& node, const io::IAttributes& data)
{
    auto* sky = dynamic_cast<scene::CSkyBoxSceneNode*>(&node);
    video::IVideoDriver* driver = manager.getVideoDriver();
    if (!sky || !driver) return;
    // Constructor order top, bottom, left, right, front, back onto faces 4, 5, 1, 3, 0, 2.
    const struct { const char* name; unsigned face; } kFaces[] = {{"Top", 4}, {"Bottom", 5}, {"Left", 1},
                                                                  {"Right", 3}, {"Front", 0}, {"Back", 2}};
    for (const auto& f : kFaces)
        if (data.existsAttribute(f.name))
            if (auto texture = tool::renderTexture(*driver, data.getString(f.name).c_str()))
                sky->setFaceTexture(f.face, texture);
}

std::string skyWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* sky = dynamic_cast<scene::CSkyBoxSceneNode*>(&node);
    if (!sky) return {};
    std::string faces;
    for (unsigned face = 0; face < 6; ++face) faces += sky->getFaceTexture(face) ? char('0' + face) : '-';
    return "faces " + faces;
}

void textLabel(scene::CSceneManager&, scene::ISceneNode& node, const io::IAttributes& data)
{
    auto* text = dynamic_cast<scene::CTextSceneNode*>(&node);
    if (!text) return;
    if (data.existsAttribute("Text")) text->setText(data.getStringW("Text").c_str());
    if (data.existsAttribute("Color")) text->setTextColor(data.getColor("Color"));
    if (data.existsAttribute("Font")) {
        gui::IGUIEnvironment* gui = tool::renderGui();
        const core::stringc name = data.getString("Font");
        if (gui) text->setFont(name.empty() ? gui->getBuiltInFont() : gui->getFont(name.c_str()));
    }
}

std::string textWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* text = dynamic_cast<scene::CTextSceneNode*>(&node);
    if (!text) return {};
    std::string narrow;
    for (wchar_t c : text->getText()) narrow += c >= 0x20 && c < 0x7f ? char(c) : '?';
    return "text " + narrow;
}

std::string animatedMeshWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* animated = dynamic_cast<scene::CAnimatedMeshSceneNode*>(&node);
    if (!animated) return {};
    char text[64];
    std::snprintf(text, sizeof text, "frame %g", animated->getFrameNr());
    return text;
}

const tool::RenderNodeKind skyBoxKind(scene::ESNT_SKY_BOX, skyWords, skyFaces);
const tool::RenderNodeKind textKind(scene::ESNT_TEXT, textWords, textLabel);
const tool::RenderNodeKind animatedMeshKind(scene::ESNT_ANIMATED_MESH, animatedMeshWords);

}  // namespace
