/*
 * Turns a text script into a list of events sorted by time, then hands them out in portions as
 * time passes. load() fills and sorts m_Events; takeDue() moves m_Next forward over it and never
 * back. Loading therefore belongs before the first takeDue(), since a later sort could move events
 * across that position.
 */
#include "CInputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

bool CInputScript::parseLine(const std::string& line, CEvent* event)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> event->time) || event->time < 0 || !(in >> word)) {
        return false;
    }
    if (word == "tap") {
        event->kind = EKind::TAP;
        if (!(in >> event->x >> event->y)) {
            return false;
        }
    } else if (word == "drag") {
        event->kind = EKind::DRAG;
        if (!(in >> event->x >> event->y >> event->toX >> event->toY)) {
            return false;
        }
    } else if (word == "back") {
        event->kind = EKind::BACK;
    } else if (word == "background") {
        event->kind = EKind::BACKGROUND;
    } else if (word == "foreground") {
        event->kind = EKind::FOREGROUND;
    } else if (word == "snapshot") {
        event->kind = EKind::SNAPSHOT;
        if (!(in >> event->file)) {
            return false;
        }
    } else {
        return false;
    }
    // A leftover word makes the line invalid: "6 back" passes, "6 back now" does not.
    std::string rest;
    return !(in >> rest);
}

bool CInputScript::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        m_Error = "cannot read the input script " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        CEvent event;
        if (!parseLine(line, &event)) {
            m_Error = path + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        m_Events.push_back(event);
    }
    // The script need not be written in time order. The sort is stable, so events with the same
    // time keep their order in the file, such as a tap followed by a snapshot.
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const CEvent& a, const CEvent& b) { return a.time < b.time; });
    return true;
}

std::vector<CInputScript::CEvent> CInputScript::takeDue(double time)
{
    std::vector<CEvent> due;
    // The small slack absorbs rounding in summed frame times: ten steps of 0.1 add up to slightly
    // less than 1, and an event at 1 is still due then.
    while (m_Next < m_Events.size() && m_Events[m_Next].time <= time + 1e-9) {
        due.push_back(m_Events[m_Next++]);
    }
    return due;
}
