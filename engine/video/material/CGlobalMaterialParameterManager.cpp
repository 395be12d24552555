/*
 * Keeps global shader parameters as named definitions over one byte block. addParameter aligns
 * each new array after the used bytes, grows the block by doubling, and registers the definition
 * by name. Removing an id leaves a hole, clears m_noHoles, and gives the id's storage to
 * dropParameter through the registry callback. pack shrinks the block to the used size only while
 * no hole exists. Serialization writes definitions before content, and reading follows the same
 * order, so the storage exists before the values arrive.
 */
#include "engine/video/material/CGlobalMaterialParameterManager.h"

#include <cstdio>
#include <cstring>

#include "engine/io/IAttributes.h"
#include "engine/io/SAttributeReadWriteOptions.h"
#include "engine/os/Printer.h"

namespace pravik::video {

using detail::SShaderParameterTypeInspection;

namespace detail::globalmaterialparametermanager {

// Registry callback on removal: it casts the registry back to this manager and drops the id's
// parameter.
void SPropeties::onRemove(void* registry, unsigned short id)
{
    static_cast<CGlobalMaterialParameterManager*>(static_cast<Registry*>(registry))->dropParameter(id);
}

}  // namespace detail::globalmaterialparametermanager

CGlobalMaterialParameterManager::CGlobalMaterialParameterManager(IVideoDriver* driver) : m_driver(driver) {}

CGlobalMaterialParameterManager::~CGlobalMaterialParameterManager() { delete[] m_begin; }

const SShaderParameterDef* CGlobalMaterialParameterManager::getParameterDef(unsigned short id) const
{
    // A free id yields null rather than a definition.
    return isOccupied(id) ? &get(id) : nullptr;
}

unsigned short CGlobalMaterialParameterManager::addParameter(const char* name, E_SHADER_PARAMETER_TYPE type,
                                                             E_SHADER_PARAMETER_VALUE_TYPE valueType,
                                                             unsigned int arraySize, unsigned char subId)
{
    if (!name || !*name) {
        os::Printer::log("addParameter", "invalid parameter name", ELL_ERROR);
        return 0xffff;
    }
    // A duplicate name returns the existing id whatever its type, value type or size.
    const unsigned short existing = getId(name);
    if (existing != 0xffff) {
        os::Printer::log("Global parameter exists already", name, ELL_WARNING);
        return existing;
    }
    if (unsigned(type) >= ESPT_COUNT) {
        os::Printer::log(name, "unknown parameter type", ELL_ERROR);
        return 0xffff;
    }
    if (unsigned(valueType) >= ESPVT_COUNT) {
        os::Printer::log(name, "unknown parameter value type", ELL_ERROR);
        return 0xffff;
    }
    if (arraySize == 0) {
        os::Printer::log(name, "null array size", ELL_ERROR);
        return 0xffff;
    }
    const size_t used = getUsedSize();
    // The new array starts at the used size rounded up to its value type's alignment.
    const size_t offset = SShaderParameterTypeInspection::alignUp(used, valueType);
    const size_t elementSize = SShaderParameterTypeInspection::ValueTypeSize[valueType];
    // This keeps offset + elementSize * arraySize within 32 bits.
    if (arraySize > (0xffffffffu - offset) / elementSize) {
        os::Printer::log(name, "array size too large", ELL_ERROR);
        return 0xffff;
    }
    const size_t needed = offset + elementSize * arraySize;
    size_t capacity = getCapacity();
    if (capacity < needed) {
        // Capacity doubles from at least 1 until it fits; for example, capacity 16 with 24 bytes
        // needed becomes 32.
        capacity = capacity ? capacity : 1;
        while (capacity < needed) capacity *= 2;
        unsigned char* block = new unsigned char[capacity];
        if (used) std::memcpy(block, m_begin, used);
        // New bytes are zeroed, so fresh parameters read as zero.
        std::memset(block + used, 0, capacity - used);
        delete[] m_begin;
        m_begin = block;
        m_capacity = block + capacity;
    }
    m_end = m_begin + needed;
    // The block counts as packed only when it has no holes and exactly fits.
    m_packed = m_noHoles && capacity == needed;

    SShaderParameterDef d;
    d.name = name;
    d.type = type;
    d.valueType = valueType;
    d.subId = subId;
    d.arraySize = arraySize;
    // The index stored in the definition is a byte offset into the block.
    d.index = (unsigned int)offset;
    return insert(d.name.c_str(), d, false);
}

bool CGlobalMaterialParameterManager::remove(unsigned short id)
{
    if (!detail::globalmaterialparametermanager::Registry::remove(id, false)) return false;
    // The storage is not reclaimed, so a hole remains and pack no longer shrinks the block.
    m_noHoles = false;
    return true;
}

unsigned short CGlobalMaterialParameterManager::removeAll()
{
    const unsigned short removed = detail::globalmaterialparametermanager::Registry::removeAll(false);
    if (removed) m_noHoles = false;
    return removed;
}

// removeUnused behaves exactly like removeAll here.
unsigned short CGlobalMaterialParameterManager::removeUnused() { return removeAll(); }

void CGlobalMaterialParameterManager::clearParameters() { dropParameters(); }

void CGlobalMaterialParameterManager::pack()
{
    // Packing runs only when no removal has left a hole and the block is larger than its used
    // size.
    if (!m_noHoles || m_packed) return;
    const size_t used = getUsedSize();
    unsigned char* block = used ? new unsigned char[used] : nullptr;
    if (used) std::memcpy(block, m_begin, used);
    delete[] m_begin;
    m_begin = block;
    m_end = m_capacity = block + used;
    m_packed = true;
}

void CGlobalMaterialParameterManager::setAutoPacking(bool on)
{
    if (on == m_autoPacking) return;
    m_autoPacking = on;
    // Enabling packs at once; disabling changes nothing in the block.
    if (on) pack();
}

void CGlobalMaterialParameterManager::serializeAttributes(io::IAttributes* out,
                                                          io::SAttributeReadWriteOptions* options) const
{
    // The extended flag writes the values alone, without the definitions.
    if (options && (options->Flags & io::EARWF_EXTENDED)) {
        IMaterialParameters::serializeAttributes(out);
        return;
    }
    out->push("Definitions");
    out->addInt("ParameterCount", size());
    unsigned position = 0;
    char group[32];
    // Groups are numbered Param_0 upward in the id map's iteration order, not by id.
    for (auto it = idBegin(); it != idEnd(); ++it, ++position) {
        const SShaderParameterDef& d = get(it->second.id);
        std::snprintf(group, sizeof(group), "Param_%u", position);
        out->push(group);
        out->addString("Name", d.name.c_str());
        out->addEnum("Type", int(d.type), getStringsInternal((E_SHADER_PARAMETER_TYPE*)nullptr));
        out->addEnum("ValueType", int(d.valueType), getStringsInternal((E_SHADER_PARAMETER_VALUE_TYPE*)nullptr));
        out->addInt("ArraySize", int(d.arraySize));
        out->pop();
    }
    out->pop();
    out->push("Content");
    // Values are written after every definition, so reading can add parameters before filling
    // them.
    IMaterialParameters::serializeAttributes(out);
    out->pop();
}

namespace {
constexpr int kMaxFileArraySize = 1 << 16;
}

void CGlobalMaterialParameterManager::deserializeAttributes(io::IAttributes* in,
                                                            io::SAttributeReadWriteOptions* options)
{
    if (options && (options->Flags & io::EARWF_EXTENDED)) {
        IMaterialParameters::deserializeAttributes(in);
        return;
    }
    in->push("Definitions");
    // Each definition has its group, so the file's count cannot make us create groups it lacks.
    const int count = in->getInt("ParameterCount");
    const unsigned groups = in->getGroupsCount();
    char group[32];
    // A zero or negative count reads nothing, and the group count bounds the loop.
    for (unsigned i = 0; count > 0 && i < unsigned(count) && i < groups; ++i) {
        std::snprintf(group, sizeof(group), "Param_%u", i);
        in->push(group);
        const core::stringc name = in->getString("Name");
        const int type = in->getEnum("Type", getStringsInternal((E_SHADER_PARAMETER_TYPE*)nullptr));
        const int valueType = in->getEnum("ValueType", getStringsInternal((E_SHADER_PARAMETER_VALUE_TYPE*)nullptr));
        const int arraySize = in->getInt("ArraySize");
        if (arraySize > kMaxFileArraySize) {
            // No real file holds such an array; a hostile one must not make us allocate gigabytes.
            os::Printer::log(name.c_str(), "array size in file too large", ELL_ERROR);
            in->pop();
            continue;
        }
        // A missing or unknown name (-1) is refused by addParameter with its message.
        addParameter(name.c_str(), E_SHADER_PARAMETER_TYPE(type < 0 ? 0xffff : type),
                     E_SHADER_PARAMETER_VALUE_TYPE(valueType < 0 ? 0xff : valueType),
                     arraySize < 0 ? 0u : unsigned(arraySize), 0xff);
        in->pop();
    }
    in->pop();
    in->push("Content");
    // The content is read only after every definition has been added, so its storage exists.
    IMaterialParameters::deserializeAttributes(in);
    in->pop();
}

}  // namespace pravik::video
