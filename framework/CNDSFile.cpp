/*
 * Implements CNDSFile on the engine's file system. Open and OpenSaveFile replace any earlier read
 * or write handle with one from the resource context's file system, and Close drops both. Reads,
 * seeks and the size go only through the read handle, and writes only through the write handle.
 * Every typed read goes through ReadLE, which zero-fills a four-byte buffer first, so bytes that
 * are not read stay 0.
 */
#include "framework/CNDSFile.h"
#include "engine/core/LittleEndian.h"

#include "framework/ResourceContext.h"

#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"

#include <cstdint>
#include <cstring>

bool CNDSFile::Open(const char* name)
{
    pravik::io::IFileSystem* fs = GetResourceContext().fileSystem;
    if (!fs || !name)
        return false;
    // The old read handle is dropped before reopening, so a failed open leaves no handle, not the
    // previous one.
    if (m_pReadFile)
        m_pReadFile->drop();
    m_pReadFile = fs->createAndOpenFile(name);
    return m_pReadFile != nullptr;
}

bool CNDSFile::OpenSaveFile(const char* name, bool write)
{
    // With write false this only opens for reading and leaves any write handle as it is.
    if (!write)
        return Open(name);
    pravik::io::IFileSystem* fs = GetResourceContext().fileSystem;
    if (!fs || !name)
        return false;
    if (m_pWriteFile)
        m_pWriteFile->drop();
    m_pWriteFile = fs->createAndWriteFile(name, false);
    return m_pWriteFile != nullptr;
}

long CNDSFile::Read(void* buffer, long n)
{
    if (!m_pReadFile || n <= 0)
        return 0;
    return m_pReadFile->read(buffer, uint32_t(n));
}

long CNDSFile::Write(const void* buffer, long n)
{
    if (!m_pWriteFile || n <= 0)
        return 0;
    return m_pWriteFile->write(buffer, uint32_t(n));
}

int CNDSFile::GetFileSize() const { return m_pReadFile ? m_pReadFile->getSize() : 0; }

void CNDSFile::Seek(int origin, int offset)
{
    if (!m_pReadFile)
        return;
    if (origin == 0)
        m_pReadFile->seek(offset, false);
    else if (origin == 2)
        m_pReadFile->seek(GetFileSize() - offset, false);
    else
        m_pReadFile->seek(offset, true);
}

void CNDSFile::Advance(int n)
{
    if (m_pReadFile)
        m_pReadFile->seek(n, true);
}

void CNDSFile::Close()
{
    if (m_pReadFile)
        m_pReadFile->drop();
    if (m_pWriteFile)
        m_pWriteFile->drop();
    m_pReadFile = nullptr;
    m_pWriteFile = nullptr;
}

unsigned CNDSFile::ReadLE(int bytes)
{
    // Zeroed so a two-byte read of 0x34 0x12 decodes as 0x1234, with the upper bytes 0.
    unsigned char b[4] = {0, 0, 0, 0};
    Read(b, bytes);
    return pravik::core::le32(b);
}

int CNDSFile::ReadInt() { return int(ReadLE(4)); }

float CNDSFile::ReadFloat()
{
    const unsigned bits = ReadLE(4);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The int16_t cast keeps the sign: 0xFFFE reads as -2.
int CNDSFile::ReadShort() { return int16_t(ReadLE(2)); }

int CNDSFile::ReadUnsignedShort() { return int(ReadLE(2)); }

int CNDSFile::ReadChar() { return int8_t(ReadLE(1)); }

int CNDSFile::ReadUnsignedByte() { return int(ReadLE(1)); }

// The bytes are swapped after the little-endian read, so 0x12 0x34 in the file gives 0x1234.
int CNDSFile::ReadShortReverse() { return int16_t(ConvertReverse(uint16_t(ReadLE(2)))); }

int CNDSFile::ReadUShortReverse() { return ConvertReverse(uint16_t(ReadLE(2))); }

int CNDSFile::ReadIntReverse() { return int(ConvertIntReverse(ReadLE(4))); }
