// CRefPtr: a reference the platform holds on an object of its interfaces,
// released when the pointer goes. Programs never include this; they keep
// raw interface pointers and call Release themselves.
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class CRefPtr {
public:
    CRefPtr() = default;
    CRefPtr(std::nullptr_t) {}
    CRefPtr(const CRefPtr& other) : m_p(other.m_p) {
        if (m_p) m_p->AddRef();
    }
    CRefPtr(CRefPtr&& other) noexcept : m_p(other.Detach()) {}
    CRefPtr& operator=(CRefPtr other) noexcept {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~CRefPtr() { Reset(); }

    // Holds a new reference to p (null: none); the old one goes after the
    // new is taken, so resetting to the object held is safe.
    void Reset(T* p = nullptr) {
        if (p) p->AddRef();
        T* old = m_p;
        m_p    = p;
        if (old) old->Release();
    }
    // Takes over a reference the caller already holds (a creation's).
    void Attach(T* p) {
        T* old = m_p;
        m_p    = p;
        if (old) old->Release();
    }
    // Gives up the reference without releasing it.
    T* Detach() {
        T* p = m_p;
        m_p  = nullptr;
        return p;
    }
    // For a creation's out-parameter: drops what it holds and lets the
    // callee store the new reference here.
    T** Receive() {
        Reset();
        return &m_p;
    }
    // Hands a reference of the caller's own to an out-parameter.
    template <class U>
    void CopyTo(U** pp) const {
        *pp = m_p;
        if (m_p) m_p->AddRef();
    }

    T*       Get() const { return m_p; }
    T*       operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
