/*
 * Lets the device tests watch a device from the inside. While a CRecordingFactory lives, the
 * device gets its file system, GUI environment and scene manager from it, and each of these writes
 * its creation, the events it is offered and its destruction into one shared Journal.
 * CJournalLogger writes its messages into the same list, so one vector shows the whole order of
 * events. Every writer holds the journal by reference or pointer, so the journal must outlive all
 * of them. makeDevice builds a device from a record in which only the driver type and the receiver
 * are set.
 */
#pragma once
// What the device tests share: a factory that hands out recording stand-ins for the GUI
// environment and the scene manager and notes every creation and destruction in one list, and
// a logger that notes its messages in the same list.

#include "engine/CVuvFactory.h"
#include "engine/IDevice.h"
#include "engine/ILogger.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CFileSystem.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/IVideoDriver.h"

#include <cstdio>
#include <string>
#include <vector>

namespace test {

using Journal = std::vector<std::string>;

// Answers as told and notes what it was offered.
struct SRecordingTarget {
    // Not owned; the journal must outlive the target.
    Journal* journal;
    std::string name;
    bool takes = false;
    bool offered(const pravik::SEvent& event)
    {
        // The entry carries the event's first word, which the tests set as a tag. For example, a
        // GUI offered mouseEvent(2) writes "gui offered 2". The target then answers whatever takes
        // is set to.
        journal->push_back(name + " offered " + std::to_string(event.Words.Word[0]));
        return takes;
    }
};

// A real environment whose user input and receiver are noted instead.
class CRecordingGUI : public pravik::gui::CGUIEnvironment {
public:
    CRecordingGUI(Journal& journal, pravik::io::IFileSystem* fs, pravik::video::IVideoDriver* driver,
                  pravik::IOSOperator* osOperator)
        : CGUIEnvironment(fs, driver, osOperator), target{&journal, "gui"}
    {
    }
    ~CRecordingGUI() override { target.journal->push_back("~gui"); }
    // Replaces the environment's own handling, so an event offered here goes no further than the
    // journal.
    bool postEventFromUser(const pravik::SEvent& event) override { return target.offered(event); }
    // Keeps the pointer instead of passing it on, so a test can compare it with the receiver it
    // gave the device.
    void setUserEventReceiver(pravik::IEventReceiver* r) override { receiver = r; }

    SRecordingTarget target;
    pravik::IEventReceiver* receiver = nullptr;
};

// Writes "NAME offered N" for each event and "~NAME" when destroyed, so two instances stay apart
// in one journal.
class CRecordingSceneManager : public pravik::scene::CSceneManager {
public:
    CRecordingSceneManager(Journal& journal, const char* name) : target{&journal, name} {}
    ~CRecordingSceneManager() override { target.journal->push_back("~" + target.name); }
    bool postEventFromUser(const pravik::SEvent& event) override { return target.offered(event); }

    SRecordingTarget target;
};

// Notes only its destruction; the factory notes its creation.
class CRecordingFileSystem : public pravik::io::CFileSystem {
public:
    explicit CRecordingFileSystem(Journal& journal) : m_journal(journal) {}
    ~CRecordingFileSystem() override { m_journal.push_back("~file system"); }

private:
    Journal& m_journal;
};

// Installed while it lives; the default factory comes back when it goes.
class CRecordingFactory : public pravik::CVuvFactory {
public:
    explicit CRecordingFactory(Journal& journal) : m_journal(journal) {}

    // Writes the journal entry before the object exists. The raw new is adopted by the returned
    // intrusive_ptr.
    boost::intrusive_ptr<pravik::io::IFileSystem> createFileSystem() override
    {
        m_journal.push_back("file system");
        return new CRecordingFileSystem(m_journal);
    }
    pravik::gui::IGUIEnvironment* createGUIEnvironment(const boost::intrusive_ptr<pravik::io::IFileSystem>& fs,
                                                       pravik::video::IVideoDriver* driver,
                                                       pravik::IOSOperator* osOperator) override
    {
        // The entry records what the device passed in. With the null driver and both the file
        // system and the OS operator present, it reads "gui on NullDriver with file system and OS
        // operator".
        m_journal.push_back(std::string("gui on ") + (driver ? driver->getName().c_str() : "no driver") +
                            (fs && osOperator ? " with file system and OS operator" : ""));
        // Holds no reference. The pointer is valid only while the device keeps the environment.
        gui = new CRecordingGUI(m_journal, fs.get(), driver, osOperator);
        return gui;
    }
    pravik::scene::CSceneManager* createSceneManager(pravik::video::IVideoDriver* driver,
                                                     const boost::intrusive_ptr<pravik::io::IFileSystem>& fs,
                                                     pravik::gui::ICursorControl* cursor,
                                                     pravik::gui::IGUIEnvironment* environment) override
    {
        // " with all" is added only when every argument is present and the environment is the very
        // one this factory just made.
        m_journal.push_back(std::string("scene manager") +
                            (driver && fs && cursor && environment == gui ? " with all" : ""));
        sceneManager = new CRecordingSceneManager(m_journal, "scene manager");
        return sceneManager;
    }

    // Not owned. Each points to the last object made and stays null until the device asks for one.
    CRecordingGUI* gui = nullptr;
    CRecordingSceneManager* sceneManager = nullptr;

private:
    Journal& m_journal;
};

// Notes every message as "log: TEXT" and keeps its own count, starting at 1.
class CJournalLogger : public pravik::ILogger {
public:
    explicit CJournalLogger(Journal& journal) : m_journal(journal) {}
    ~CJournalLogger() override { m_journal.push_back("~logger"); }

    // Always reports the information level and ignores attempts to change it. Only narrow-text
    // messages reach the journal; wide ones are dropped.
    pravik::ELOG_LEVEL getLogLevel() const override { return pravik::ELL_INFORMATION; }
    void setLogLevel(pravik::ELOG_LEVEL) override {}
    void log(const char* text, pravik::ELOG_LEVEL level) override { note(text, level); }
    void log(const char* text, const char*, pravik::ELOG_LEVEL level) override { note(text, level); }
    void log(const wchar_t*, const wchar_t*, pravik::ELOG_LEVEL) override {}
    void log(const wchar_t*, pravik::ELOG_LEVEL) override {}
    void vlogf(pravik::ELOG_LEVEL level, const char* format, va_list args) override
    {
        // vsnprintf cuts longer messages to 1023 characters plus the terminator, so the buffer
        // cannot overflow.
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        note(text, level);
    }

private:
    void note(const char* text, pravik::ELOG_LEVEL level)
    {
        // The number in the entry is the level as an integer, so an information message reads "log
        // 1: TEXT". Null text is written as empty.
        m_journal.push_back("log " + std::to_string(int(level)) + ": " + (text ? text : ""));
    }
    Journal& m_journal;
};

// Adopts the reference that createDeviceEx returns. The result is null when creation fails.
inline boost::intrusive_ptr<pravik::IDevice> makeDevice(pravik::video::E_DRIVER_TYPE type,
                                                        pravik::IEventReceiver* receiver = nullptr)
{
    pravik::SCreationParameters parameters;
    parameters.DriverType = type;
    parameters.EventReceiver = receiver;
    return boost::intrusive_ptr<pravik::IDevice>(pravik::createDeviceEx(parameters), false);
}

}  // namespace test
