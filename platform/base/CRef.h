#pragma once

// Reference counting shared by every engine object. An object starts with one
// reference owned by its creator; `autorelease` hands that reference to the
// pool, which gives it up at the end of the current frame.
class CRef {
public:
    virtual ~CRef();

    void retain();
    void release();
    CRef* autorelease();
    int getReferenceCount() const { return m_ReferenceCount; }

protected:
    CRef() = default;

private:
    int m_ReferenceCount = 1;
};

// Two-phase creation in the engine's style: allocate, run `init`, hand the
// object to the pool; null when `init` fails.
template <typename T, typename... Args>
T* vcCreate(Args&&... args)
{
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Holds one reference for as long as it lives; used where a call-back must
// keep its target alive until it has run.
template <typename T>
class CRefHolder {
public:
    CRefHolder() = default;
    explicit CRefHolder(T* object) : m_Object(object) { if (m_Object) m_Object->retain(); }
    CRefHolder(const CRefHolder& other) : CRefHolder(other.m_Object) {}
    CRefHolder(CRefHolder&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    CRefHolder& operator=(CRefHolder other) noexcept
    {
        T* old = m_Object;
        m_Object = other.m_Object;
        other.m_Object = old;
        return *this;
    }
    ~CRefHolder() { if (m_Object) m_Object->release(); }

    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};
