#include "platform/base/CRef.h"

#include "platform/base/CAutoreleasePool.h"

#include <cassert>

CRef::~CRef() = default;

void CRef::retain()
{
    assert(m_ReferenceCount > 0);
    ++m_ReferenceCount;
}

void CRef::release()
{
    assert(m_ReferenceCount > 0);
    if (--m_ReferenceCount == 0) {
        delete this;
    }
}

CRef* CRef::autorelease()
{
    CAutoreleasePool::getInstance()->addObject(this);
    return this;
}
