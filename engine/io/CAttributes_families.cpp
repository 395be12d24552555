// The regular attribute families of the store (AttributeFamilies.h): each makes its own attribute
// class and reads and writes it through that class's typed getter and setter.

#include <type_traits>

#include "engine/io/AttributeFamilies.h"
#include "engine/io/CAttributes.h"
#include "engine/io/CNumbersAttribute.h"
#include "engine/io/CScalarAttributes.h"
#include "engine/io/CTextureAttribute.h"

namespace pravik::io {

namespace {

// Texture and light attributes also keep the store's driver.
template <class A, class V>
IAttribute* makeAttribute(const char* name, const V& value, video::IVideoDriver* driver, bool flag)
{
    // if constexpr picks the constructor taking a driver when the class has one and the plain one
    // otherwise. Only the chosen branch is instantiated, so classes without a driver constructor
    // still compile and the driver is simply not passed to them.
    if constexpr (std::is_constructible_v<A, const char*, V, video::IVideoDriver*, bool>)
        return new A(name, value, driver, flag);
    else return new A(name, value, flag);
}

}  // namespace

// Defines add, addStringAs and both getters for one family. add casts the value to Stored before
// construction. addStringAs builds the attribute from the FromText value and then lets
// appendFromText parse the text into it. Both getters return Missing when the name is absent or
// the index is out of range, and call the family's Get otherwise, whatever the attribute's real
// type.
#define PRAVIK_DEFINE_FAMILY_GETTERS(Family, Value, Param, Stored, Class, Get, Missing, FromText)        \
    void CAttributes::add##Family(const char* name, Param value, bool flag)                              \
    {                                                                                                    \
        append(makeAttribute<Class>(name, static_cast<Stored>(value), m_driver, flag));                  \
    }                                                                                                    \
    void CAttributes::addStringAs##Family(const char* name, const wchar_t* text, bool flag)              \
    {                                                                                                    \
        appendFromText(makeAttribute<Class>(name, static_cast<Stored>(FromText), m_driver, flag), text); \
    }                                                                                                    \
    Value CAttributes::get##Family(const char* name) const                                               \
    {                                                                                                    \
        const IAttribute* a = getAttributeP(name);                                                       \
        return a ? a->Get() : Missing;                                                                   \
    }                                                                                                    \
    Value CAttributes::get##Family(int index) const                                                      \
    {                                                                                                    \
        const IAttribute* a = getAttributeAt(index);                                                     \
        return a ? a->Get() : Missing;                                                                   \
    }

// Adds the two setters. By name, an existing attribute of any type receives Set with the uncast
// Param, and only a missing name appends a new attribute with flag false after the Stored cast. By
// index, nothing happens out of range.
#define PRAVIK_DEFINE_FAMILY(Family, Value, Param, Stored, Class, Get, Set, FromText, Missing) \
    PRAVIK_DEFINE_FAMILY_GETTERS(Family, Value, Param, Stored, Class, Get, Missing, FromText)  \
    void CAttributes::setAttribute(const char* name, Param value)                              \
    {                                                                                          \
        if (IAttribute* a = getAttributeP(name)) a->Set(value);                                \
        else append(makeAttribute<Class>(name, static_cast<Stored>(value), m_driver, false));  \
    }                                                                                          \
    void CAttributes::setAttribute(int index, Param value)                                     \
    {                                                                                          \
        if (IAttribute* a = getAttributeAt(index)) a->Set(value);                              \
    }

// Takes the same argument list as the full family macro so both lists in AttributeFamilies.h share
// one shape; Set is accepted but never used, and no setters are defined.
#define PRAVIK_DEFINE_FAMILY_WITHOUT_SET(Family, Value, Param, Stored, Class, Get, Set, FromText, Missing) \
    PRAVIK_DEFINE_FAMILY_GETTERS(Family, Value, Param, Stored, Class, Get, Missing, FromText)

// Each entry of the two family lists expands here into definitions matching the declarations the
// header builds from the same lists.
PRAVIK_ATTRIBUTE_FAMILIES(PRAVIK_DEFINE_FAMILY)
PRAVIK_ATTRIBUTE_FAMILIES_WITHOUT_SET(PRAVIK_DEFINE_FAMILY_WITHOUT_SET)

}  // namespace pravik::io
