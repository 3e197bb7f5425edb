// The desktop host: starts the game module as the activity would and runs its
// frame loop in real time, with a journal of what happened on standard output.
#include "CHostChecks.h"
#include "CHostOptions.h"
#include "CInputScript.h"

#include "app/CGameApp.h"
#include "platform/base/CLog.h"
#include "platform/base/CSettings.h"
#include "platform/files/CFileUtils.h"
#include "activity/CActivityStandIn.h"
#include "activity/CJavaVMHost.h"
#include "platform/net/CHttpClient.h"
#include "platform/render/CRenderer.h"
#include "platform/render/CWindow.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CTouchDispatcher.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// Time in seconds on the frame clock, shared with `journal` so that each line carries the time of
// the frame it belongs to; it stays 0 through the whole start-up.
double g_Now = 0;

void journal(const std::string& line)
{
    std::printf("%9.3f %s\n", g_Now, line.c_str());
    // Flushing per line lets a reader on a pipe follow the run live and keeps the lines already
    // written if the process dies.
    std::fflush(stdout);
}

std::string defaultDocumentsFolder()
{
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME are treated alike: both give /tmp/vellumcrest/documents.
    std::string base = home && *home ? std::string(home) + "/.local/share" : std::string("/tmp");
    return base + "/vellumcrest/documents";
}

// Begins and ends the touch at the same design point within one call, so no frame is stepped
// between the two.
void tapWindow(float x, float y)
{
    const CPoint point = CDirector::getInstance()->convertWindowToDesign(x, y);
    CTouchDispatcher::getInstance()->touchBegan(point.x, point.y);
    CTouchDispatcher::getInstance()->touchEnded(point.x, point.y);
}

