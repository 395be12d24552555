/*
 * Checks the bps-style event layer: each domain delivers only after its request call, each
 * accessor answers only for its own kind of event, quit signals become navigator exits, the locale
 * comes from the environment, a web link is only printed, and sensors, network status and screen
 * windows behave without a script. Each fixture test starts with the script variable unset, the
 * script player reset and bps initialized, and ends by shutting bps down and dropping any forced
 * network answer. drain pulls every queued event without waiting and writes each as "domain:code",
 * so a whole sequence compares as one vector.
 */
#include "platform/Bps.h"

#include "platform/EventHub.h"
#include "platform/QuitSignals.h"
#include "platform/ScriptPlayer.h"
#include "tests/support/DebugLogOn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

using namespace platform;

namespace {

class EventServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the script variable and resetting the player keeps a script left over from the
        // shell or an earlier test from feeding events or accelerometer lines into this one.
        unsetenv("QUENDRAX_SCRIPT");
        ScriptPlayer::instance().reset();
        ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    }
    void TearDown() override
    {
        bps_shutdown();
        // Undoes any netstatus_force from the test body so a forced answer does not carry into the
        // next test.
        netstatus_force(-1);
    }

    static std::vector<std::string> drain()
    {
        std::vector<std::string> out;
        bps_event_t* ev = nullptr;
        // A timeout of 0 makes this a poll; an empty queue still answers success but with a null
        // event, which is what ends the loop.
        while (bps_get_event(&ev, 0) == BPS_SUCCESS && ev)
            out.push_back(std::to_string(bps_event_get_domain(ev)) + ":" + std::to_string(bps_event_get_code(ev)));
        return out;
    }
};

}  // namespace

TEST_F(EventServices, OnlyRequestedDomainsAreDelivered)
{
    screen_context_t ctx = nullptr;
    ASSERT_EQ(screen_create_context(&ctx, 0), 0);
    EventHub& hub = EventHub::instance();
    hub.pushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 0, 1, 2);
    hub.pushExit();
    hub.pushKeyboard(VIRTUALKEYBOARD_EVENT_VISIBLE);
    // Nothing has been requested yet, so all three pushes are dropped; the drain after the
    // requests shows they were not held for later either.
    EXPECT_TRUE(drain().empty());

    screen_request_events(ctx);
    navigator_request_events(0);
    hub.pushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 0, 1, 2);
    hub.pushExit();
    hub.pushKeyboard(VIRTUALKEYBOARD_EVENT_VISIBLE);
    hub.pushWindowState(NAVIGATOR_WINDOW_INVISIBLE);
    const std::string screen = std::to_string(screen_get_domain()), nav = std::to_string(navigator_get_domain());
    // The keyboard push is left out because its domain was not requested; the touch, the exit and
    // the window state arrive in push order.
    EXPECT_EQ(drain(), (std::vector<std::string>{screen + ":0", nav + ":2", nav + ":3"}));

    virtualkeyboard_request_events(0);
    screen_stop_events(ctx);
    hub.pushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 0, 1, 2);
    hub.pushKeyboard(VIRTUALKEYBOARD_EVENT_HIDDEN);
    // Requesting the keyboard while stopping the screen reverses which push gets through: only the
    // hidden-keyboard event is delivered.
    EXPECT_EQ(drain(), (std::vector<std::string>{std::to_string(virtualkeyboard_get_domain()) + ":2"}));
    screen_destroy_context(ctx);
}

TEST_F(EventServices, EventAccessorsAnswerForTheirOwnKindOnly)
{
    navigator_request_events(0);
    EventHub::instance().pushExit();
    bps_event_t* ev = nullptr;
    ASSERT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
    ASSERT_NE(ev, nullptr);
    // An exit is a navigator event, so the screen accessor gives null and the window-state
    // accessor gives -1.
    EXPECT_EQ(screen_event_get_event(ev), nullptr);
    EXPECT_EQ(navigator_event_get_window_state(ev), -1);
    EXPECT_FALSE(navigator_event_is_close_request(ev)) << "a plain exit asks nobody";
    // The queue is empty again, so the call succeeds with a null event.
    EXPECT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
    EXPECT_EQ(ev, nullptr);
    // A close request carries the same NAVIGATOR_EXIT code as a plain exit and differs only in
    // what navigator_event_is_close_request answers.
    EventHub::instance().pushCloseRequest();
    ASSERT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_code(ev), NAVIGATOR_EXIT);
    EXPECT_TRUE(navigator_event_is_close_request(ev));
    EventHub::instance().pushWindowState(NAVIGATOR_WINDOW_INVISIBLE);
    ASSERT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
    EXPECT_FALSE(navigator_event_is_close_request(ev));
    // Null events and a null out-pointer are refused rather than dereferenced.
    EXPECT_FALSE(navigator_event_is_close_request(nullptr));
    EXPECT_EQ(bps_event_get_domain(nullptr), BPS_FAILURE);
    EXPECT_EQ(bps_get_event(nullptr, 0), BPS_FAILURE);

    int v = 0;
    // errno is cleared first so the EINVAL below can only have come from this call.
    errno = 0;
    EXPECT_EQ(screen_get_event_property_iv(nullptr, SCREEN_PROPERTY_TYPE, &v), -1);
    EXPECT_EQ(errno, EINVAL);
}

