/*
 * Templated mixin that a parameter-owning class derives from to read and write its own parameter
 * values. Every public form funnels into a few workers: single elements go through setOne and
 * getOne, whole arrays through setAll and getAll, and matrices through setMatrix, getMatrix and
 * their array forms. The untyped forms pick a C++ type in untypedDispatch and call back into the
 * typed forms through untypedAs. Each worker looks the parameter up through def(), addresses its
 * bytes through element() and moves pointers with memcpy. The attribute reading and writing of the
 * same block are defined in the header included at the end.
 */
#pragma once
// Typed access to a block of shader parameter values laid out by the owner's definitions: the
// definition's index is the byte offset of element 0 and elements are contiguous. Every access
// is validated against the definition and answers false, changing nothing, when the id, the
// value type or the element index does not fit. Reference elements (matrix, texture, light)
// are pointers: a texture or light element holds one reference, a matrix element owns one pool
// matrix, null meaning identity. The owner decides when references are taken (grabParameters
// after a byte copy) and given back (dropParameters before the block goes).
//
// The owner (CRTP) supplies:
//   unsigned char* getParameterBlock();                       the first byte of the block
//   const SShaderParameterDef* getParameterDef(unsigned short id) const;   null when not valid
//   void setDirty();                                          the change hook
//   template <class F> void forEachParameter(F f) const;      f(id) for every parameter, in order

#include <cstring>

#include "engine/os/Printer.h"
#include "engine/video/material/SShaderParameterDef.h"
#include "engine/video/material/detail/SMaterialParameterValues.h"
#include "engine/video/material/detail/SShaderParameterTypeInspection.h"

namespace pravik::io {
class IAttributes;
}

namespace pravik::video::detail {

// Pool matrices of parameter blocks: a copy of the value (flag included), and giving one back.
core::CMatrix4<float>* takeParameterMatrix(const core::CMatrix4<float>& value);
void giveParameterMatrix(core::CMatrix4<float>* matrix);

// Textures and lights are only named here: the texture and light layer installs how their
// references are taken and given back and how a texture's type is read. Without hooks they
// pass uncounted and every texture counts as 2D.
struct SMaterialParameterReferenceHooks {
    void (*grabTexture)(ITexture*) = nullptr;
    void (*dropTexture)(ITexture*) = nullptr;
    unsigned (*textureType)(const ITexture*) = nullptr;  // E_TEXTURE_TYPE; the low 2 bits count
    void (*grabLight)(CLight*) = nullptr;
    void (*dropLight)(CLight*) = nullptr;
};
void setMaterialParameterReferenceHooks(const SMaterialParameterReferenceHooks& hooks);
const SMaterialParameterReferenceHooks& getMaterialParameterReferenceHooks();

void grabReference(ITexture* texture);
void dropReference(ITexture* texture);
void grabReference(CLight* light);
void dropReference(CLight* light);
unsigned textureSamplerType(const ITexture* texture);  // sampler value type its type fits

// Owner is the CRTP class described above and Base is what it further derives from; the mixin
// declares no data members, so all state lives in the owner's block.
template <class Owner, class Base>
class IMaterialParameters : public Base {
public:
    using SInspect = SShaderParameterTypeInspection;
    using Matrix = core::CMatrix4<float>;
    using TexturePtr = boost::intrusive_ptr<ITexture>;
    using LightPtr = boost::intrusive_ptr<CLight>;

    // Downcast to the owner, valid because Owner derives from this very instantiation.
    Owner* getThis() { return static_cast<Owner*>(this); }
    const Owner* getThis() const { return static_cast<const Owner*>(this); }

    // One element, exact or converting.
    template <class T>
    bool setParameter(unsigned short id, unsigned index, const T& value)
    {
        // The flag picks exact matching (false) or conversion (true) in accepts(); the four
        // element pairs below differ only in it and in direction.
        return setOne(id, index, value, false);
    }
    template <class T>
    bool getParameter(unsigned short id, unsigned index, T& out) const
    {
        return getOne(id, index, out, false);
    }
    template <class T>
    bool setParameterCvt(unsigned short id, unsigned index, const T& value)
    {
        return setOne(id, index, value, true);
    }
    template <class T>
    bool getParameterCvt(unsigned short id, unsigned index, T& out) const
    {
        return getOne(id, index, out, true);
    }

