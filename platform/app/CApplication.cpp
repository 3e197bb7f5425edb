/*
 * Keeps a global pointer to the application object constructed last, cleared when that object is
 * destroyed.
 */
#include "platform/app/CApplication.h"

namespace {
CApplication* g_instance = nullptr;
} // namespace

CApplication::CApplication()
{
    g_instance = this;
}

CApplication::~CApplication()
{
    // Destroying an older object must not unregister a newer one.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

CApplication* CApplication::getInstance()
{
    return g_instance;
}