// SIGINT, SIGTERM and SIGHUP become the navigator's exit at the pump's next turn, held while
// nobody listens for the navigator (a signal during the start), one exit a signal; the first
// signal is the one the process ends by. A signal ignored by whoever started us stays ignored.
TEST_F(EventServices, AQuitSignalIsTheNavigatorsExitOnceTheGameListens)
{
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    // The three earlier dispositions are saved because catchQuitSignals replaces them; they are
    // put back at the end of the test.
    struct sigaction was[3]{};
    for (int i = 0; i < 3; ++i)
        sigaction(signals[i], nullptr, &was[i]);
    // With SIGHUP ignored before the call, catchQuitSignals leaves it ignored.
    std::signal(SIGHUP, SIG_IGN);
    catchQuitSignals();
    struct sigaction hup {};
    sigaction(SIGHUP, nullptr, &hup);
    EXPECT_EQ(hup.sa_handler, SIG_IGN);
    // SIGHUP goes back to its default and is caught again, so the SIGHUP raised below reaches the
    // quit handling.
    std::signal(SIGHUP, SIG_DFL);
    catchQuitSignals();

    const std::string exit = std::to_string(navigator_get_domain()) + ":" + std::to_string(NAVIGATOR_EXIT);
    // The signal is recorded at once, but its exit is held while no one has requested navigator
    // events.
    std::raise(SIGTERM);
    EXPECT_EQ(quitSignal(), SIGTERM);
    EXPECT_TRUE(quitAsked().load());
    EXPECT_TRUE(drain().empty());
    navigator_request_events(0);
    // Requesting navigator events releases exactly one held exit.
    EXPECT_EQ(drain(), (std::vector<std::string>{exit}));
    EXPECT_TRUE(drain().empty()) << "one exit a signal";
    // Two signals raised between drains give a single exit on the next drain.
    std::raise(SIGHUP);
    std::raise(SIGINT);
    EXPECT_EQ(drain(), (std::vector<std::string>{exit}));
    EXPECT_EQ(quitSignal(), SIGTERM) << "the first stands";

    // Clears the recorded signal so a later test starts with none.
    setQuitSignalForTest(0);
    for (int i = 0; i < 3; ++i)
        sigaction(signals[i], &was[i], nullptr);
}

TEST_F(EventServices, LocaleComesFromLcAllLcMessagesThenLang)
{
    const char* const kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The three variables are saved, with whether each was set at all, so they can be restored
    // exactly after the loop.
    std::string kept[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(kNames[i]);
        had[i] = v != nullptr;
        kept[i] = v ? v : "";
    }
    // The first non-empty variable among LC_ALL, LC_MESSAGES and LANG decides the locale. For
    // example, "fr_FR.UTF-8" gives fr and FR with the encoding dropped, "de" gives an empty
    // country, and "C" or an empty value gives en and US, even when "C" in LC_ALL hides a usable
    // LC_MESSAGES.
    const struct {
        const char* lcAll;  // nullptr: unset
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* country;
    } kCases[] = {
        {nullptr, nullptr, "fr_FR.UTF-8", "fr", "FR"},
        {nullptr, nullptr, "pt_BR", "pt", "BR"},
        {nullptr, nullptr, "de", "de", ""},
        {nullptr, nullptr, "C", "en", "US"},
        {nullptr, nullptr, "", "en", "US"},
        {nullptr, nullptr, "ja_JP.eucJP@cjk", "ja", "JP"},
        {"ko_KR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ko", "KR"},
        {nullptr, "zh_CN.UTF-8", "fr_FR.UTF-8", "zh", "CN"},
        {"", "it_IT.UTF-8", "fr_FR.UTF-8", "it", "IT"},  // an empty variable counts as unset
        {"", "", "es_ES.UTF-8", "es", "ES"},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", "en", "US"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " + c.lang);
        const char* values[3] = {c.lcAll, c.lcMessages, c.lang};
        // Every case sets or unsets all three variables, so nothing from the previous case
        // survives.
        for (int i = 0; i < 3; ++i)
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        char* language = nullptr;
        char* country = nullptr;
        // locale_get hands back two allocated strings that the caller releases with bps_free.
        ASSERT_EQ(locale_get(&language, &country), BPS_SUCCESS);
        EXPECT_STREQ(language, c.language);
        EXPECT_STREQ(country, c.country);
        bps_free(language);
        bps_free(country);
    }
    // Restores each variable to its earlier value, or unsets it if it was unset.
    for (int i = 0; i < 3; ++i)
        if (had[i])
            setenv(kNames[i], kept[i].c_str(), 1);
        else
            unsetenv(kNames[i]);
}

