#pragma once

#include "support/CLoopbackServer.h"

#include "platform/base/CGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameApp;
class CMenuItem;
class CNode;
class CWidget;

namespace vctest {

struct CDriverOptions {
    // The window the activity hands over, in pixels.
    int m_WindowWidth = 640;
    int m_WindowHeight = 960;
    // Wall clock at boot (fixed; it moves with the frames) and the local hour.
    int64_t m_StartTime = 1798372800; // 2026-12-27 12:00 UTC
    int m_LocalHour = 12;
    // Run the activity in the JVM (device facts, documents folder, calls).
    bool m_isJvm = true;
    // Start the application object (run its launch call).
    bool m_isLaunch = true;
};

// Boots the module as the activity would and drives it as a player does:
// frames on the virtual clock, taps through the real touch dispatch, the back
// key, background and foreground. The one loopback server answers as both the
// gate and the game server.
class CDriver {
public:
    static constexpr float kFrame = 1.0f / 30.0f;

    CDriver();
    ~CDriver();
    CDriver(const CDriver&) = delete;
    CDriver& operator=(const CDriver&) = delete;

    bool boot(const CDriverOptions& options = CDriverOptions());
    void shutdown();

    CLoopbackServer& server() { return m_Server; }
    CGameApp* app() const { return m_App.get(); }
    const std::string& documents() const { return m_Documents; }
    // Every line the HTTP client reported ("request POST url", "response 200 url").
    const std::vector<std::string>& journal() const { return m_Journal; }

    // --- time ---
    void step(int frames = 1);
    void stepSeconds(double seconds);
    // Steps frames until `done` holds; an HTTP exchange in flight is waited
    // for in wall time without moving the virtual clock. False after
    // `maxFrames` frames or `wallSeconds` of waiting.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 3000, double wallSeconds = 10);
    // Waits until every request sent has been answered and handled.
    bool settle(double wallSeconds = 10);
    // Waits for the next request to `path` (beyond those seen so far) to
    // arrive and its reply to be handled; returns its plain query or "".
    std::string awaitRequest(const std::string& path, double wallSeconds = 10);
    // Forgets what was recorded so far (the server's requests, the journal),
    // so that a long run holds no growing record.
    void clearRecords();
    // The plain queries the server received for `path`, in order.
    std::vector<std::string> queries(const std::string& path) const;

    // --- looking ---
    CNode* runningScene() const;
    // A widget by name anywhere in the running scene's touch groups.
    CWidget* findWidget(const std::string& name) const;
    template <typename T>
    T* find(const std::string& name) const
    {
        return dynamic_cast<T*>(findWidget(name));
    }
    // Any node by name (depth first) under the running scene.
    CNode* findNode(const std::string& name) const;
    // True when the widget exists and is visible through all its ancestors.
    bool isShown(const std::string& name) const;

    // --- touching ---
    // Taps the centre of a widget through the touch dispatcher and steps one
    // frame; false when the widget is absent or hidden (nothing is touched).
    bool tap(const std::string& widgetName);
    bool tapNode(CNode* node);
    void tapAt(const CPoint& designPoint);
    void drag(const CPoint& from, const CPoint& to, int steps = 5);
    void back();
    // Sends the application to the background, lets `secondsAway` pass on the
    // wall clock, brings it back and steps one frame.
    void background();
    void foreground(double secondsAway = 0);

private:
    bool waitForNetwork(double wallSeconds);
    static CWidget* findWidgetIn(CNode* node, const std::string& name);
    static CNode* findNodeIn(CNode* node, const std::string& name);

    CDriverOptions m_Options;
    CLoopbackServer m_Server;
    std::unique_ptr<CGameApp> m_App;
    std::string m_Documents;
    std::vector<std::string> m_Journal;
    size_t m_SeenRequests = 0;
    bool m_isBooted = false;
};

} // namespace vctest
