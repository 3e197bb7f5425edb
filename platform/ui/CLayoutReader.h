#pragma once

#include "platform/base/CGeometry.h"

#include <memory>
#include <string>
#include <unordered_map>

class CWidget;

// Loads UI layouts, the JSON files of the UI editor (docs/layout-format.md),
// into widget trees, and registers each file's named animations with
// CLayoutAnimationManager, bound to the tree just loaded.
//
// A file that is missing, is not JSON, has no object at its root or no
// `widgetTree` object, or nests widgets deeper than kMaxDepth gives null.
// Inside a good file a field of the wrong type counts as absent (its default
// applies), a child or keyframe that is not an object is skipped, numbers
// are clamped to their ranges, and an unknown class name gives a plain
// widget that still holds its children.
class CLayoutReader {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxFrame = 1000000;

    static CLayoutReader* getInstance();

    // An asset name ("uieditor/title/title.json") or an absolute path. The
    // root widget is autoreleased.
    CWidget* widgetFromJsonFile(const std::string& fileName);
    // The same from text already read; `fileName` names the file for its
    // animations.
    CWidget* widgetFromJsonString(const std::string& json, const std::string& fileName);

    // The design size of the last file read (640 x 960 when it gave none).
    const CSize& getDesignSize() const { return m_DesignSize; }

    // How many parsed files the reader keeps. A screen builds every row of
    // its list from the same row file, so each file is parsed once and built
    // from its parsed form again as long as its text has not changed.
    static constexpr size_t kParsedFilesKept = 128;

private:
    struct CParsed;
    CLayoutReader();
    ~CLayoutReader();
    CWidget* buildFromParsed(const CParsed& parsed, const std::string& fileName);

    CSize m_DesignSize = CSize(640, 960);
    std::unordered_map<std::string, std::unique_ptr<CParsed>> m_Parsed;
};
