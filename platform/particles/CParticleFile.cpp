/*
 * Turns the text of an XML property list into the settings of one particle system. read() loads
 * the bytes and hands them to parse(), which walks the dict in pairs of key and value and passes
 * each usable pair except the capacity on to apply(). That picks the setter for the key, and the
 * setters lean on readers that check an element's tag and text and leave their output alone on
 * failure, so a bad value keeps the field as it was. The result gathers in a local config that
 * reaches the caller only once a usable capacity was found.
 */
#include "platform/particles/CParticleFile.h"

#include "platform/files/CFileUtils.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using tinyxml2::XMLElement;

// A null element gives false, so callers can pass on the result of a lookup without checking it
// first.
bool isNamed(const XMLElement* element, const char* name)
{
    return element && element->Name() && std::strcmp(element->Name(), name) == 0;
}

// A <real> or <integer> value.
bool readNumber(const XMLElement* value, double& out)
{
    if (!isNamed(value, "real") && !isNamed(value, "integer")) {
        return false;
    }
    // GetText() gives null for an element without text, and strtod must not be handed null.
    const char* text = value->GetText();
    if (!text) {
        return false;
    }
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    // end == text means there was no number at all; the finite check turns away "inf" and "nan",
    // which strtod accepts.
    if (end == text || !std::isfinite(number)) {
        return false;
    }
    // strtod skips blanks before a number but not after it, so " 12 " needs this loop; "12px"
    // stops at the p and is refused.
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') {
        ++end;
    }
    if (*end != '\0') {
        return false;
    }
    out = number;
    return true;
}

// An <array> of exactly `count` numbers.
bool readNumbers(const XMLElement* value, size_t count, std::vector<double>& out)
{
    if (!isNamed(value, "array")) {
        return false;
    }
    // Collected apart from `out`, so that a bad third item or a wrong count does not leave the
    // caller with half a list.
    std::vector<double> numbers;
    for (const XMLElement* item = value->FirstChildElement(); item; item = item->NextSiblingElement()) {
        double number = 0;
        if (!readNumber(item, number)) {
            return false;
        }
        numbers.push_back(number);
    }
    if (numbers.size() != count) {
        return false;
    }
    out = numbers;
    return true;
}

bool readString(const XMLElement* value, std::string& out)
{
    if (!isNamed(value, "string")) {
        return false;
    }
    // An element without text is a valid empty string and not a failure.
    out = value->GetText() ? value->GetText() : "";
    return true;
}

// A number below the minimum is raised to it: a life of -2 with minimum 0 becomes 0.
void setFloat(const XMLElement* value, float& field, float minimum)
{
    double number = 0;
    if (readNumber(value, number)) {
        field = static_cast<float>(std::max<double>(number, minimum));
    }
}

// Sizes and spins at their end: -1 keeps the start value, anything else as
// a size (not below 0) or a spin (any angle).
void setEndValue(const XMLElement* value, float& field, bool isSize)
{
    double number = 0;
    if (!readNumber(value, number)) {
        return;
    }
    // Tested before the clamp, which would turn a size of -1 into 0 and lose the marker. An end
    // size of -0.5 becomes 0 and an end spin of -0.5 stays, but an end spin of exactly -1 degree
    // cannot be asked for, since it reads as the marker.
    if (number == CParticleConfig::kSameAsStart) {
        field = CParticleConfig::kSameAsStart;
    } else {
        field = static_cast<float>(isSize ? std::max(number, 0.0) : number);
    }
}

void setPoint(const XMLElement* value, CPoint& field)
{
    std::vector<double> numbers;
    if (readNumbers(value, 2, numbers)) {
        field = CPoint(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]));
    }
}

void setColor(const XMLElement* value, CParticleColor& field)
{
    std::vector<double> numbers;
    if (readNumbers(value, 4, numbers)) {
        // The variances come through here too, so they are also held to 0..1; 1.4 becomes 1.
        auto unit = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
        field = CParticleColor(unit(numbers[0]), unit(numbers[1]), unit(numbers[2]), unit(numbers[3]));
    }
}

void setBlend(const XMLElement* value, CBlendFunc& field)
{
    std::string name;
    // A string is settled here even when its name is unknown, which leaves the blend as it was.
    // Only other elements go on to be tried as a pair of numbers.
    if (readString(value, name)) {
        if (name == "normal") {
            field = CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE_MINUS_SRC_ALPHA};
        } else if (name == "additive") {
            field = CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE};
        } else if (name == "screen") {
            field = CBlendFunc{vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE};
        } else if (name == "premultiplied") {
            field = CBlendFunc{vcblend::ONE, vcblend::ONE_MINUS_SRC_ALPHA};
        }
        return;
    }
    std::vector<double> numbers;
    // The range is checked before the casts because converting a negative or too large double to
    // uint32_t is undefined. A fraction is cut off.
    if (readNumbers(value, 2, numbers) && numbers[0] >= 0 && numbers[1] >= 0 && numbers[0] <= 0xffff &&
        numbers[1] <= 0xffff) {
        field = CBlendFunc{static_cast<uint32_t>(numbers[0]), static_cast<uint32_t>(numbers[1])};
    }
}

