#pragma once
// One level item drawn the way the level state draws it, in this process: a data folder whose
// story level 0 of location 0 is the item (the other packs are links to a complete data
// folder), loaded through the game's own loading steps, then frames of the level's background
// pass and paint with the camera where it is asked to stand, read back from the GL surface.
// For the inspection tool, the in-process pixel tests and the level-paint benchmark: the caller
// makes a GL context of the screen's size current first and keeps one controller alive.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/video/gl/CSurfacelessContext.h"
#include "engine/video/gl/GLDispatch.h"
#include "framework/CVuvDevice.h"
#include "framework/AppPlaybook.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "tools/formats/PackFolderWriter.h"

#include <GLES/gl.h>

namespace levelscene {

namespace fs = std::filesystem;

// dir/app/native/data: links to every entry of `data` but pack "16", which is copied with
// item 2 replaced by `level`. False with `why` when the folder cannot be made.
inline bool stage(const fs::path& data, const std::vector<uint8_t>& level, const fs::path& dir, std::string& why)
{
    std::error_code ec;
    const fs::path out = dir / "app/native/data";
    fs::create_directories(out, ec);
    if (!fs::is_directory(data / "16"))
        return why = data.string() + " holds no level pack", false;
    for (const auto& entry : fs::directory_iterator(data, ec)) {
        const fs::path name = entry.path().filename();
        if (name == "16")
            fs::copy(entry.path(), out / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        else
            fs::create_symlink(fs::absolute(entry.path()), out / name, ec);
        if (ec)
            return why = "cannot stage " + name.string() + ": " + ec.message(), false;
    }
    if (!formats::packs::WriteItem(out.string(), "16", 2, level))
        return why = "cannot write the level into " + out.string(), false;
    return true;
}

// A GL context of the screen's size and the render device over the staged folder `dir`.
class Device {
public:
    explicit Device(const fs::path& dir)
    {
        std::snprintf(g_appPath, APP_PATH_SIZE, "%s/", (dir / "app/native/data").c_str());
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        if (m_context.ok())
            m_device = new CVuvDevice(600, 1024);
    }
    ~Device()
    {
        delete m_device;
        g_appPath[0] = 0;
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    bool ok() const { return m_context.ok() && m_device && m_device->IsValid(); }

private:
    pravik::video::CSurfacelessContext m_context{600, 1024};
    CVuvDevice* m_device = nullptr;
};

// Loads story level 0 of location 0 through the steps of a level loading (without the press to
// continue) from the folder a Device was made over; the level state is then current.
inline void load()
{
    CAIGame::_game_mode = 9;
    CAIGame::_currentPlace = 0;
    CAIGame::_current_level = 0;
    for (int type : {1, 3}) {  // the start-up's tables and the global tables, then the level
        CAIGame::SetLoadingType(type);
        const int steps = CAIGame::s_loadingType_Size;
        for (int i = 0; i < steps; ++i)
            CAIGame::Loading_LoadStep(CAIGame::s_loadingType_Data[i]);
        if (type == 1)
            CAIGame::Loading_LoadStep(16);
    }
    CAIGame::s_stateCurrent = STATE_INGAME;
    CAIGame::_drawPress5 = false;
}

inline void frame(CAIGame& game, int x, int y, bool still);

// load(), then one frame thrown away: the surface's first frame after the device came up
// reads back empty, where the game would have shown its loading screen.
inline void loadAndWarm(CAIGame& game)
{
    load();
    frame(game, 0, 0, false);
}

// Where the game camera must stand (1/256 px) for the top tile layer to show level pixel (x, y).
inline int cameraX(int x) { return (x + Display_Border_Left()) * 256; }
inline int cameraY(int y) { return y * 256; }

// One level frame: the camera at (x, y) level pixels, still (inside camera limit 0) or moving;
// the update's drawing steps and the state's paint, flushed to the surface.
inline void frame(CAIGame& game, int x, int y, bool still)
{
    CAIGame::s_cameraX = cameraX(x);
    CAIGame::s_cameraY = cameraY(y);
    CAIGame::s_cameraState = 0;
    CAIGame::s_cameraSubState = still ? 1 : 0;
    CAIGame::s_currentCameraLimitId = still ? 0 : -1;
    CVuvDevice* device = CVuvDevice::GetVuvDevice();
    if (device)
        device->BeginScene2D();
    pravik::video::g_gl.glClearColor(0, 0, 0, 1);
    pravik::video::g_gl.glClear(GL_COLOR_BUFFER_BIT);
    CAIGame::Background_Update();
    CAIGame::UpdateCameraClippingZone();
    CAIGame::ClipObjects();
    CAIGame::Background_PaintElements();
    CAIGame::Foreground_PaintElements();
    game.StateInGamePaint();
    if (device)
        device->EndScene2D();
}

// The surface's top-left width x height pixels as RGBA rows, top row first.
inline std::vector<uint8_t> read(int width, int height)
{
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int r = 0; r < height; ++r) {
        pravik::video::g_gl.glReadPixels(0, height - 1 - r, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        std::copy(row.begin(), row.end(), rows.begin() + std::ptrdiff_t(size_t(r) * size_t(width) * 4));
    }
    return rows;
}

}  // namespace levelscene
