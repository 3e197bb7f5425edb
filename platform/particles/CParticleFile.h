#pragma once

#include "platform/particles/CParticleConfig.h"

#include <string>

// Reads particle files: the settings of one particle system as an XML
// property list (a `plist` root holding one `dict`, or the `dict` alone) of
// named values. platform/particles/README.md lists the keys.
//
// A file is refused (false, the settings untouched) when it cannot be read,
// is not XML, has no `dict`, or has no positive `capacity`. Inside a good
// file nothing is fatal: an unknown key, a value of the wrong kind or a
// number that is not finite is passed over (the setting keeps its default),
// and numbers are kept to their ranges (capacity 1..10000; life, sizes and
// rates not below 0, except the "same as start" end values -1).
class CParticleFile {
public:
    CParticleFile() = delete;

    // An asset name ("img/BackGround/Phoenix.plist") or an absolute path.
    static bool read(const std::string& file, CParticleConfig& config);
    // The same from the file's text.
    static bool parse(const std::string& text, CParticleConfig& config);
};
