#pragma once

// The application base: the one object the host (the activity on the phone)
// drives through the three life-cycle calls. The object registers itself as
// the instance when it is constructed.
class CApplication {
public:
    CApplication();
    virtual ~CApplication();
    static CApplication* getInstance();

    // The window exists: set up and run the first scene.
    virtual bool applicationDidFinishLaunching() { return true; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};
