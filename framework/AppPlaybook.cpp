/*
 * Provides the shell's side of the application. It keeps the data, save and sound cache
 * directories in global buffers, forwards the platform's services and key binding calls, and turns
 * life events and touches into calls on the current game. The directories must be settled, by
 * SetDirectories or else from the working directory, before instance() first runs, because its
 * constructor copies the save folder and hands the data and cache folders to the sound conversion.
 * Resume is deferred: onAppResume only arms a counter that the next onAppUpdate consumes.
 */
#include "framework/AppPlaybook.h"
#include "base/TerminalText.h"

#include "framework/CGame.h"
#include "framework/CPhoneDevice.h"
#include "framework/CTouchPad.h"
#include "framework/ScriptAudio.h"

#include "audio/decoders/FileFormatConversion.h"
#include "engine/os/DebugOutput.h"
#include "platform/Bps.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/KeyBindings.h"

#include <cstdint>
#include <cstring>
#include <unistd.h>

char g_appPath[APP_PATH_SIZE];
char m_gSavPath[APP_PATH_SIZE];
int m_timerForResume = 0;
char g_cachePath[APP_PATH_SIZE];

// An empty cache buffer, the state until SetCacheDirectory succeeds, sends sound cache files to
// the save directory.
const char* SoundCacheFolder() { return g_cachePath[0] ? g_cachePath : m_gSavPath; }

void GetConfigFilePath(char* buffer, const char* name) { std::sprintf(buffer, "%s%s", g_appPath, name); }

void GetSaveFilePath(char* buffer, const char* name) { std::sprintf(buffer, "%s%s", m_gSavPath, name); }

bool openBrowser(const char* url)
{
    if (!url)
        return false;
    // The platform may report an error text through error; it is released whether or not the call
    // succeeded.
    char* error = nullptr;
    const bool opened = platform::navigator_invoke(url, &error) == platform::BPS_SUCCESS;
    platform::bps_free(error);
    return opened;
}

void postOnSocialNetwork(SocialInform inform, SocialPublish publish) { platform::social_post(inform, publish); }

bool IsScriptedRun() { return platform::Clock::scripted(); }

double SteerStrength() { return platform::input_steer(); }

void ShowTextKeyboard(bool shown) { shown ? platform::virtualkeyboard_show() : platform::virtualkeyboard_hide(); }

InputDevice LastInputDevice() { return InputDevice(int(platform::input_device())); }

std::string BindingName(int action, int column) { return platform::bindingName(action, column); }
void StartBindingCapture() { platform::input_capture_start(); }
void StopBindingCapture() { platform::input_capture_stop(); }
bool TakeBindingCapture(bool& pad, int& code) { return platform::input_captured(pad, code); }
void Bind(int action, int column, int code) { platform::bind(action, column, code); }
void ResetBindings() { platform::resetBindings(); }

int IsNetWorkEnable(int)
{
    // The argument is ignored. available starts false, so the answer is 0 unless the query reports
    // availability.
    bool available = false;
    platform::netstatus_get_availability(&available);
    return available ? 1 : 0;
}

namespace {
// Set by a successful SetDirectories, so that InitDirectories no longer replaces the chosen
// folders with working-directory ones.
bool g_directoriesChosen = false;
}  // namespace

bool AppPlaybook::SetDirectories(const char* data, const char* save)
{
    const int d = std::snprintf(g_appPath, sizeof g_appPath, "%s", data);
    const int s = std::snprintf(m_gSavPath, sizeof m_gSavPath, "%s", save);
    // snprintf returns the full length it wanted, so a result of APP_PATH_SIZE or more means the
    // path was cut. Both buffers are then emptied rather than left holding a cut path.
    if (d < 0 || d >= APP_PATH_SIZE || s < 0 || s >= APP_PATH_SIZE) {
        std::fprintf(stderr, "quendrax: %s\n", base::tr("the data or save folder's path is too long").c_str());
        g_appPath[0] = m_gSavPath[0] = 0;
        return false;
    }
    g_directoriesChosen = true;
    return true;
}

bool AppPlaybook::SetCacheDirectory(const char* cache)
{
    const int n = std::snprintf(g_cachePath, sizeof g_cachePath, "%s", cache ? cache : "");
    if (n < 0 || n >= APP_PATH_SIZE) {
        std::fprintf(stderr, "quendrax: %s\n", base::tr("the sound cache folder's path is too long").c_str());
        g_cachePath[0] = 0;
        return false;
    }
    return true;
}

