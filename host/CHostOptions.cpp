/*
 * Gathers the settings in layers: parse() takes the environment first, then walks the arguments
 * from left to right, and a later value replaces an earlier one. A settings file is read at the
 * point where its option stands, so its values win over the environment. Both sources go through
 * setSetting(), which maps a key to its field. The first failure ends the parse with m_Error set,
 * and fields filled before it keep their new values.
 */
#include "CHostOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Cuts blanks at both ends and keeps those inside. The carriage return is in the set so that files
// with Windows line ends read the same: "a b \r" gives "a b".
std::string trim(const std::string& text)
{
    const char* spaces = " \t\r\n";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// Writes width and height only when the whole text is accepted, so a refused value leaves the
// defaults as they were.
bool parseWindow(const std::string& text, int* width, int* height)
{
    int w = 0;
    int h = 0;
    char tail = 0;
    // The extra %c catches trailing text: "640x960" converts two items and passes, "640x960px"
    // converts three and "640" only one, so both are refused. Each side may be 64 to 8192, both
    // ends included.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

bool parseSeconds(const char* text, double* out)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // An end still at the start means no number was found, and one short of the terminator means
    // text follows it, as in "5s". Zero passes; negatives are refused, so the -1 that m_Seconds
    // starts with cannot be given as an option.
    if (end == text || *end != '\0' || value < 0) {
        return false;
    }
    *out = value;
    return true;
}

} // namespace

const char* CHostOptions::getUsage()
{
    // The defaults named in this text are plain words, so a change to the window size in the
    // header or to another default has to be repeated here.
    return "usage: vellumcrest [options]\n"
           "\n"
           "Starts the game module as the activity would and runs its frame loop.\n"
           "\n"
           "Deployment settings (environment, or KEY=VALUE lines of a --settings file):\n"
           "  VELLUMCREST_GATE_HOST   the gate server's host\n"
           "  VELLUMCREST_GATE_PORT   the gate server's port (default 8191)\n"
           "  VELLUMCREST_CODEC_KEY   the 32-byte codec key as 64 hex digits (required)\n"
           "  VELLUMCREST_WEB_HOST    the host of the help pages\n"
           "\n"
           "Options:\n"
           "  --settings FILE         read deployment settings from FILE\n"
           "  --documents DIR         the writable documents folder\n"
           "  --window WxH            the window in pixels (default 640x960)\n"
           "  --seconds N             stop after N seconds and exit 0\n"
           "  --input FILE            timed input, one event a line: \"3.5 tap 320 480\",\n"
           "                          \"6 back\", \"8 background\", \"9 foreground\", \"10 snapshot FILE\"\n"
           "  --snapshot-every N      write a PNG of the frame every N seconds\n"
           "  --snapshot-folder DIR   where --snapshot-every writes (default: the current folder)\n"
           "  --show                  open a window (mouse = finger, Escape = back key)\n"
           "  --stand-ins DIR         the stand-in pictures, read after the assets folder\n"
           "                          (default: the ones the build drew; \"\" for none)\n"
           "  --help                  this text\n";
}

// Only the key is judged; the value is stored as given, even when empty. False means the key is
// unknown.
bool CHostOptions::setSetting(const std::string& key, const std::string& value)
{
    if (key == "VELLUMCREST_GATE_HOST") {
        m_GateHost = value;
    } else if (key == "VELLUMCREST_GATE_PORT") {
        m_GatePort = value;
    } else if (key == "VELLUMCREST_CODEC_KEY") {
        m_CodecKeyHex = value;
    } else if (key == "VELLUMCREST_WEB_HOST") {
        m_WebHost = value;
    } else {
        return false;
    }
    return true;
}

bool CHostOptions::readSettingsFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        m_Error = "cannot read the settings file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines and comments count too, so the number in an error message is the one an
        // editor shows.
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t equals = line.find('=');
        // Splits at the first '=', so a value may contain more of them: "KEY=a=b" gives "a=b". The
        // npos test must come first, since the substr calls rely on a real position. A '#' later
        // in the line is part of the value.
        if (equals == std::string::npos || !setSetting(trim(line.substr(0, equals)), trim(line.substr(equals + 1)))) {
            // Names the place but does not quote the line, which may hold the codec key.
            m_Error = path + ":" + std::to_string(number) + ": not a known KEY=VALUE setting";
            return false;
        }
    }
    return true;
}

bool CHostOptions::parse(int argc, char** argv)
{
    for (const char* key : {"VELLUMCREST_GATE_HOST", "VELLUMCREST_GATE_PORT", "VELLUMCREST_CODEC_KEY",
                            "VELLUMCREST_WEB_HOST"}) {
        // An unset variable leaves its field alone, while one set to an empty text stores that.
        // The result of setSetting() can be ignored because the four keys listed here are ones it
        // knows.
        if (const char* value = std::getenv(key)) {
            setSetting(key, value);
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Holds i by reference and moves it on, so the loop does not take the value for an option.
        // The next argument is used whatever it looks like: in "--documents --show" the folder is
        // "--show".
        auto value = [&](const char** out) {
            if (i + 1 >= argc) {
                m_Error = option + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        const char* text = nullptr;
        if (option == "--help" || option == "-h") {
            // Parsing goes on after this, so a bad option later in the line still makes parse()
            // return false.
            m_isHelp = true;
        } else if (option == "--show") {
            m_isWindow = true;
        } else if (option == "--settings") {
            if (!value(&text) || !readSettingsFile(text)) {
                return false;
            }
        } else if (option == "--documents") {
            if (!value(&text)) {
                return false;
            }
            m_DocumentsPath = text;
        } else if (option == "--stand-ins") {
            if (!value(&text)) {
                return false;
            }
            m_StandInFolder = text;
        } else if (option == "--input") {
            if (!value(&text)) {
                return false;
            }
            m_InputPath = text;
        } else if (option == "--snapshot-folder") {
            if (!value(&text)) {
                return false;
            }
            m_SnapshotFolder = text;
        } else if (option == "--window") {
            if (!value(&text)) {
                return false;
            }
            if (!parseWindow(text, &m_WindowWidth, &m_WindowHeight)) {
                m_Error = "--window takes WIDTHxHEIGHT in pixels, such as 640x960";
                return false;
            }
        } else if (option == "--seconds" || option == "--snapshot-every") {
            if (!value(&text)) {
                return false;
            }
            // The two options share one reader; the pointer picks the field that receives the
            // number.
            double* target = option == "--seconds" ? &m_Seconds : &m_SnapshotEvery;
            if (!parseSeconds(text, target)) {
                m_Error = option + " takes a number of seconds";
                return false;
            }
        } else {
            m_Error = "unknown option " + option;
            return false;
        }
    }
    return true;
}
