#include "platform/base/CRef.h"

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CCheck.h"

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
    // Only a live object can be handed to the pool: the drain releases it.
    VC_CHECK(m_ReferenceCount > 0);
    CAutoreleasePool::getInstance()->addObject(this);
    return this;
}