void setPositionType(const XMLElement* value, CParticlePositionType& field)
{
    std::string name;
    if (readString(value, name)) {
        if (name == "free") {
            field = CParticlePositionType::FREE;
        } else if (name == "grouped") {
            field = CParticlePositionType::GROUPED;
        }
    }
}

// One key and its value.
void apply(const std::string& key, const XMLElement* value, CParticleConfig& c)
{
    // A floor far below ordinary values, for settings that may be negative, such as an angle or a
    // speed.
    constexpr float kAny = -1e30f;
    if (key == "duration") {
        // Negative: forever.
        double number = 0;
        // Zero stays a real duration: CParticleSystem::update() then stops the emitter in its
        // first step, after that step's births.
        if (readNumber(value, number)) {
            c.duration = number < 0 ? CParticleConfig::kDurationForever : static_cast<float>(number);
        }
    } else if (key == "emissionRate") {
        setFloat(value, c.emissionRate, 0);
    } else if (key == "life") {
        setFloat(value, c.life, 0);
    } else if (key == "lifeVariance") {
        setFloat(value, c.lifeVariance, 0);
    } else if (key == "angle") {
        setFloat(value, c.angle, kAny);
    } else if (key == "angleVariance") {
        setFloat(value, c.angleVariance, 0);
    } else if (key == "speed") {
        setFloat(value, c.speed, kAny);
    } else if (key == "speedVariance") {
        setFloat(value, c.speedVariance, 0);
    } else if (key == "gravity") {
        setPoint(value, c.gravity);
    } else if (key == "radialAccel") {
        setFloat(value, c.radialAccel, kAny);
    } else if (key == "radialAccelVariance") {
        setFloat(value, c.radialAccelVariance, 0);
    } else if (key == "tangentialAccel") {
        setFloat(value, c.tangentialAccel, kAny);
    } else if (key == "tangentialAccelVariance") {
        setFloat(value, c.tangentialAccelVariance, 0);
    } else if (key == "source") {
        setPoint(value, c.source);
    } else if (key == "sourceVariance") {
        setPoint(value, c.sourceVariance);
    } else if (key == "startSize") {
        setFloat(value, c.startSize, 0);
    } else if (key == "startSizeVariance") {
        setFloat(value, c.startSizeVariance, 0);
    } else if (key == "endSize") {
        setEndValue(value, c.endSize, true);
    } else if (key == "endSizeVariance") {
        setFloat(value, c.endSizeVariance, 0);
    } else if (key == "startSpin") {
        setFloat(value, c.startSpin, kAny);
    } else if (key == "startSpinVariance") {
        setFloat(value, c.startSpinVariance, 0);
    } else if (key == "endSpin") {
        setEndValue(value, c.endSpin, false);
    } else if (key == "endSpinVariance") {
        setFloat(value, c.endSpinVariance, 0);
    } else if (key == "startColor") {
        setColor(value, c.startColor);
    } else if (key == "startColorVariance") {
        setColor(value, c.startColorVariance);
    } else if (key == "endColor") {
        setColor(value, c.endColor);
    } else if (key == "endColorVariance") {
        setColor(value, c.endColorVariance);
    } else if (key == "texture") {
        readString(value, c.texture);
    } else if (key == "blend") {
        setBlend(value, c.blend);
    } else if (key == "positionType") {
        setPositionType(value, c.positionType);
    }
}

} // namespace

bool CParticleFile::read(const std::string& file, CParticleConfig& config)
{
    std::vector<uint8_t> bytes;
    if (!CFileUtils::getInstance()->getFileData(file, bytes) || bytes.empty()) {
        return false;
    }
    return parse(std::string(bytes.begin(), bytes.end()), config);
}

bool CParticleFile::parse(const std::string& text, CParticleConfig& config)
{
    // Owns the elements and texts that the pointers below refer to, so it has to outlive the loop.
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    const XMLElement* root = document.RootElement();
    const XMLElement* dict =
        isNamed(root, "dict") ? root : (isNamed(root, "plist") ? root->FirstChildElement("dict") : nullptr);
    if (!dict) {
        return false;
    }

    // The capacity decides whether this is a particle file at all.
    CParticleConfig read;
    // Starting from defaults and not from the caller's config means that a key absent from the
    // file resets its setting.
    read.capacity = 0;
    bool hasCapacity = false;
    for (const XMLElement* key = dict->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (!isNamed(key, "key")) {
            continue;
        }
        const XMLElement* value = key->NextSiblingElement();
        // A key with no value is skipped alone; if another key follows it, the loop takes that one
        // up next.
        if (!value || isNamed(value, "key")) {
            continue;
        }
        const std::string name = key->GetText() ? key->GetText() : "";
        if (name == "capacity") {
            double number = 0;
            // 0.5 is refused, 2.7 becomes 2 and 50000 becomes 10000. The limit is applied before
            // the cast, so a huge number cannot overflow the int.
            if (readNumber(value, number) && number >= 1) {
                read.capacity = static_cast<int>(std::min<double>(number, CParticleConfig::kMaxCapacity));
                hasCapacity = true;
            }
        } else {
            apply(name, value, read);
        }
        // Steps onto the value, so that the loop's own advance lands on the element after it.
        key = value;
    }
    if (!hasCapacity) {
        return false;
    }
    config = read;
    return true;
}
