/*
 * Tracks a finger's points; a new touch sets all three equal, so its delta starts at zero.
 */
#include "platform/scene/CTouch.h"

void CTouch::setTouchInfo(int id, const CPoint& location)
{
    m_Id = id;
    m_Location = location;
    m_PreviousLocation = location;
    m_StartLocation = location;
}

void CTouch::moveTo(const CPoint& location)
{
    m_PreviousLocation = m_Location;
    m_Location = location;
}
