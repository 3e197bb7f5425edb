#pragma once

#include <jni.h>

#include <string>
#include <vector>

// How the in-process JVM is started.
struct CJavaVMSettings {
    // The class path holding the stand-in activity; empty = the build's
    // compiled classes.
    std::string m_ClassPath;
    // Further JVM options ("-Xcheck:jni", ...).
    std::vector<std::string> m_Options;
    // The module library the activity loads; empty = the file this module
    // was loaded from.
    std::string m_ModulePath;
};

// Runs the Java side in this process, as the phone runs the activity: a real
// JVM created through the invocation interface, with the activity's classes
// on its class path, which then loads the module library by its path so
// that the module's native entry points resolve. JNI allows one VM per
// process and none after it is destroyed, so the VM lives until exit and
// `start` only does its work once.
class CJavaVMHost {
public:
    static CJavaVMHost* getInstance();

    // Creates the VM (or adopts one that already runs in the process), hands
    // it to CJniHelper and has the activity load the module. True when all of
    // it stands; later calls change nothing and answer the same.
    bool start();
    bool start(const CJavaVMSettings& settings);

    bool isStarted() const { return m_JavaVM != nullptr && m_isModuleLoaded; }
    JavaVM* getJavaVM() const { return m_JavaVM; }

    // The path of the shared library this code was loaded from; empty when
    // it cannot be told.
    static std::string getModulePath();

private:
    bool createJavaVM(const CJavaVMSettings& settings);

    JavaVM* m_JavaVM = nullptr;
    bool m_isModuleLoaded = false;
};
