#pragma once
// The GL driver tests' fixture: a 64 x 64 headless context, a process-buffer heap and an
// OpenGL ES 1.1 driver over them for each test.

#include <gtest/gtest.h>

#include "engine/video/gl/COpenGLESDriver.h"
#include "tests/engine/video/DriverTestSupport.h"
#include "tests/engine/video/GLTestContext.h"

namespace test {

class GLDriverFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_context.ok());
        m_driver = pravik::video::createOpenGLES1Driver(nullptr, {64, 64});
        ASSERT_NE(m_driver, nullptr);
    }
    void TearDown() override
    {
        if (m_driver)
            m_driver->drop();
    }

    ProcessBufferHeap m_heap;
    GLTestContext m_context{64, 64};
    pravik::video::COpenGLESDriver* m_driver = nullptr;
};

}  // namespace test
