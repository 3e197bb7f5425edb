/*
 * Supplies the parts that open uses to build the mark popup, and turns marks into button names and
 * back. getButtonName and getMark have to stay inverse, since a button's name is what tells which
 * mark it stands for.
 */
#include "guild/CGuildMarkChooser.h"

#include "main/CGameScreen.h"

#include <cstdio>
#include <cstring>

CPopupSpec CGuildMarkChooser::getSpec(int windowTag, int runPosition)
{
    CPopupSpec popup;
    popup.m_Layout = kLayout;
    popup.m_Height = kHeight;
    popup.m_WindowTag = windowTag;
    popup.m_DimTag = windowTag - 1;
    popup.m_RunPosition = runPosition;
    return popup;
}

std::string CGuildMarkChooser::getButtonName(int mark)
{
    char name[32];
    std::snprintf(name, sizeof(name), "coat_of_arms%02d", mark + 1);
    return name;
}

int CGuildMarkChooser::getMark(const std::string& name)
{
    static const char kPrefix[] = "coat_of_arms";
    const size_t prefix = sizeof(kPrefix) - 1;
    if (name.size() != prefix + 2 || name.compare(0, prefix, kPrefix) != 0) {
        return -1;
    }
    const char tens = name[prefix];
    const char ones = name[prefix + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') {
        return -1;
    }
    const int number = (tens - '0') * 10 + (ones - '0');
    // Numbers 1 to 54 become marks 0 to 53: "coat_of_arms07" gives 6, while "coat_of_arms00" and
    // "coat_of_arms55" give -1.
    return number >= 1 && number <= kMarkCount ? number - 1 : -1;
}

void CGuildMarkChooser::setTitle(CTouchGroup* window, const CGameScreen* screen)
{
    const char* title = screen ? screen->getUiText(8) : "";
    CPopupWindow::setLabel(window, "name_k1", title);
    CPopupWindow::setLabel(window, "name_k2", title);
}
