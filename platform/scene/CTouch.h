#pragma once

#include "platform/base/CGeometry.h"
#include "platform/base/CRef.h"

// One finger on the screen, in design coordinates (origin bottom left, y up).
class CTouch : public CRef {
public:
    int getId() const { return m_Id; }
    CPoint getLocation() const { return m_Location; }
    CPoint getPreviousLocation() const { return m_PreviousLocation; }
    CPoint getStartLocation() const { return m_StartLocation; }
    // Movement since the previous event.
    CPoint getDelta() const { return m_Location - m_PreviousLocation; }

    void setTouchInfo(int id, const CPoint& location);
    void moveTo(const CPoint& location);

private:
    int m_Id = 0;
    CPoint m_Location;
    CPoint m_PreviousLocation;
    CPoint m_StartLocation;
};