    // Whole arrays of array-size elements; stride is bytes between the caller's elements, 0 packed.
    template <class T>
    bool setParameter(unsigned short id, const T* values, int stride)
    {
        // Whole-array forms always walk d->arraySize elements, so the caller's buffer must hold
        // that many elements spaced by the stride.
        return setAll(id, values, stride, false);
    }
    template <class T>
    bool getParameter(unsigned short id, T* out, int stride) const
    {
        return getAll(id, out, stride, false);
    }
    template <class T>
    bool setParameterCvt(unsigned short id, const T* values, int stride)
    {
        return setAll(id, values, stride, true);
    }
    template <class T>
    bool getParameterCvt(unsigned short id, T* out, int stride) const
    {
        return getAll(id, out, stride, true);
    }

    // Matrices: the converting forms are the same operations.
    bool setParameter(unsigned short id, unsigned index, const Matrix& m) { return setMatrix(id, index, m); }
    bool setParameter(unsigned short id, const Matrix& m) { return setMatrix(id, 0, m); }
    bool getParameter(unsigned short id, unsigned index, Matrix& out) const { return getMatrix(id, index, out); }
    bool getParameter(unsigned short id, Matrix& out) const { return getMatrix(id, 0, out); }
    // Matrix arrays go through the whole-array templates (a stride of 0 means one matrix).
    bool setParameterCvt(unsigned short id, unsigned index, const Matrix& m) { return setMatrix(id, index, m); }
    bool setParameterCvt(unsigned short id, const Matrix& m) { return setMatrix(id, 0, m); }
    bool getParameterCvt(unsigned short id, unsigned index, Matrix& out) const { return getMatrix(id, index, out); }
    bool getParameterCvt(unsigned short id, Matrix& out) const { return getMatrix(id, 0, out); }

    // Untyped forms: dispatch on the value type to the natural element form; 0, 9, 10 and
    // values above 18 answer false.
    bool setParameter(unsigned short id, E_SHADER_PARAMETER_VALUE_TYPE type, const void* data, int stride)
    {
        // The const_cast lets one worker serve both directions; with set true the worker only
        // reads from data.
        return untypedAll(id, type, const_cast<void*>(data), stride, false, true);
    }
    bool getParameter(unsigned short id, E_SHADER_PARAMETER_VALUE_TYPE type, void* data, int stride) const
    {
        // The getter casts away its own const because untypedAll is not const; with set false the
        // worker only reads the block and writes into data.
        return const_cast<IMaterialParameters*>(this)->untypedAll(id, type, data, stride, false, false);
    }
    bool setParameterCvt(unsigned short id, E_SHADER_PARAMETER_VALUE_TYPE type, const void* data, int stride)
    {
        return untypedAll(id, type, const_cast<void*>(data), stride, true, true);
    }
    bool getParameterCvt(unsigned short id, E_SHADER_PARAMETER_VALUE_TYPE type, void* data, int stride) const
    {
        return const_cast<IMaterialParameters*>(this)->untypedAll(id, type, data, stride, true, false);
    }
    bool setParameter(unsigned short id, unsigned index, E_SHADER_PARAMETER_VALUE_TYPE type, const void* data)
    {
        return untypedOne(id, index, type, const_cast<void*>(data), false, true);
    }
    bool getParameter(unsigned short id, unsigned index, E_SHADER_PARAMETER_VALUE_TYPE type, void* data) const
    {
        return const_cast<IMaterialParameters*>(this)->untypedOne(id, index, type, data, false, false);
    }
    bool setParameterCvt(unsigned short id, unsigned index, E_SHADER_PARAMETER_VALUE_TYPE type, const void* data)
    {
        return untypedOne(id, index, type, const_cast<void*>(data), true, true);
    }
    bool getParameterCvt(unsigned short id, unsigned index, E_SHADER_PARAMETER_VALUE_TYPE type, void* data) const
    {
        return const_cast<IMaterialParameters*>(this)->untypedOne(id, index, type, data, true, false);
    }

