#pragma once

#include <cstddef>
#include <vector>

class CRef;

// Objects handed over with `autorelease` lose one reference when the pool is
// drained, which the director does at the end of every frame.
class CAutoreleasePool {
public:
    static CAutoreleasePool* getInstance();

    void addObject(CRef* object);
    void drain();
    bool contains(const CRef* object) const;
    size_t getCount() const { return m_Objects.size(); }

private:
    std::vector<CRef*> m_Objects;
};
