#pragma once

#include <string>
#include <vector>

// The native side's handle on the stand-in activity (the Java class
// com.tessellane.vellumcrestglobal.Vellumcrest): sets the facts it answers,
// scripts its advertisement answers, reads back the calls the module made
// and fires the purchase and advertisement results into the module's entry
// points. Every call answers false (or nothing) while no JVM runs.
class CActivityStandIn {
public:
    // Keys of `configure`.
    static constexpr const char* kDeviceID = "device.uuid";
    static constexpr const char* kDeviceModel = "device.model";
    static constexpr const char* kDeviceVersion = "device.version";
    static constexpr const char* kNotificationID = "notification.id";
    static constexpr const char* kPathDocument = "path.document";
    static constexpr const char* kInterstitialMinutes = "interstitial.minutes";
    // "none" makes the activity object unobtainable; anything else restores it.
    static constexpr const char* kActivity = "activity";

    static CActivityStandIn* getInstance();

    // True when the JVM runs and the activity class is there.
    bool isReady();

    // One fact the activity answers; a null value makes it answer null.
    bool configure(const char* key, const char* value);
    bool setDocumentsPath(const std::string& path) { return configure(kPathDocument, path.c_str()); }
    // What isAdAvailable answers for the zone (0 until scripted).
    bool setAdAvailable(int zone, int answer);
    // Facts, scripts and the call record back to their first state.
    bool reset();

    // The calls made since the last take, oldest first, one line each
    // (method name, then the arguments separated by spaces); clears them.
    std::vector<std::string> takeCalls();
    bool clearCalls();

    // The activity reports a purchase (null texts reach Java as null) or an
    // advertisement result through the entry points, on this thread. False
    // when it could not be fired (no JVM, entry point not resolved).
    bool fireIAB(int status, const char* signedData, const char* signature);
    bool fireAD(int status);

    // The store: the answer (status, signed data, signature) it gives the
    // next purchase flow the module launches; the flow under way answered
    // through the purchase entry point (false when none waits or nothing was
    // scripted); the purchases paid and not yet consumed (-1 without a JVM).
    bool scriptPurchase(int status, const char* signedData, const char* signature);
    bool answerPurchase();
    int getUnconsumedPurchases();

    // Has Java load the module library at `path` (System.load).
    bool loadModule(const char* path);
};