// Without a desktop to hand it to, the call says that no browser opened; the link is a debug line.
TEST_F(EventServices, WebLinkIsPrinted)
{
    // The scoped switch turns the debug log on so the "Opening" line reaches the captured stdout.
    test::DebugLogOn debug;
    testing::internal::CaptureStdout();
    char* error = nullptr;
    // The call fails but still fills error with a caller-owned message.
    EXPECT_EQ(navigator_invoke("http://example.org/store/tablet.php", &error), BPS_FAILURE);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "no browser could be opened");
    bps_free(error);
    error = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Opening http://example.org/store/tablet.php\n");

    // A null link also fails and also allocates an error string that must be freed.
    EXPECT_EQ(navigator_invoke(nullptr, &error), BPS_FAILURE);
    ASSERT_NE(error, nullptr);
    bps_free(error);
}

TEST_F(EventServices, SensorsAndNetworkWithoutScript)
{
    // Setting a frequency succeeds even though no sensor is reported as supported.
    EXPECT_EQ(accelerometer_set_update_frequency(ACCELEROMETER_FREQUENCY_25HZ), BPS_SUCCESS);
    EXPECT_FALSE(accelerometer_is_supported()) << "no tilt sensor without a script's accel lines";
    double x = 1, y = 1, z = 1;
    // The outputs start at 1, so reading 0 for each shows that the call wrote all three.
    EXPECT_EQ(accelerometer_read_forces(&x, &y, &z), BPS_SUCCESS);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 0.0);

    bool available = false;
    // netstatus_force pins the availability answer; after -1 only the call's success is checked,
    // not the value.
    netstatus_force(1);
    EXPECT_EQ(netstatus_get_availability(&available), BPS_SUCCESS);
    EXPECT_TRUE(available);
    netstatus_force(0);
    EXPECT_EQ(netstatus_get_availability(&available), BPS_SUCCESS);
    EXPECT_FALSE(available);
    netstatus_force(-1);
    EXPECT_EQ(netstatus_get_availability(&available), BPS_SUCCESS);
}

// A plain TEST outside the fixture, so bps is not initialized for it.
TEST(Screen, WindowKeepsItsPropertiesAndRefusesBadOnes)
{
    screen_context_t ctx = nullptr;
    screen_window_t win = nullptr;
    ASSERT_EQ(screen_create_context(&ctx, SCREEN_APPLICATION_CONTEXT), 0);
    ASSERT_EQ(screen_create_window(&win, ctx), 0);
    int size[2] = {0, 0};
    ASSERT_EQ(screen_get_window_property_iv(win, SCREEN_PROPERTY_SIZE, size), 0);
    // A new window starts at 600 by 1024.
    EXPECT_EQ(size[0], 600);
    EXPECT_EQ(size[1], 1024);

    const struct {
        int property;
        int value;
    } kSet[] = {{SCREEN_PROPERTY_FORMAT, SCREEN_FORMAT_RGBA8888},
                {SCREEN_PROPERTY_ALPHA_MODE, 1},
                {SCREEN_PROPERTY_USAGE, 0x218},
                {SCREEN_PROPERTY_ROTATION, 90},
                {SCREEN_PROPERTY_SWAP_INTERVAL, 1},
                {SCREEN_PROPERTY_ZORDER, 0}};
    for (const auto& s : kSet) {
        SCOPED_TRACE(s.property);
        // got starts at -7 so a getter that wrote nothing would fail the comparison.
        int got = -7;
        EXPECT_EQ(screen_set_window_property_iv(win, s.property, &s.value), 0);
        EXPECT_EQ(screen_get_window_property_iv(win, s.property, &got), 0);
        EXPECT_EQ(got, s.value);
    }
    // A zero width and a height of 1 << 30 are both refused.
    const int bad[2] = {0, 1024}, huge[2] = {600, 1 << 30};
    EXPECT_EQ(screen_set_window_property_iv(win, SCREEN_PROPERTY_SIZE, bad), -1);
    EXPECT_EQ(screen_set_window_property_iv(win, SCREEN_PROPERTY_SIZE, huge), -1);
    const int one = 1;
    errno = 0;
    // An unknown property number fails with errno set to EINVAL.
    EXPECT_EQ(screen_set_window_property_iv(win, 9999, &one), -1);
    EXPECT_EQ(errno, EINVAL);
    // Only two buffers are accepted; a request for three fails.
    EXPECT_EQ(screen_create_window_buffers(win, 3), -1);
    EXPECT_EQ(screen_create_window_buffers(win, 2), 0);
    EXPECT_EQ(screen_set_window_property_iv(nullptr, SCREEN_PROPERTY_ZORDER, &one), -1);
    EXPECT_EQ(screen_destroy_window(win), 0);
    EXPECT_EQ(screen_destroy_context(ctx), 0);
}