    // One component of one element; T is float, int or unsigned char and must be the base type.
    template <class T>
    bool setParameterElement(unsigned short id, unsigned index, unsigned char component, T value);

    void grabParameters();  // after a byte copy: own copies of matrices, one more reference each
    void dropParameter(unsigned short id);
    void dropParameters();
    void initParametersToIdentity();  // first element of each parameter to its neutral value

    void serializeAttributes(io::IAttributes* out) const;
    void deserializeAttributes(io::IAttributes* in);

protected:
    // Address of one element: the definition's byte offset plus index times the value type's size,
    // widened to size_t before the multiply. For example an offset of 32, index 2 and a 16-byte
    // value type give byte 64 of the block. There is no bounds check here; every caller compares
    // index with arraySize first.
    unsigned char* element(const SShaderParameterDef* def, unsigned index)
    {
        return getThis()->getParameterBlock() + def->index + size_t(index) * SInspect::ValueTypeSize[def->valueType];
    }
    const unsigned char* element(const SShaderParameterDef* def, unsigned index) const
    {
        return const_cast<IMaterialParameters*>(this)->element(def, index);
    }
    // Pointers sit at arbitrary byte offsets of the block, so they are moved with memcpy instead
    // of a cast and dereference, which would need the offset to be pointer-aligned.
    template <class P>
    static P* loadPointer(const unsigned char* at)
    {
        P* p;
        std::memcpy(&p, at, sizeof(p));
        return p;
    }
    template <class P>
    static void storePointer(unsigned char* at, P* p)
    {
        std::memcpy(at, &p, sizeof(p));
    }

private:
    const SShaderParameterDef* def(unsigned short id) const
    {
        const SShaderParameterDef* d = getThis()->getParameterDef(id);
        // A value type at or past ESPVT_COUNT is treated like an unknown id, which keeps lookups
        // in the type-indexed tables such as ValueTypeSize in range.
        return d && d->valueType < ESPVT_COUNT ? d : nullptr;
    }

    template <class T>
    static bool accepts(unsigned vt, bool convert)
    {
        constexpr int natural = SValueTypeOf<T>::value;
        // A texture pointer is accepted for every sampler kind, with or without conversion;
        // whether a given texture fits the sampler kind is checked per texture in
        // setTextureElement.
        if constexpr (natural == ESPVT_SAMPLER2D) return SInspect::isSampler(vt);
        else return convert ? SInspect::canConvert(unsigned(natural), vt) : vt == unsigned(natural);
    }

