// Device base: construction and destruction order, event routing, the run turn, versions.

#include "engine/IDevice.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/CLogger.h"
#include "engine/CTimer.h"
#include "engine/CVuvFactory.h"
#include "engine/EngineServices.h"
#include "engine/IOSOperator.h"
#include "engine/Initialization.h"
#include "engine/collada/BuiltInMaterialTypes.h"
#include "engine/collada/CAnimationStreamingManager.h"
#include "engine/collada/CResFileManager.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/gui/ICursorControl.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/IFileSystem.h"
#include "engine/os/Printer.h"
#include "engine/os/DebugOutput.h"
#include "engine/os/Timer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/task/CTaskHandler.h"
#include "engine/video/C2DDriver.h"
#include "engine/video/IVideoDriver.h"

namespace pravik {

IDevice::IDevice(const SCreationParameters& parameters)
    : IReferenceCounted(1), m_eventReceiver(parameters.EventReceiver), m_creationParameters(parameters)
{
    // Created first and deleted first in the destructor.
    m_graphicsTaskHandler = new task::CCpuGraphicsTaskHandler();
    // Runs the registered start-up steps only for the first live device.
    init();
    m_animationStreamingManager = new collada::CAnimationStreamingManager();  // becomes its Instance
    // The tables are in place before any driver exists and stay until it is gone.
    installEngineServices();
    m_timer = new CTimer();
    os::Timer::initTimer();

    // Reuses an installed logger: the grab is this device's own reference, and a CLogger is
    // pointed at this device's receiver.
    if (os::Printer::Logger) {
        m_logger = os::Printer::Logger;
        m_logger->grab();
        if (auto* logger = dynamic_cast<CLogger*>(m_logger)) logger->setReceiver(m_eventReceiver);
    }
    // A no-op when a logger was installed; otherwise it stores null, because m_logger is still
    // null.
    os::Printer::Logger = m_logger;

    os::debugPrintf("Creating FILE SYSTEM IDEVICE\n");
    m_fileSystem = CVuvFactory::getInstance()->createFileSystem();

    os::Printer::log((std::string("Pravik Engine version ") + PRAVIK_SDK_VERSION).c_str(), ELL_INFORMATION);
    // A mismatch only logs a warning; construction goes on.
    checkVersion(parameters.EngineVersion);
}

IDevice::~IDevice()
{
    // The graphics task handler goes before the scene and the driver it may work with.
    delete m_graphicsTaskHandler;
    m_graphicsTaskHandler = nullptr;

    if (m_sceneManager) m_sceneManager->drop();
    m_sceneManager = nullptr;
    // Scene-file nodes release their files through the manager, so it goes after the scene.
    if (m_resFileManager) m_resFileManager->drop();
    m_resFileManager = nullptr;
    // Scenes and files are gone: nothing holds a block any more.
    delete m_animationStreamingManager;
    m_animationStreamingManager = nullptr;

    if (m_guiEnvironment) m_guiEnvironment->drop();
    m_guiEnvironment = nullptr;
    // The driver's 2D pointer is cleared only while it still points at this object, so the driver
    // never keeps the object dropped next, and a different 2D driver set since is left in place.
    if (m_2dDriver) {
        if (m_videoDriver && m_videoDriver->get2DDriver() == m_2dDriver) m_videoDriver->set2DDriver(nullptr);
        m_2dDriver->drop();
    }
    m_2dDriver = nullptr;
    // The driver goes after the GUI and the 2D object that draw through it.
    if (m_videoDriver) m_videoDriver->drop();
    m_videoDriver = nullptr;

    // Releases the reference taken in setInputReceivingSceneManager.
    if (m_inputReceivingSceneManager) m_inputReceivingSceneManager->drop();
    m_inputReceivingSceneManager = nullptr;
    // Materials a scene held drop their textures through the tables, so they go only now.
    removeEngineServices();

    if (m_cursorControl) m_cursorControl->drop();
    m_cursorControl = nullptr;
    if (m_osOperator) m_osOperator->drop();
    m_osOperator = nullptr;
    if (m_timer) m_timer->drop();
    m_timer = nullptr;

    // Matches the init in the constructor; the last device runs the steps in reverse.
    exit();

    if (m_logger) {
        ILogger* logger = m_logger;
        // Cleared before the drop, so the member never names a destroyed logger.
        m_logger = nullptr;
        // Only a destroyed logger is taken out of the printer; another one installed since stays.
        if (logger->drop() && os::Printer::Logger == logger) os::Printer::Logger = nullptr;
    }

    m_postedEvents.clear();
    // The device's file-system reference is released last, after everything built on it.
    m_fileSystem.reset();
}

// The subclass must already have set the driver, OS operator and cursor control, because they are
// passed on here. With no driver, no 2D object is made and the factory receives null.
void IDevice::createGUIAndScene()
{
    // The driver's static 2D forms draw through the device's drawing object.
    if (m_videoDriver) {
        m_2dDriver = new video::C2DDriver(m_videoDriver);
        m_videoDriver->set2DDriver(m_2dDriver);
    }
    CVuvFactory* factory = CVuvFactory::getInstance();
    m_guiEnvironment = factory->createGUIEnvironment(m_fileSystem, m_videoDriver, m_osOperator);
    m_sceneManager = factory->createSceneManager(m_videoDriver, m_fileSystem, m_cursorControl, m_guiEnvironment);
    // Needs the scene manager, so it is built after it.
    m_resFileManager = new collada::CResFileManager(m_fileSystem, m_videoDriver, m_sceneManager);
    // The scene-file builder, unless the application installed its own.
    if (!video::CMaterialRendererManager::getBuiltInBuilder())
        video::CMaterialRendererManager::setBuiltInBuilder(&collada::buildBuiltInMaterialTypes);
    // Always replaced, unlike the built-in builder above.
    video::CMaterialRendererManager::setEffectFileBuilder(&collada::buildEffectFromFile);
    // Re-applies the receiver so the new GUI environment gets it as its user receiver.
    setEventReceiver(m_eventReceiver);
}

void IDevice::setEventReceiver(IEventReceiver* receiver)
{
    m_eventReceiver = receiver;
    // Only a CLogger forwards to the receiver; other loggers are left alone.
    if (auto* logger = dynamic_cast<CLogger*>(m_logger)) logger->setReceiver(receiver);
    if (m_guiEnvironment) m_guiEnvironment->setUserEventReceiver(receiver);
}

void IDevice::setInputReceivingSceneManager(scene::CSceneManager* sceneManager)
{
    // Setting the same manager changes no count; null clears the override.
    if (sceneManager == m_inputReceivingSceneManager) return;
    if (sceneManager) sceneManager->grab();
    if (m_inputReceivingSceneManager) m_inputReceivingSceneManager->drop();
    m_inputReceivingSceneManager = sceneManager;
}

bool IDevice::postEventFromUser(const SEvent& event, bool queued)
{
    if (queued) {
        m_postedEvents.push_back(event);
        return true;
    }
    if (m_eventReceiver && m_eventReceiver->onEvent(event)) return true;
    if (m_guiEnvironment && m_guiEnvironment->postEventFromUser(event)) return true;
    // The override wins; without it the device's own scene manager gets the event.
    scene::CSceneManager* sceneManager = m_inputReceivingSceneManager ? m_inputReceivingSceneManager : m_sceneManager;
    return sceneManager && sceneManager->postEventFromUser(event);
}

bool IDevice::postMouseEventFromUser(SEvent& event, bool queued)
{
    if (m_videoDriver) {
        if (auto* screen =
                dynamic_cast<const video::IVideoDriver::IFramebuffer*>(m_videoDriver->getBottomRenderTarget())) {
            // Adjusts the caller's event in place: with the area at (100, 50), a click at (130,
            // 70) becomes (30, 20). Only a framebuffer bottom target shifts it.
            event.MouseInput.X -= screen->m_areaX;
            event.MouseInput.Y -= screen->m_areaY;
        }
    }
    return postEventFromUser(event, queued);
}

bool IDevice::run()
{
    while (!m_postedEvents.empty()) {
        // Copied before pop_front destroys the element. Events queued while delivering land at the
        // back and are delivered in this same loop.
        const SEvent event = m_postedEvents.front();
        m_postedEvents.pop_front();
        postEventFromUser(event, false);
    }
    m_graphicsTaskHandler->run(false);
    return runImpl();
}

bool IDevice::checkVersion(const char* version)
{
    // A null version counts as a mismatch and shows as empty text in the warning.
    if (version && std::strcmp(version, PRAVIK_SDK_VERSION) == 0) return true;
    const std::string text = std::string("Warning: The library version of the Pravik Engine (") + PRAVIK_SDK_VERSION +
                             ") does not match the version the application was compiled with (" +
                             (version ? version : "") + "). This may cause problems.";
    os::Printer::log(text.c_str(), ELL_WARNING);
    return false;
}

}  // namespace pravik
