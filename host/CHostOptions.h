#pragma once

#include <string>

#ifndef VC_STANDIN_DIR
#define VC_STANDIN_DIR ""
#endif

// What the host was asked to do: deployment settings (from the environment
// or a settings file) and the command-line options.
class CHostOptions {
public:
    // False with `m_Error` set when the command line or the settings file
    // cannot be used.
    bool parse(int argc, char** argv);
    static const char* getUsage();

    std::string m_GateHost;
    std::string m_GatePort; // as given; empty: the game's 8191
    std::string m_CodecKeyHex;
    std::string m_WebHost;
    std::string m_DocumentsPath;
    std::string m_InputPath;
    std::string m_SnapshotFolder;
    // The pictures drawn for the game's missing ones (empty for none).
    std::string m_StandInFolder = VC_STANDIN_DIR;
    int m_WindowWidth = 640;
    int m_WindowHeight = 960;
    double m_Seconds = -1; // run until the director ends
    double m_SnapshotEvery = 0;
    bool m_isHelp = false;
    bool m_isWindow = false;
    std::string m_Error;

private:
    bool readSettingsFile(const std::string& path);
    bool setSetting(const std::string& key, const std::string& value);
};
