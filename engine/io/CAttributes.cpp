// The attribute store: contexts, lookups, and the string, binary, array and enumeration
// families, which do not follow the regular pattern of CAttributes_families.cpp.

#include "engine/io/CAttributes.h"

#include <cstring>
#include <cwchar>

#include "engine/core/TextForms.h"
#include "engine/io/CEnumAttribute.h"
#include "engine/io/CStringAttribute.h"
#include "engine/io/CTextureAttribute.h"

namespace pravik::io {

namespace {

// Exact, case-sensitive match; the length check runs first, so memcmp only reads a.size() bytes
// from b once b is known to hold that many before its terminator.
bool sameName(const core::stringc& a, const char* b)
{
    return a.size() == strlen(b) && memcmp(a.data(), b, a.size()) == 0;
}

}  // namespace

// Contexts

CAttributes::SContext::SContext(const char* name) : Name(name ? name : "") {}

// Releases every child context and attribute this context still references.
CAttributes::SContext::~SContext() { clear(); }

// Scans only the direct children, in order, and returns the first whose name matches, so a later
// child with the same name is never reached. A null name is treated as "". With create set, a new
// child is given this context as Parent and appended, so it becomes the last index seen by
// setGroup.
CAttributes::SContext* CAttributes::SContext::getContext(const char* name, bool create)
{
    if (!name) name = "";
    for (SContext* child : Children)
        if (sameName(child->Name, name)) return child;
    if (!create) return nullptr;
    SContext* child = new SContext(name);
    child->Parent = this;
    Children.push_back(child);
    return child;
}

// Lookup only: never adds a child.
CAttributes::SContext* CAttributes::SContext::hasContext(const char* name) { return getContext(name, false); }

// Drops each child and then each attribute, and empties both lists, so a second clear, such as the
// one in the destructor, finds nothing left to drop.
void CAttributes::SContext::clear()
{
    for (SContext* child : Children) child->drop();
    Children.clear();
    for (IAttribute* a : Attributes) a->drop();
    Attributes.clear();
}

// The store

CAttributes::CAttributes(video::IVideoDriver* driver)
    : m_root(""), m_current(&m_root), m_list(&m_root.Attributes), m_driver(driver)
{
}

// Drops everything below the root; m_root is a member and is destroyed with the store.
CAttributes::~CAttributes() { clear(); }

// m_current and m_list must always change together: every lookup, append and count goes through
// m_list, so it has to point at the Attributes of the context being entered.
void CAttributes::enter(SContext* context)
{
    m_current = context;
    m_list = &context->Attributes;
}

// Searches the current context only, in insertion order. A null name gives null rather than
// reaching sameName.
IAttribute* CAttributes::getAttributeP(const char* name) const
{
    if (!name) return nullptr;
    for (IAttribute* a : *m_list)
        if (sameName(a->getName(), name)) return a;
    return nullptr;
}

// A negative index or one at or past the end gives null, which is why every index-based accessor
// below quietly does nothing out of range.
IAttribute* CAttributes::getAttributeAt(int index) const
{
    if (index < 0 || size_t(index) >= m_list->size()) return nullptr;
    return (*m_list)[size_t(index)];
}

// No duplicate check: an attribute whose name is already present is stored after the first and
// stays hidden from every name lookup.
void CAttributes::append(IAttribute* attribute) { m_list->push_back(attribute); }

// The attribute is stored before its text is parsed, so it stays in the list whatever setString
// makes of the text.
void CAttributes::appendFromText(IAttribute* attribute, const wchar_t* text)
{
    append(attribute);
    attribute->setString(text);
}

int CAttributes::getAttributeCount() const { return int(m_list->size()); }

// The pointer refers to the attribute's own name and stays valid only while that attribute is in
// the store.
const char* CAttributes::getAttributeName(int index) const
{
    const IAttribute* a = getAttributeAt(index);
    return a ? a->getName().c_str() : nullptr;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(const char* name) const
{
    const IAttribute* a = getAttributeP(name);
    return a ? a->getType() : EAK_UNKNOWN;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(int index) const
{
    const IAttribute* a = getAttributeAt(index);
    return a ? a->getType() : EAK_UNKNOWN;
}

// A missing attribute gives the literal "unknown" instead of null.
const wchar_t* CAttributes::getAttributeTypeString(const char* name) const
{
    const IAttribute* a = getAttributeP(name);
    return a ? a->getTypeString() : L"unknown";
}

const wchar_t* CAttributes::getAttributeTypeString(int index) const
{
    const IAttribute* a = getAttributeAt(index);
    return a ? a->getTypeString() : L"unknown";
}

bool CAttributes::existsAttribute(const char* name) const { return getAttributeP(name) != nullptr; }

// Uses the same first-match rule as getAttributeP, but returns the position; -1 for a null name or
// when nothing matches.
int CAttributes::findAttribute(const char* name) const
{
    if (!name) return -1;
    for (size_t i = 0; i < m_list->size(); ++i)
        if (sameName((*m_list)[i]->getName(), name)) return int(i);
    return -1;
}

// m_root is emptied, not dropped. Re-entering it is required because m_current may point at a
// child that m_root.clear has just released.
void CAttributes::clear()
{
    m_root.clear();
    enter(&m_root);
}

// An existing child of the same name is reused, so pushing "a" twice from the same context enters
// one group and not two.
void CAttributes::push(const char* name) { enter(m_current->getContext(name, true)); }

// The group name is name followed by the text form of number from core::intToText; a null name
// leaves only the number.
void CAttributes::push(const char* name, int number)
{
    core::stringc full(name ? name : "");
    full += core::intToText(number);
    push(full.c_str());
}

// Enters the child named "group" followed by the number.
void CAttributes::push(int number) { push("group", number); }

// At the root Parent is null, so an unmatched pop leaves the store where it is.
void CAttributes::pop()
{
    if (m_current->Parent) enter(m_current->Parent);
}

unsigned int CAttributes::getGroupsCount() const { return unsigned(m_current->Children.size()); }

// Chooses among the children of the current context by position; an index past the end is ignored.
void CAttributes::setGroup(unsigned int index)
{
    if (index < m_current->Children.size()) enter(m_current->Children[index]);
}

// The name of the current context; at the root this is the empty name the constructor gave it.
const core::stringc& CAttributes::getGroupName() const { return m_current->Name; }

// Narrow and wide strings

void CAttributes::addString(const char* name, const char* value, bool flag)
{
    append(new CStringAttribute(name, value, flag));
}

void CAttributes::addString(const char* name, const wchar_t* value, bool flag)
{
    append(new CStringAttribute(name, value, flag));
}

// Only the first attribute with the name is touched. A non-null value goes to its setString
// whatever its type, so it need not be a string attribute. A null value erases and drops it;
// returning right after erase matters because erase invalidates it. A missing name with a value
// appends a new string attribute with flag false, while a missing name with null changes nothing.
template <class C>
void CAttributes::setText(const char* name, const C* value)
{
    if (!name) return;
    for (auto it = m_list->begin(); it != m_list->end(); ++it) {
        if (!sameName((*it)->getName(), name)) continue;
        if (value) {
            (*it)->setString(value);
        } else {
            IAttribute* removed = *it;
            m_list->erase(it);
            removed->drop();
        }
        return;
    }
    if (value) append(new CStringAttribute(name, value, false));
}

void CAttributes::setAttribute(const char* name, const char* value) { setText(name, value); }

void CAttributes::setAttribute(const char* name, const wchar_t* value) { setText(name, value); }

core::stringc CAttributes::getString(const char* name) const
{
    const IAttribute* a = getAttributeP(name);
    return a ? a->getString() : core::stringc();
}

// Copies the text and its terminator, size() + 1 chars in all; a missing attribute writes just the
// terminator.
void CAttributes::getString(const char* name, char* target) const
{
    const core::stringc text = getString(name);
    memcpy(target, text.c_str(), text.size() + 1);
}

core::stringc CAttributes::getString(int index) const
{
    const IAttribute* a = getAttributeAt(index);
    return a ? a->getString() : core::stringc();
}

// The attribute parses the text through its own setString, so it keeps its type.
void CAttributes::setAttribute(int index, const char* value)
{
    if (IAttribute* a = getAttributeAt(index)) a->setString(value);
}

core::stringw CAttributes::getStringW(const char* name) const
{
    const IAttribute* a = getAttributeP(name);
    return a ? a->getStringW() : core::stringw();
}

// The wide form of the copy above: size() + 1 wide characters, including the terminator.
void CAttributes::getStringW(const char* name, wchar_t* target) const
{
    const core::stringw text = getStringW(name);
    wmemcpy(target, text.c_str(), text.size() + 1);
}

core::stringw CAttributes::getStringW(int index) const
{
    const IAttribute* a = getAttributeAt(index);
    return a ? a->getStringW() : core::stringw();
}

void CAttributes::setAttribute(int index, const wchar_t* value)
{
    if (IAttribute* a = getAttributeAt(index)) a->setString(value);
}

// Binary

void CAttributes::addBinary(const char* name, const void* data, int size, bool flag)
{
    append(new CBinaryAttribute(name, data, size, flag));
}

void CAttributes::addStringAsBinary(const char* name, const wchar_t* text, bool flag)
{
    // Created with no data, then filled by the binary attribute's own conversion of the text
    // through setString.
    appendFromText(new CBinaryAttribute(name, nullptr, 0, flag), text);
}

// An existing attribute of any type receives setBinary; only a missing one becomes a new binary
// attribute, with flag false.
void CAttributes::setAttribute(const char* name, const void* data, int size)
{
    if (IAttribute* a = getAttributeP(name)) a->setBinary(data, size);
    else append(new CBinaryAttribute(name, data, size, false));
}

// size is handed to the attribute's getBinary unchanged; out is left as it was when nothing
// matches.
void CAttributes::getBinaryData(const char* name, void* out, int size) const
{
    if (const IAttribute* a = getAttributeP(name)) a->getBinary(out, size);
}

void CAttributes::getBinaryData(int index, void* out, int size) const
{
    if (const IAttribute* a = getAttributeAt(index)) a->getBinary(out, size);
}

void CAttributes::setAttribute(int index, const void* data, int size)
{
    if (IAttribute* a = getAttributeAt(index)) a->setBinary(data, size);
}

// String arrays

void CAttributes::addArray(const char* name, const StringWArray& value, bool flag)
{
    append(new CStringWArrayAttribute(name, value, flag));
}

void CAttributes::setAttribute(const char* name, const StringWArray& value)
{
    // The same rule as the binary setter: an existing attribute of any type gets setArray, and a
    // missing name appends a new array attribute.
    if (IAttribute* a = getAttributeP(name)) a->setArray(value);
    else append(new CStringWArrayAttribute(name, value, false));
}

StringWArray CAttributes::getArray(const char* name) const
{
    const IAttribute* a = getAttributeP(name);
    return a ? a->getArray() : StringWArray();
}

StringWArray CAttributes::getArray(int index) const
{
    const IAttribute* a = getAttributeAt(index);
    return a ? a->getArray() : StringWArray();
}

void CAttributes::setAttribute(int index, const StringWArray& value)
{
    if (IAttribute* a = getAttributeAt(index)) a->setArray(value);
}

// Enumerations

namespace {

// Finds where the attribute's current literal sits in the caller's null-terminated list, using
// exact, case-sensitive strcmp; for example {"low", "high", null} with literal "high" gives 1.
// Returns -1 for a null attribute, list or literal, or no match. This differs from
// CEnumAttribute::getInt, which searches the attribute's own stored literals and ignores case.
int literalPosition(const IAttribute* a, const char* const* literals)
{
    if (!a || !literals) return -1;
    const char* literal = a->getEnum();
    if (!literal) return -1;
    for (int i = 0; literals[i]; ++i)
        if (strcmp(literals[i], literal) == 0) return i;
    return -1;
}

void copyLiterals(const IAttribute* a, StringCArray& out)
{
    // The type is checked before the static_cast, so any attribute that is not an enumeration
    // leaves out exactly as it was.
    if (a && a->getType() == EAK_ENUM) out = static_cast<const CEnumAttribute*>(a)->getLiterals();
}

}  // namespace

void CAttributes::addEnum(const char* name, const char* literal, const char* const* literals, bool flag)
{
    append(new CEnumAttribute(name, literal, literals, flag));
}

void CAttributes::addEnum(const char* name, int value, const char* const* literals, bool flag)
{
    // Appended with an empty literal first; setInt on the element just appended then picks
    // literals[value], or leaves the literal empty when value is out of range.
    addEnum(name, "", literals, flag);
    m_list->back()->setInt(value);
}

void CAttributes::setAttribute(const char* name, const char* literal, const char* const* literals)
{
    // An existing attribute of any type gets setEnum; only a missing name creates a new
    // enumeration attribute.
    if (IAttribute* a = getAttributeP(name)) a->setEnum(literal, literals);
    else append(new CEnumAttribute(name, literal, literals, false));
}

// Returns the literal, or null when nothing has that name.
const char* CAttributes::getEnum(const char* name) const
{
    const IAttribute* a = getAttributeP(name);
    return a ? a->getEnum() : nullptr;
}

int CAttributes::getEnum(const char* name, const char* const* literals) const
{
    return literalPosition(getAttributeP(name), literals);
}

int CAttributes::getEnum(int index, const char* const* literals) const
{
    return literalPosition(getAttributeAt(index), literals);
}

const char* CAttributes::getEnum(int index) const
{
    const IAttribute* a = getAttributeAt(index);
    return a ? a->getEnum() : nullptr;
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(const char* name, StringCArray& out) const
{
    copyLiterals(getAttributeP(name), out);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(int index, StringCArray& out) const
{
    copyLiterals(getAttributeAt(index), out);
}

void CAttributes::setAttribute(int index, const char* literal, const char* const* literals)
{
    if (IAttribute* a = getAttributeAt(index)) a->setEnum(literal, literals);
}

}  // namespace pravik::io
