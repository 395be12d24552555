// The application's side of the shell: the two directories every path is formed from, the
// application's start, turn, pause and resume, touch forwarding into the touch tracker and
// accelerometer samples into the sensors; and the device's services the game asks for (web
// links, the network, social posts, whether an input script plays), so game/ never calls the
// platform itself. Directories are absolute (the start-up working
// directory) and end in a slash: data "<cwd>/app/native/data/", save "<cwd>/data/".
#pragma once

#include <string>

#include <cstdio>

constexpr int APP_PATH_SIZE = 1024;
extern char g_appPath[APP_PATH_SIZE];    // the data directory
extern char m_gSavPath[APP_PATH_SIZE];   // the save directory
extern int m_timerForResume;             // turns until the deferred resume
extern char g_cachePath[APP_PATH_SIZE];  // the sound cache's directory; empty: the save directory

const char* SoundCacheFolder();  // g_cachePath, else the save directory

void GetConfigFilePath(char* buffer, const char* name);  // data directory + name
void GetSaveFilePath(char* buffer, const char* name);    // save directory + name
bool openBrowser(const char* url);                       // false when no browser could be opened
int IsNetWorkEnable(int);
// A post on a social network: `inform` is asked what the post holds, and `publish` hears between
// two frames 1 (published) or 0 (closed without posting). A second post before that replaces it.
using SocialInform = void (*)(int& language, int& type, int& score);
using SocialPublish = void (*)(int result);
void postOnSocialNetwork(SocialInform inform, SocialPublish publish);
// An input script plays: every clock moves 16 ms a frame and its test lines are obeyed.
bool IsScriptedRun();
// The desktop's steer held now, -1 (full left) to 1 (full right): keys, d-pad or stick.
double SteerStrength();
// A text is being typed: the keyboard is shown, and the desktop's keys type instead of acting.
void ShowTextKeyboard(bool shown);
// The device the player last used, for the menus' focus and the prompts' words.
enum class InputDevice { Touch, Mouse, Keys, Pad };
InputDevice LastInputDevice();
// The Controls screen's keys: actions 0 move left, 1 move right, 2 serve/fire, 3 pause, 4 back;
// columns 0 and 1 an action's keys, 2 its pad button. A capture takes the next key or button.
std::string BindingName(int action, int column);  // empty: none
void StartBindingCapture();
void StopBindingCapture();
bool TakeBindingCapture(bool& pad, int& code);
void Bind(int action, int column, int code);
void ResetBindings();

class AppPlaybook {
public:
    static AppPlaybook& instance();
    virtual ~AppPlaybook() = default;

    // Takes the directories from the working directory, unless the program chose them with
    // SetDirectories; false (with a message) when they do not fit their buffers.
    static bool InitDirectories();
    // Absolute folders, each ending in a slash; false (with a message) when one does not fit.
    static bool SetDirectories(const char* data, const char* save);
    // The sound cache's own directory (absolute, ending in a slash); false when it does not fit.
    static bool SetCacheDirectory(const char* cache);

    bool onAppInit(int width, int height);  // false when the application could not start
    void onAppUpdate();
    void onAppPause();
    void onAppResume();
    void onAppDestroy() {}
    void onTouchPress(int id, int x, int y);
    void onTouchMove(int id, int x, int y);
    void onTouchRelease(int id, int x, int y);
    void onAccelerometer(double a, double b, double c);

    // A mode starting with 'r' on a path without ".sav" opens the path; anything else opens the
    // path's file name inside the start-up "data" folder.
    FILE* customFopen(const char* path, const char* mode) const;

private:
    AppPlaybook();
    char m_dataFolder[APP_PATH_SIZE + 8] = {};
};
