// quendrax-tool image IN OUT: loads IN through the engine's image loaders (chosen by content,
// then by name, as the texture manager does) and writes OUT through the writer its name picks.
// Prints "IN WIDTHxHEIGHT FORMAT -> OUT".

#include "Tool.h"
#include "EngineOutput.h"

#include "engine/io/CReadFile.h"
#include "engine/io/CWriteFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/image/CImage.h"
#include "engine/video/image/IImageLoader.h"
#include "engine/video/image/IImageWriter.h"
#include "engine/video/image/pixel_format.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace pravik;
using namespace pravik::video;

// Picks a loader in two passes. The first pass takes the first loader whose content check accepts
// the file, rewinding before each check because a check may move the read position. Only if none
// accepts does the second pass take the first loader whose extension check accepts the file name.
// Returns null when neither pass finds one.
CImagePtr loadAny(io::IReadFile* file)
{
    std::vector<boost::intrusive_ptr<IImageLoader>> loaders = {createImageLoaderBMP(), createImageLoaderJPG(),
                                                               createImageLoaderTGA(), createImageLoaderPNG(),
                                                               createImageLoaderDDS(), createImageLoaderPVR()};
    const IImageLoader* chosen = nullptr;
    for (const auto& l : loaders) {
        file->seek(0);
        if (l->isALoadableFileFormat(file)) {
            chosen = l.get();
            break;
        }
    }
    for (const auto& l : loaders)
        if (!chosen && l->isALoadableFileExtension(file->getFileName()))
            chosen = l.get();
    if (!chosen)
        return nullptr;
    // The content checks may have left the position anywhere, so the chosen loader is given the
    // file from its start.
    file->seek(0);
    return chosen->loadImage(file);
}

int runImage(std::span<char* const> args)
{
    if (args.size() != 2)
        return tool::fail("image", "usage: image IN OUT");
    const char* in = args[0];
    const char* out = args[1];
    // Created before loading so that any engine error text can be appended to each failure message
    // below; an empty text adds nothing.
    tool::FirstEngineError errors;
    io::IReadFile* file = io::createReadFile(in);
    if (!file)
        return tool::fail("image", std::string("cannot open ") + in);
    CImagePtr image = loadAny(file);
    // The read file is dropped as soon as loading returns, before any failure exit, so every path
    // below releases it exactly once.
    file->drop();
    if (!image || !image->getData())
        return tool::fail("image",
                          std::string("cannot load ") + in + (errors.text().empty() ? "" : " (" + errors.text() + ")"));
    const E_PIXEL_FORMAT loaded = image->getColorFormat();
    // Block-compressed pictures are decoded first: no writer takes them as they are.
    if (pixel_format::desc(loaded).has(EPFF_COMPRESSED)) {
        // Converts the image into an RGBA copy; a null data pointer afterwards means the decode
        // failed.
        image = new video::CImage(EPF_R8G8B8A8, image);
        if (!image->getData())
            return tool::fail("image", std::string("cannot decode ") + pixel_format::getName(loaded) +
                                           (errors.text().empty() ? "" : " (" + errors.text() + ")"));
    }

    // The first writer whose extension check accepts OUT writes the file; once one succeeds,
    // `written` skips the rest. If a write fails, a later writer that also accepts the name opens
    // OUT again and tries. `named` separates "no writer for this name" from "writing failed".
    IImageWriter* writers[] = {createImageWriterJPG(), createImageWriterTGA(), createImageWriterPNG()};
    bool written = false, named = false;
    for (IImageWriter* w : writers) {
        if (written || !w->isAWriteableFileExtension(out))
            continue;
        named = true;
        io::IWriteFile* target = io::createWriteFile(out, false);
        if (target) {
            written = w->writeImage(target, image, 0);
            target->drop();
        }
    }
    for (IImageWriter* w : writers)
        w->drop();
    if (!named)
        return tool::fail("image", std::string("no writer for ") + out + " (use .png, .tga or .jpg)");
    if (!written)
        return tool::fail(
            "image", std::string("cannot write ") + out + (errors.text().empty() ? "" : " (" + errors.text() + ")"));
    const auto d = image->getDimension();
    // Prints the format as loaded, so a block-compressed input is reported as compressed even
    // though RGBA pixels were written.
    std::printf("%s %dx%d %s -> %s\n", in, d.Width, d.Height, pixel_format::getName(loaded), out);
    return 0;
}

const tool::ToolCommand g_image("image", "IN OUT  convert an image file through the engine's loaders and writers",
                                runImage);

}  // namespace