void dragWindow(float x, float y, float toX, float toY)
{
    CDirector* director = CDirector::getInstance();
    const CPoint from = director->convertWindowToDesign(x, y);
    const CPoint to = director->convertWindowToDesign(toX, toY);
    CTouchDispatcher* touches = CTouchDispatcher::getInstance();
    touches->touchBegan(from.x, from.y);
    // Five evenly spaced moves, the last at t = 1 so that the touch ends where it last moved: a
    // drag from x 0 to 100 reports 20, 40, 60, 80 and 100. All of them fall into one frame.
    for (int i = 1; i <= 5; ++i) {
        const float t = static_cast<float>(i) / 5.0f;
        touches->touchMoved(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    touches->touchEnded(to.x, to.y);
}

} // namespace

// Returns 2 when the options, settings, input script or documents folder cannot be used, 1 when
// the activity or the app does not start, and 0 for the help text or a finished run.
int main(int argc, char** argv)
{
    CHostOptions options;
    if (!options.parse(argc, argv)) {
        std::fprintf(stderr, "vellumcrest: %s\n\n%s", options.m_Error.c_str(), CHostOptions::getUsage());
        return 2;
    }
    if (options.m_isHelp) {
        std::fputs(CHostOptions::getUsage(), stdout);
        return 0;
    }

    CSettings* settings = CSettings::getInstance();
    // The check runs first because its text says what is wrong with the key; the general wording
    // below appears only when the check passes but the settings still refuse the key.
    const std::string keyProblem = CHostChecks::describeCodecKey(options.m_CodecKeyHex);
    if (!keyProblem.empty() || !settings->setCodecKeyHex(options.m_CodecKeyHex)) {
        std::fprintf(stderr, "vellumcrest: %s: set VELLUMCREST_CODEC_KEY to the deployment's "
                             "32-byte key as 64 hex digits (or give it in a --settings file)\n",
                     keyProblem.empty() ? "the codec key cannot be used" : keyProblem.c_str());
        return 2;
    }
    settings->m_GateHost = options.m_GateHost;
    // An empty port text skips the call, so the port the settings already hold stays in force.
    if (!options.m_GatePort.empty() && !settings->setGatePortText(options.m_GatePort)) {
        std::fprintf(stderr, "vellumcrest: VELLUMCREST_GATE_PORT is not a port (1..65535): %s\n",
                     options.m_GatePort.c_str());
        return 2;
    }
    settings->m_WebHost = options.m_WebHost;
    // A missing gate host only warns, since the run can go on without a login.
    if (settings->m_GateHost.empty()) {
        std::fprintf(stderr, "vellumcrest: warning: VELLUMCREST_GATE_HOST is not set; the login cannot reach a gate\n");
    }

    CInputScript script;
    if (!options.m_InputPath.empty() && !script.load(options.m_InputPath)) {
        std::fprintf(stderr, "vellumcrest: %s\n", script.m_Error.c_str());
        return 2;
    }

    // Without a folder it can write, the game would run without keeping its
    // options, its notice pictures or its purchase records.
    std::string documents = options.m_DocumentsPath.empty() ? defaultDocumentsFolder() : options.m_DocumentsPath;
    const std::string folderProblem = CHostChecks::checkDocumentsFolder(documents);
    if (!folderProblem.empty()) {
        std::fprintf(stderr, "vellumcrest: cannot use the documents folder %s: %s\n", documents.c_str(),
                     folderProblem.c_str());
        return 2;
    }
    // Both sources of the path above give a non-empty string, so `back` has a character to read.
    // "/data" becomes "/data/", while a path already ending in a slash is left alone.
    if (documents.back() != '/') {
        documents += '/';
    }
    CFileUtils::getInstance()->setDocumentsPath(documents);
    // The game's own pictures are not here: the stand-ins the build drew
    // are read where the assets folder has none.
    CFileUtils::getInstance()->setFallbackAssetsRoot(options.m_StandInFolder);

    // The activity: a real JVM running the stand-in, which loads this module.
    if (!CJavaVMHost::getInstance()->start()) {
        std::fprintf(stderr, "vellumcrest: the Java activity did not start\n");
        return 1;
    }
    CActivityStandIn::getInstance()->setDocumentsPath(documents);

    CHttpClient::getInstance()->setJournal(journal);
    CLog::setEcho(true);

    CDirector* director = CDirector::getInstance();
    // Set before the app launches, so that the launch code already finds the window size.
    director->setWindowSizeInPixels(static_cast<float>(options.m_WindowWidth),
                                    static_cast<float>(options.m_WindowHeight));

    auto app = std::make_unique<CGameApp>();
    journal("start " + std::to_string(options.m_WindowWidth) + "x" + std::to_string(options.m_WindowHeight));
    if (!app->applicationDidFinishLaunching()) {
        journal("start failed");
        return 1;
    }

    // Frames are drawn only when someone looks: a window, or snapshots.
    CRenderer* renderer = CRenderer::getInstance();
    CWindow* window = CWindow::getInstance();
    // The window is opened only when asked for, and a failure to open it leaves a headless run
    // instead of ending the program.
    const bool isWindowed = options.m_isWindow && window->open(options.m_WindowWidth, options.m_WindowHeight, "Vellumcrest");
    if (options.m_isWindow && !isWindowed) {
        journal("no display: running headless");
    }
    if (isWindowed || options.m_SnapshotEvery > 0) {
        renderer->setEnabled(true);
    }
    std::string snapshotFolder = options.m_SnapshotFolder.empty() ? std::string(".") : options.m_SnapshotFolder;
    std::error_code error;
    // The error_code overload does not throw when the folder cannot be made; whether each snapshot
    // was written is journaled later.
    std::filesystem::create_directories(snapshotFolder, error);
    // Relative names go under the snapshot folder, so "a.png" with the folder "out" gives
    // "out/a.png"; absolute and empty names pass through unchanged.
    auto snapshotPath = [&](const std::string& file) {
        return file.empty() || file[0] == '/' ? file : snapshotFolder + "/" + file;
    };
    // Zero makes the first periodic snapshot due in the first frame; -1 turns periodic snapshots
    // off.
    double nextSnapshot = options.m_SnapshotEvery > 0 ? 0 : -1;
    int snapshotCount = 0;

    const double interval = director->getAnimationInterval();
    const auto started = std::chrono::steady_clock::now();
    int lastScene = -1;
    uint64_t frame = 0;
    while (!director->isEnding()) {
        // Multiplied from the frame count instead of summed up, so rounding errors do not pile up
        // over a long run. With an interval of 1/60, frame 120 is at 2 seconds.
        g_Now = static_cast<double>(frame) * interval;
        // A negative limit means no limit; a limit of 0 stops before the first frame is stepped.
        if (options.m_Seconds >= 0 && g_Now >= options.m_Seconds) {
            break;
        }
        // Input is delivered before the step, so the frame that is due already reacts to it.
        for (const CInputScript::CEvent& event : script.takeDue(g_Now)) {
            switch (event.kind) {
            case CInputScript::EKind::TAP:
                journal("tap " + std::to_string(static_cast<int>(event.x)) + " " +
                        std::to_string(static_cast<int>(event.y)));
                tapWindow(event.x, event.y);
                break;
            case CInputScript::EKind::DRAG:
                journal("drag");
                dragWindow(event.x, event.y, event.toX, event.toY);
                break;
            case CInputScript::EKind::BACK:
                journal("back");
                director->dispatchBackKey();
                break;
            case CInputScript::EKind::BACKGROUND:
                journal("background");
                app->applicationDidEnterBackground();
                break;
            case CInputScript::EKind::FOREGROUND:
                journal("foreground");
                app->applicationWillEnterForeground();
                break;
            case CInputScript::EKind::SNAPSHOT: {
                const std::string path = snapshotPath(event.file);
                journal((renderer->writeSnapshot(path) ? "snapshot " : "snapshot failed ") + path);
                break;
            }
            }
        }

        if (isWindowed && !window->pollEvents()) {
            break;
        }
        // The step is the fixed interval however long the last frame really took, so a slow
        // machine slows the game down but does not change its steps.
        director->stepFrame(static_cast<float>(interval));
        ++frame;
        if (renderer->renderFrame() && isWindowed) {
            window->present(renderer);
        }
        // The small margin keeps a rounding error from delaying a snapshot by a frame. With a
        // period of 0.5 and an interval of 1/60, frames 0, 30 and 60 are written. At most one is
        // taken per frame, even when the period is shorter than the interval.
        if (nextSnapshot >= 0 && g_Now + 1e-9 >= nextSnapshot) {
            char name[64];
            std::snprintf(name, sizeof name, "frame_%04d.png", snapshotCount++);
            const std::string path = snapshotPath(name);
            journal((renderer->writePNG(path) ? "snapshot " : "snapshot failed ") + path);
            nextSnapshot += options.m_SnapshotEvery;
        }
        // Journals a scene once per change; as `lastScene` starts at -1, scene 0 is reported too.
        if (app->m_GameScene != lastScene) {
            lastScene = app->m_GameScene;
            journal("scene " + std::to_string(lastScene));
        }

        // Due times count from the start of the loop, not from the previous frame, so one late
        // frame does not push back those after it: a time already past returns at once and the
        // loop catches up.
        const auto due = started + std::chrono::duration<double>(static_cast<double>(frame) * interval);
        std::this_thread::sleep_until(due);
    }
    // The loop can end on the director's word after `frame` was counted up, so the time is brought
    // up to date before the last line.
    g_Now = static_cast<double>(frame) * interval;
    journal("stop");
    window->close();
    // The app goes before the HTTP client, so the client still exists while the app's destructor
    // runs.
    app.reset();
    CHttpClient::destroyInstance();
    return 0;
}