bool AppPlaybook::InitDirectories()
{
    if (g_directoriesChosen)
        return true;
    char cwd[APP_PATH_SIZE];
    if (!getcwd(cwd, sizeof cwd)) {
        std::fprintf(stderr, "quendrax: %s\n", base::tr("the working directory is too long or unreadable").c_str());
        return false;
    }
    // Example: a working directory of /apps/q gives data /apps/q/app/native/data/ and save
    // /apps/q/data/.
    const int data = std::snprintf(g_appPath, sizeof g_appPath, "%s/app/native/data/", cwd);
    const int save = std::snprintf(m_gSavPath, sizeof m_gSavPath, "%s/data/", cwd);
    if (data < 0 || data >= APP_PATH_SIZE || save < 0 || save >= APP_PATH_SIZE) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("the working directory is too long for the data paths").c_str());
        g_appPath[0] = m_gSavPath[0] = 0;
        return false;
    }
    return true;
}

AppPlaybook& AppPlaybook::instance()
{
    static AppPlaybook playbook;
    return playbook;
}

AppPlaybook::AppPlaybook()
{
    if (!g_appPath[0])
        InitDirectories();
    // "data" against the start-up directory, so a later change of directory cannot move it.
    // The save directory without its final slash is that folder.
    const std::size_t n = std::strlen(m_gSavPath);
    // Example: save /apps/q/data/ (13 characters) gives the data folder /apps/q/data. The n ?
    // guard keeps an empty save path from wrapping the precision.
    std::snprintf(m_dataFolder, sizeof m_dataFolder, "%.*s", int(n ? n - 1 : 0), m_gSavPath);
    kez::FileFormatConversion::SetFolders(g_appPath, SoundCacheFolder());
    std::printf("quendrax: save: %s\nquendrax: data: %s\n", m_gSavPath, g_appPath);
    std::fflush(stdout);
}

bool AppPlaybook::onAppInit(int, int)
{
    // Cleared so that a resume armed before start-up does not fire during the first turns.
    m_timerForResume = 0;
    CGame* game = new CGame;
    if (!game->OnInitialize())
        return false;
    pravik::os::debugPrintf("INITIALIZED\n");
    return true;
}

void AppPlaybook::onAppUpdate()
{
    CGame* game = CGame::GetGame();
    // With the counter at 0 the game runs its loop. When the counter is armed to 1, this turn
    // calls Resume instead and drops it to 0, so the loop restarts on the next turn. A counter
    // above 1 only counts down, skipping the loop, until the turn it reaches 1.
    if (m_timerForResume <= 0) {
        if (game)
            game->OnMainLoop();
    } else if (m_timerForResume-- == 1 && game) {
        game->Resume();
    }
    // The audio frame end is signalled every turn, whether the game looped, resumed or is absent.
    ScriptAudio::FrameDone();
}

void AppPlaybook::onAppPause()
{
    if (CGame* game = CGame::GetGame())
        game->Pause();
}

void AppPlaybook::onAppResume() { m_timerForResume = 1; }

namespace {
// The touch id becomes the pad's touch key, so the press, moves and release of one finger reach
// the pad with the same key.
void* touchKey(int id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
}  // namespace

void AppPlaybook::onTouchPress(int id, int x, int y)
{
    CGame* game = CGame::GetGame();
    if (!game || !game->GetTouchPad())
        return;
    // Coordinates are rescaled in place to the game's 480-based space before the pad sees them.
    game->TranslateMousePositionTo480Size(&x, &y);
    game->GetTouchPad()->PadTouchEvent(x, y, touchKey(id), 1);
}

void AppPlaybook::onTouchMove(int id, int x, int y)
{
    CGame* game = CGame::GetGame();
    if (!game || !game->GetTouchPad())
        return;
    game->TranslateMousePositionTo480Size(&x, &y);
    game->GetTouchPad()->PadMoveEvent(x, y, touchKey(id));
}

void AppPlaybook::onTouchRelease(int id, int x, int y)
{
    CGame* game = CGame::GetGame();
    if (!game || !game->GetTouchPad())
        return;
    game->TranslateMousePositionTo480Size(&x, &y);
    game->GetTouchPad()->PadUntouchEvent(x, y, touchKey(id), 1);
}

void AppPlaybook::onAccelerometer(double a, double b, double c)
{
    // Each axis is scaled by 0.16 and the third is also inverted: a reading of (1, 0, 1) becomes
    // (0.16, 0, -0.16).
    CPhoneDevice::GetInstance()->SetAccelerometer(a * 0.16, b * 0.16, c * -0.16);
}

FILE* AppPlaybook::customFopen(const char* path, const char* mode) const
{
    // Reads of non-save files use the path as given. Writes and any .sav path go to the data
    // folder under the path's last component.
    if (mode[0] == 'r' && !std::strstr(path, ".sav"))
        return std::fopen(path, mode);
    const char* name = std::strrchr(path, '/');
    char full[APP_PATH_SIZE * 2];
    // name keeps its leading slash, so a slash is added only when the path has none.
    // 'saves/slot.sav' becomes the data folder plus /slot.sav, and 'opt.cfg' opened with 'w'
    // becomes the data folder plus /opt.cfg.
    std::snprintf(full, sizeof full, "%s%s%s", m_dataFolder, name ? "" : "/", name ? name : path);
    return std::fopen(full, mode);
}
