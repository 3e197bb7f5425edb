#include "kit/CKitEnvironment.h"

CKitEnvironment* CKitEnvironment::getInstance()
{
    // Made on first use, so that the bridge's hand-over at load time finds
    // it whatever the order of the module's static objects.
    static CKitEnvironment s_Instance;
    return &s_Instance;
}
