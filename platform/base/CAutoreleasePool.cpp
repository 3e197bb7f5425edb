#include "platform/base/CAutoreleasePool.h"

#include "platform/base/CRef.h"

#include <algorithm>

CAutoreleasePool* CAutoreleasePool::getInstance()
{
    static CAutoreleasePool pool;
    return &pool;
}

void CAutoreleasePool::addObject(CRef* object)
{
    m_Objects.push_back(object);
}

void CAutoreleasePool::drain()
{
    // A release may free an object whose destructor autoreleases more; those
    // wait for the next drain so that this loop never sees a moving vector.
    std::vector<CRef*> objects;
    objects.swap(m_Objects);
    for (CRef* object : objects) {
        object->release();
    }
}

bool CAutoreleasePool::contains(const CRef* object) const
{
    return std::find(m_Objects.begin(), m_Objects.end(), object) != m_Objects.end();
}