    template <class T>
    bool setOne(unsigned short id, unsigned index, const T& value, bool convert);
    template <class T>
    bool getOne(unsigned short id, unsigned index, T& out, bool convert) const;
    template <class T>
    bool setAll(unsigned short id, const T* values, int stride, bool convert);
    template <class T>
    bool getAll(unsigned short id, T* out, int stride, bool convert) const;
    // inArray: a whole-array store, which reports a misfit and has marked the owner already.
    bool setTextureElement(const SShaderParameterDef* d, unsigned char* at, ITexture* texture, bool inArray);
    bool setMatrix(unsigned short id, unsigned index, const Matrix& m);
    bool getMatrix(unsigned short id, unsigned index, Matrix& out) const;
    bool setMatrices(unsigned short id, const Matrix* values, int stride);
    bool getMatrices(unsigned short id, Matrix* out, int stride) const;
    void storeMatrix(unsigned char* at, const Matrix& m);
    template <class T>
    bool untypedAs(unsigned short id, int index, void* data, int stride, bool convert, bool set);
    bool untypedAll(unsigned short id, unsigned type, void* data, int stride, bool convert, bool set)
    {
        // Index -1 marks the whole-array form for untypedAs; the single-element form passes stride
        // 0, which that path never reads.
        return untypedDispatch(id, -1, type, data, stride, convert, set);
    }
    bool untypedOne(unsigned short id, unsigned index, unsigned type, void* data, bool convert, bool set)
    {
        return untypedDispatch(id, int(index), type, data, 0, convert, set);
    }
    bool untypedDispatch(unsigned short id, int index, unsigned type, void* data, int stride, bool convert, bool set);
};

// ---------------------------------------------------------------------------------------------

template <class O, class B>
template <class T>
bool IMaterialParameters<O, B>::setOne(unsigned short id, unsigned index, const T& value, bool convert)
{
    static_assert(SIsValidSetMaterialParamaterOverload<T>::value, "not a parameter element form");
    const SShaderParameterDef* d = def(id);
    // A failed check returns before anything is touched, so neither the block nor the dirty state
    // changes.
    if (!d || index >= d->arraySize || !accepts<T>(d->valueType, convert)) return false;
    unsigned char* at = element(d, index);
    // Textures go through setTextureElement, which also checks that the texture's own type fits
    // the sampler.
    if constexpr (std::is_same_v<T, TexturePtr>) {
        return setTextureElement(d, at, value.get(), false);
    } else if constexpr (std::is_same_v<T, LightPtr>) {
        CLight* old = loadPointer<CLight>(at);
        // The owner is marked only when the pointer changes; storing the light already held is not
        // a change.
        if (old != value.get()) getThis()->setDirty();
        // The new light is grabbed before the old one is dropped, so storing the pointer already
        // held never gives up its last reference before the new one is taken.
        grabReference(value.get());
        storePointer(at, value.get());
        dropReference(old);
        return true;
    } else {
        // Whether the owner is marked follows storeElement's answer; once the checks passed the
        // call succeeds either way.
        if (storeElement(at, d->valueType, value, true)) getThis()->setDirty();
        return true;
    }
}

template <class O, class B>
template <class T>
bool IMaterialParameters<O, B>::getOne(unsigned short id, unsigned index, T& out, bool convert) const
{
    static_assert(SIsValidSetMaterialParamaterOverload<T>::value, "not a parameter element form");
    const SShaderParameterDef* d = def(id);
    if (!d || index >= d->arraySize || !accepts<T>(d->valueType, convert)) return false;
    const unsigned char* at = element(d, index);
    // Assigning the raw pointer into the caller's intrusive pointer gives the caller a reference
    // of its own; the block's reference is left as it was.
    if constexpr (std::is_same_v<T, TexturePtr>) out = loadPointer<ITexture>(at);
    else if constexpr (std::is_same_v<T, LightPtr>) out = loadPointer<CLight>(at);
    else loadElement(at, d->valueType, out);
    return true;
}

template <class O, class B>
bool IMaterialParameters<O, B>::setTextureElement(const SShaderParameterDef* d, unsigned char* at, ITexture* texture,
                                                  bool inArray)
{
    // A null texture skips the type check and clears the slot; a non-null texture whose sampler
    // type differs from the parameter's value type is refused and the slot keeps its old pointer.
    if (texture && textureSamplerType(texture) != d->valueType) {
        // Single-element stores refuse silently; only the whole-array path logs, naming the
        // parameter, its value type and the texture's.
        if (inArray) {
            // The null typed pointer only selects which name table getStringsInternal returns.
            const char* const* names = getStringsInternal((E_SHADER_PARAMETER_VALUE_TYPE*)nullptr);
            os::Printer::logf(ELL_ERROR, "Material Parameter Error: trying to set parameter %s of type %s from type %s",
                              d->name.c_str(), d->valueType < ESPVT_COUNT ? names[d->valueType] : "unknown",
                              names[textureSamplerType(texture)]);
        }
        return false;
    }
    ITexture* old = loadPointer<ITexture>(at);
    // Whole-array stores mark the owner before their loop, so only single stores mark here, and
    // only on a change.
    if (!inArray && old != texture) getThis()->setDirty();
    // Grab before drop, as for lights, so storing the texture already held keeps it alive.
    grabReference(texture);
    storePointer(at, texture);
    dropReference(old);
    return true;
}

template <class O, class B>
template <class T>
bool IMaterialParameters<O, B>::setAll(unsigned short id, const T* values, int stride, bool convert)
{
    // Matrix arrays are routed to setMatrices, which stores them through the pool.
    if constexpr (std::is_same_v<T, Matrix>) return setMatrices(id, values, stride);
    else {
        static_assert(SIsValidSetMaterialParamaterOverload<T>::value, "not a parameter element form");
        const SShaderParameterDef* d = def(id);
        if (!d || !accepts<T>(d->valueType, convert)) return false;
        // Stride 0 means the caller's elements are packed, sizeof(T) apart; any other stride is
        // taken as given, in bytes.
        const size_t step = stride ? size_t(stride) : sizeof(T);
        const auto* from = reinterpret_cast<const unsigned char*>(values);
        // Marked once up front and unconditionally, even when every stored value equals the old
        // one; the per-element stores below therefore do not mark.
        getThis()->setDirty();
        if constexpr (std::is_same_v<T, TexturePtr>) {
            // Each texture element is stored on its own: one that does not fit is logged and
            // leaves its slot as it was, the other slots are still stored, and the call still
            // answers true.
            for (unsigned i = 0; i < d->arraySize; ++i)
                setTextureElement(d, element(d, i), reinterpret_cast<const TexturePtr*>(from + i * step)->get(), true);
        } else if constexpr (std::is_same_v<T, LightPtr>) {
            for (unsigned i = 0; i < d->arraySize; ++i) {
                unsigned char* at = element(d, i);
                CLight* light = reinterpret_cast<const LightPtr*>(from + i * step)->get();
                CLight* old = loadPointer<CLight>(at);
                grabReference(light);
                storePointer(at, light);
                dropReference(old);
            }
        } else {
            const unsigned size = SInspect::ValueTypeSize[d->valueType];
            // Fast path: the exact value type with caller elements spaced like the block's lets
            // one memcpy move the whole array, e.g. four elements of a 12-byte type with stride 0
            // move 48 bytes at once. Otherwise each element is copied out of the caller's buffer
            // with memcpy, so a stride need not keep T aligned, and storeElement converts it.
            if (unsigned(SValueTypeOf<T>::value) == d->valueType && step == size) {
                std::memcpy(element(d, 0), values, size_t(d->arraySize) * size);
            } else {
                for (unsigned i = 0; i < d->arraySize; ++i) {
                    T value;
                    std::memcpy(&value, from + i * step, sizeof(T));
                    storeElement(element(d, i), d->valueType, value, false);
                }
            }
        }
        return true;
    }
}

template <class O, class B>
template <class T>
bool IMaterialParameters<O, B>::getAll(unsigned short id, T* out, int stride, bool convert) const
{
    if constexpr (std::is_same_v<T, Matrix>) return getMatrices(id, out, stride);
    else {
        static_assert(SIsValidSetMaterialParamaterOverload<T>::value, "not a parameter element form");
        const SShaderParameterDef* d = def(id);
        if (!d || !accepts<T>(d->valueType, convert)) return false;
        const size_t step = stride ? size_t(stride) : sizeof(T);
        auto* to = reinterpret_cast<unsigned char*>(out);
        // Assigning into the caller's intrusive pointers gives each one a reference of its own and
        // releases whatever it held before.
        if constexpr (std::is_same_v<T, TexturePtr>) {
            for (unsigned i = 0; i < d->arraySize; ++i)
                *reinterpret_cast<TexturePtr*>(to + i * step) = loadPointer<ITexture>(element(d, i));
        } else if constexpr (std::is_same_v<T, LightPtr>) {
            for (unsigned i = 0; i < d->arraySize; ++i)
                *reinterpret_cast<LightPtr*>(to + i * step) = loadPointer<CLight>(element(d, i));
        } else {
            const unsigned size = SInspect::ValueTypeSize[d->valueType];
            // Mirror of the store path: one memcpy when exact and packed, else loadElement
            // converts each element into a local T that is then copied out at the caller's
            // spacing.
            if (unsigned(SValueTypeOf<T>::value) == d->valueType && step == size) {
                std::memcpy(out, element(d, 0), size_t(d->arraySize) * size);
            } else {
                for (unsigned i = 0; i < d->arraySize; ++i) {
                    T value;
                    loadElement(element(d, i), d->valueType, value);
                    std::memcpy(to + i * step, &value, sizeof(T));
                }
            }
        }
        return true;
    }
}

template <class O, class B>
void IMaterialParameters<O, B>::storeMatrix(unsigned char* at, const Matrix& m)
{
    // Keeps the rule that a null slot means identity: a value flagged identity gives back any pool
    // matrix and stores null, an existing pool matrix is overwritten in place, and only a
    // non-identity value into a null slot takes a new pool matrix. Only the flag is tested, so an
    // unflagged matrix that equals the identity by value still takes a pool matrix.
    Matrix* stored = loadPointer<Matrix>(at);
    if (m.getDefinitelyIdentityMatrix()) {
        if (stored) giveParameterMatrix(stored);
        storePointer<Matrix>(at, nullptr);
    } else if (stored) {
        *stored = m;
    } else {
        storePointer(at, takeParameterMatrix(m));
    }
}

template <class O, class B>
bool IMaterialParameters<O, B>::setMatrix(unsigned short id, unsigned index, const Matrix& m)
{
    const SShaderParameterDef* d = def(id);
    // Only FLOAT4X4 parameters take matrices, with or without conversion, and index must be below
    // arraySize.
    if (!d || d->valueType != ESPVT_FLOAT4X4 || index >= d->arraySize) return false;
    // Marked on every accepted store, without comparing to the old value.
    getThis()->setDirty();
    storeMatrix(element(d, index), m);
    return true;
}

template <class O, class B>
bool IMaterialParameters<O, B>::getMatrix(unsigned short id, unsigned index, Matrix& out) const
{
    const SShaderParameterDef* d = def(id);
    if (!d || d->valueType != ESPVT_FLOAT4X4 || index >= d->arraySize) return false;
    const Matrix* stored = loadPointer<Matrix>(element(d, index));
    // A null slot reads back as the identity matrix.
    out = stored ? *stored : core::IdentityMatrix;
    return true;
}

template <class O, class B>
bool IMaterialParameters<O, B>::setMatrices(unsigned short id, const Matrix* values, int stride)
{
    const SShaderParameterDef* d = def(id);
    if (!d || d->valueType != ESPVT_FLOAT4X4) return false;
    // Stride 0 steps sizeof(Matrix) through the caller's array, and all arraySize elements are
    // read from it.
    const size_t step = stride ? size_t(stride) : sizeof(Matrix);
    getThis()->setDirty();
    for (unsigned i = 0; i < d->arraySize; ++i)
        storeMatrix(element(d, i),
                    *reinterpret_cast<const Matrix*>(reinterpret_cast<const unsigned char*>(values) + i * step));
    return true;
}

template <class O, class B>
bool IMaterialParameters<O, B>::getMatrices(unsigned short id, Matrix* out, int stride) const
{
    const SShaderParameterDef* d = def(id);
    if (!d || d->valueType != ESPVT_FLOAT4X4) return false;
    const size_t step = stride ? size_t(stride) : sizeof(Matrix);
    for (unsigned i = 0; i < d->arraySize; ++i) {
        const Matrix* stored = loadPointer<Matrix>(element(d, i));
        *reinterpret_cast<Matrix*>(reinterpret_cast<unsigned char*>(out) + i * step) =
            stored ? *stored : core::IdentityMatrix;
    }
    return true;
}

template <class O, class B>
template <class T>
bool IMaterialParameters<O, B>::untypedAs(unsigned short id, int index, void* data, int stride, bool convert, bool set)
{
    // A negative index selects the whole-array forms with the given stride; otherwise data points
    // at a single T and the stride is ignored. Calling back into the public overloads lets
    // overload resolution pick the non-template matrix forms for single matrices, while matrix
    // arrays reach setMatrices and getMatrices through setAll and getAll.
    if (index < 0) {
        if (set)
            return convert ? setParameterCvt(id, static_cast<const T*>(data), stride)
                           : setParameter(id, static_cast<const T*>(data), stride);
        return convert ? getParameterCvt(id, static_cast<T*>(data), stride)
                       : getParameter(id, static_cast<T*>(data), stride);
    }
    if (set)
        return convert ? setParameterCvt(id, unsigned(index), *static_cast<const T*>(data))
                       : setParameter(id, unsigned(index), *static_cast<const T*>(data));
    return convert ? getParameterCvt(id, unsigned(index), *static_cast<T*>(data))
                   : getParameter(id, unsigned(index), *static_cast<T*>(data));
}

template <class O, class B>
bool IMaterialParameters<O, B>::untypedDispatch(unsigned short id, int index, unsigned type, void* data, int stride,
                                                bool convert, bool set)
{
    // Each value type is paired with the C++ type stored for it, and all four sampler kinds share
    // the texture pointer form.
    switch (type) {
    case ESPVT_INT: return untypedAs<int>(id, index, data, stride, convert, set);
    case ESPVT_INT2: return untypedAs<core::vector2d<int>>(id, index, data, stride, convert, set);
    case ESPVT_INT3: return untypedAs<core::vector3d<int>>(id, index, data, stride, convert, set);
    case ESPVT_INT4: return untypedAs<core::vector4d<int>>(id, index, data, stride, convert, set);
    case ESPVT_FLOAT: return untypedAs<float>(id, index, data, stride, convert, set);
    case ESPVT_FLOAT2: return untypedAs<core::vector2d<float>>(id, index, data, stride, convert, set);
    case ESPVT_FLOAT3: return untypedAs<core::vector3d<float>>(id, index, data, stride, convert, set);
    case ESPVT_FLOAT4: return untypedAs<core::vector4d<float>>(id, index, data, stride, convert, set);
    case ESPVT_FLOAT4X4: return untypedAs<Matrix>(id, index, data, stride, convert, set);
    case ESPVT_SAMPLER2D:
    case ESPVT_SAMPLER3D:
    case ESPVT_SAMPLERCUBE:
    case ESPVT_SAMPLERRECT: return untypedAs<TexturePtr>(id, index, data, stride, convert, set);
    case ESPVT_COLOR: return untypedAs<SColor>(id, index, data, stride, convert, set);
    case ESPVT_COLORF: return untypedAs<SColorf>(id, index, data, stride, convert, set);
    case ESPVT_LIGHT: return untypedAs<LightPtr>(id, index, data, stride, convert, set);
    default: return false;
    }
}

template <class O, class B>
template <class T>
bool IMaterialParameters<O, B>::setParameterElement(unsigned short id, unsigned index, unsigned char component, T value)
{
    static_assert(SIsValidSetMaterialParameterElementOverload<T>::value, "components are float, int or unsigned char");
    // There is no conversion here: the value type's base type must equal T's, and component must
    // be below the component count that ValueTypeArraySize gives for the value type.
    constexpr unsigned base = std::is_same_v<T, float> ? ESPVT_FLOAT : std::is_same_v<T, int> ? ESPVT_INT : ESPVT_UBYTE;
    const SShaderParameterDef* d = def(id);
    if (!d || SInspect::ValueTypeBaseType[d->valueType] != base ||
        component >= SInspect::ValueTypeArraySize[d->valueType] || index >= d->arraySize)
        return false;
    unsigned char* at = element(d, index);
    // Matrix elements are pool pointers, so the component is written into the pointed-to matrix
    // rather than into the block.
    if (d->valueType == ESPVT_FLOAT4X4) {
        if constexpr (std::is_same_v<T, float>) {
            Matrix* stored = loadPointer<Matrix>(at);
            // A null slot stands for identity, so a pool copy of the identity is taken first and
            // the component is written over it.
            if (!stored) {
                stored = takeParameterMatrix(core::IdentityMatrix);
                storePointer(at, stored);
            }
            // The identity flag is cleared before writing because a single component write can
            // leave the identity, and storeMatrix and isNearIdentity trust that flag.
            stored->setDefinitelyIdentityMatrix(false);
            float* m = const_cast<float*>(stored->pointer());
            // The negated equality also counts a NaN as a change, since NaN never compares equal.
            if (!(m[component] == value)) getThis()->setDirty();
            m[component] = value;
        }
        return true;
    }
    // Other value types keep their components inline: component c sits c * sizeof(T) bytes into
    // the element, e.g. component 2 of an int element at byte 8.
    unsigned char* c = at + size_t(component) * sizeof(T);
    T old;
    std::memcpy(&old, c, sizeof(T));
    if (!(old == value)) getThis()->setDirty();
    std::memcpy(c, &value, sizeof(T));
    return true;
}

template <class O, class B>
void IMaterialParameters<O, B>::grabParameters()
{
    // Meant for right after the block was byte-copied from another: both blocks then hold the same
    // pointers, so each matrix slot is replaced by a pool copy of its own and each texture and
    // light gains one reference. It must run exactly once per copy; a second call takes further
    // pool matrices and references that no drop gives back.
    getThis()->forEachParameter([this](unsigned short id) {
        const SShaderParameterDef* d = def(id);
        if (!d || !SInspect::isReference(d->valueType)) return;
        for (unsigned i = 0; i < d->arraySize; ++i) {
            unsigned char* at = element(d, i);
            if (d->valueType == ESPVT_FLOAT4X4) {
                // The source matrix stays with the block it was copied from, and null slots stay
                // null.
                if (const Matrix* source = loadPointer<Matrix>(at)) storePointer(at, takeParameterMatrix(*source));
            } else if (d->valueType == ESPVT_LIGHT) {
                grabReference(loadPointer<CLight>(at));
            } else {
                grabReference(loadPointer<ITexture>(at));
            }
        }
    });
}

template <class O, class B>
void IMaterialParameters<O, B>::dropParameter(unsigned short id)
{
    const SShaderParameterDef* d = def(id);
    // Plain value parameters hold no pool matrices or references and are left as they are.
    if (!d || !SInspect::isReference(d->valueType)) return;
    for (unsigned i = 0; i < d->arraySize; ++i) {
        unsigned char* at = element(d, i);
        if (d->valueType == ESPVT_FLOAT4X4) {
            if (Matrix* m = loadPointer<Matrix>(at)) giveParameterMatrix(m);
        } else if (d->valueType == ESPVT_LIGHT) {
            dropReference(loadPointer<CLight>(at));
        } else {
            dropReference(loadPointer<ITexture>(at));
        }
        // Clearing each slot leaves no pointer into the pool or to any object, so a repeated drop
        // finds only null slots.
        storePointer<void>(at, nullptr);
    }
}

template <class O, class B>
void IMaterialParameters<O, B>::dropParameters()
{
    // Must run before the block is freed or overwritten, or the pool matrices and references it
    // holds are never given back.
    getThis()->forEachParameter([this](unsigned short id) { dropParameter(id); });
}

template <class O, class B>
void IMaterialParameters<O, B>::initParametersToIdentity()
{
    getThis()->forEachParameter([this](unsigned short id) {
        const SShaderParameterDef* d = def(id);
        // A parameter of array size 0 has no element 0 to set.
        if (!d || d->arraySize == 0) return;
        unsigned char* at = element(d, 0);
        const unsigned vt = d->valueType;
        if (vt == ESPVT_FLOAT2X2 || vt == ESPVT_FLOAT3X3) return;
        // Reference types are released and set to null, which for a matrix reads back as identity
        // and for a texture or light means none; FLOAT2X2 and FLOAT3X3 were skipped just above.
        if (SInspect::isReference(vt)) {
            if (vt == ESPVT_FLOAT4X4) {
                if (Matrix* m = loadPointer<Matrix>(at)) giveParameterMatrix(m);
            } else if (vt == ESPVT_LIGHT) {
                dropReference(loadPointer<CLight>(at));
            } else {
                dropReference(loadPointer<ITexture>(at));
            }
            storePointer<void>(at, nullptr);
        } else if (vt == ESPVT_FLOAT4 || vt == ESPVT_COLORF) {
            // FLOAT4 and COLORF become all ones: four floats filling 16 bytes.
            const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            std::memcpy(at, ones, 16);
        } else if (vt == ESPVT_COLOR) {
            // A COLOR element becomes four 0xff bytes.
            std::memset(at, 0xff, 4);
        } else {
            // Every other value type is zeroed over its value type size.
            std::memset(at, 0, SInspect::ValueTypeSize[vt]);
        }
    });
}

}  // namespace pravik::video::detail

#include "engine/video/material/detail/IMaterialParameters_attributes.h"
