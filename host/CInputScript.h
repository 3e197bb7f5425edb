#pragma once

#include <string>
#include <vector>

// Timed input for a scripted run, one event a line:
//   3.5 tap 320 480      a tap at window pixel (320, 480), y down
//   4 drag 320 700 320 300
//   6 back               the device back key
//   8 background         the application goes to the background
//   9 foreground         and comes back
//   10 snapshot out.png  a PNG of the frame
// Blank lines and lines starting with '#' are ignored.
class CInputScript {
public:
    enum class EKind { TAP, DRAG, BACK, BACKGROUND, FOREGROUND, SNAPSHOT };
    struct CEvent {
        double time = 0;
        EKind kind = EKind::TAP;
        float x = 0;
        float y = 0;
        float toX = 0;
        float toY = 0;
        std::string file;
    };

    // False with `m_Error` naming the line that could not be read.
    bool load(const std::string& path);
    bool parseLine(const std::string& line, CEvent* event);

    // Events due at `time` that have not been handed out yet, in order.
    std::vector<CEvent> takeDue(double time);
    bool isFinished() const { return m_Next >= m_Events.size(); }

    std::vector<CEvent> m_Events;
    std::string m_Error;

private:
    size_t m_Next = 0;
};
