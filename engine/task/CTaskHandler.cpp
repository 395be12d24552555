/*
 * Handler ids and CPU workers. Each handler claims the lowest free bit of UsedID under UsedIDMutex
 * and gives it back on destruction. CPU and graphics handlers also record their bit in their
 * class's HandlersMask. init starts workers that each own a CPU handler and loop on run(true),
 * which takes the next matching task, runs it and deletes it when managed.
 */
#include "engine/task/CTaskHandler.h"

#include "engine/task/CTaskManager.h"
#include "engine/thread/CThread.h"
#include "engine/thread/this_thread.h"

namespace pravik::task {

std::uint32_t CTaskHandler::UsedID = 0;
constinit thread::CMutex CTaskHandler::UsedIDMutex;
std::uint32_t CCpuTaskHandler::HandlersMask = 0;
std::int32_t CCpuTaskHandler::ThreadsCount = 0;
thread::IThread* CCpuTaskHandler::Threads[16] = {};
std::uint32_t CCpuGraphicsTaskHandler::HandlersMask = 0;

CTaskHandler::CTaskHandler(std::uint32_t taskType) : m_id(std::uint32_t(-1)), m_taskType(taskType)
{
    thread::SScopedLock lock(UsedIDMutex);
    std::uint32_t bit = 1;
    while (bit != 0 && (UsedID & bit)) bit <<= 1;
    m_id = bit;
    UsedID |= bit;
}

CTaskHandler::~CTaskHandler()
{
    thread::SScopedLock lock(UsedIDMutex);
    UsedID &= ~m_id;
}

CCpuTaskHandler::CCpuTaskHandler(std::uint32_t taskType) : CTaskHandler(taskType) { HandlersMask |= getId(); }

CCpuTaskHandler::~CCpuTaskHandler() { HandlersMask &= ~getId(); }

bool CCpuTaskHandler::run(bool wait)
{
    if (CTaskManager::getInstance()->dispatchTask(this, wait) && m_task) {
        CTask* task = m_task;
        const bool managed = task->isManaged();
        task->run();
        if (managed) delete task;
        m_task = nullptr;
    }
    return true;
}

void CCpuTaskHandler::init(int count)
{
    if (count < 1) return;
    // Clamped to the 16 slots of Threads: a count of 20 gives 16.
    ThreadsCount = count > 15 ? 16 : count;
    for (int i = 0; i < ThreadsCount; ++i) {
        auto* handler = new CCpuTaskHandler;  // lives as long as its worker, i.e. the process
        auto* worker = thread::CThread<1024>::fromFunction([handler] {
            while (handler->run(true)) {}
        });
        worker->createThread();
        thread::this_thread::add(worker->getId(), worker);
        Threads[i] = worker;
        worker->run();
    }
}

CCpuGraphicsTaskHandler::CCpuGraphicsTaskHandler() : CCpuTaskHandler(CCpuGraphicsTask::TaskType)
{
    // Moves the id from the CPU mask, where the base constructor put it, to the graphics mask.
    CCpuTaskHandler::HandlersMask &= ~getId();
    HandlersMask |= getId();
}

CCpuGraphicsTaskHandler::~CCpuGraphicsTaskHandler() { HandlersMask &= ~getId(); }

}  // namespace pravik::task
