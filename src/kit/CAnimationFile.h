#pragma once

#include "platform/base/CGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNode;
class CSprite;

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

// Where the `path` of a texture points in the package.
enum class CAnimationPathRule {
    // "monster/" + the whole path.
    EFFECT,
    // "monster/" + the rest of a path beginning "../", else
    // "monster/battle/" + the path.
    MONSTER,
};

// One cell of a step as the file gives it (a CDt element); an absent or
// unreadable attribute reads as 0. `fixView` is the step's own mark.
struct CAnimationCell {
    int32_t Ix = 0;
    int32_t Sx = 0;
    int32_t px = 0;
    int32_t py = 0;
    float pz = 0;
    float al = 0;
    float sc = 0;
    float ro = 0;
    int32_t fh = 0;
    int32_t fv = 0;
    int32_t ef = 0;
    int32_t oX = 0;
    int32_t oY = 0;
    int32_t dX = 0;
    int32_t dY = 0;
    float sX = 0;
    float sY = 0;
    int32_t fixView = 0;
};

// What a player brings to the drawing of a cell: its base point, how it is
// turned, and the few points where the two players draw differently.
struct CAnimationDrawRule {
    int32_t baseX = 0;
    int32_t baseY = 0;
    // Mirrored horizontally / flipped vertically.
    bool isFlipX = false;
    bool isFlipY = false;
    // Added to the position (a monster's attack offset; zero otherwise).
    CPoint offset;
    // The player's own opacity, multiplied into every cell's.
    uint8_t opacity = 255;
    // A mirrored player turns the cells the other way (360 - ro).
    bool isRotationMirrored = false;
    // An unmirrored player flips a cell for a flip value above 0 only,
    // instead of any value but 0.
    bool isFlipOnPositiveOnly = false;
    // Cells with the default blend are tinted (255, tintLevel, tintLevel)
    // and blended by their alpha instead (a monster's hit flash).
    bool isTinted = false;
    uint8_t tintLevel = 255;
};

// The parsed content of an animation file (".ans.lz": an LZO-packed XML
// document) and the drawing of one cell, shared by both animation players.
//
// The document's root holds textures (`IDt path`, each cut into rectangles
// `SpDt rx ry rw rh`) and animations (`ADt`), each a list of steps (`SDt
// fixView`) whose cells (`CDt`) are drawn in order. Textures, rectangles,
// animations and steps are numbered from 0 in document order among their
// own kind; other elements are ignored. Nothing but the template sprites is
// prepared at load: every step walks the document again.
//
// A cell names its picture by texture `Ix` and rectangle `Sx`; a cell whose
// numbers name no loaded texture or rectangle is not drawn.
class CAnimationFile {
public:
    // Longest package path a texture becomes (characters).
    static constexpr size_t kMaxTexturePath = 254;

    CAnimationFile();
    virtual ~CAnimationFile();
    CAnimationFile(const CAnimationFile&) = delete;
    CAnimationFile& operator=(const CAnimationFile&) = delete;

    // Reads and parses the file and makes the template sprites. False, with
    // nothing loaded, when the file is missing or damaged, the XML does not
    // parse or holds no element (the document of a failed parse stays until
    // `UnloadFile`).
    bool LoadFile(const char* file, CAnimationPathRule rule);
    // Releases the templates and deletes the document.
    void UnloadFile();
    bool isLoaded() const { return m_Root != nullptr; }

    // The package path a texture's `path` attribute stands for.
    static std::string GetTexturePath(const char* path, CAnimationPathRule rule);

    // Counts the root's textures, builds their paths and one retained
    // template sprite per rectangle.
    void LoadImage(CAnimationPathRule rule);
    // Rectangles of one texture element.
    static int GetElementCountSpDt(const tinyxml2::XMLElement* texture);
    // Steps of an animation; 0 when it does not exist.
    int GetSDtCount(int animation) const;
    // The cells of a step in document order, with the step's `fixView`;
    // null and 0 when the animation, the step or its cells are missing.
    std::unique_ptr<CAnimationCell[]> GetElementCDt(int animation, int step, int* count) const;
    // Step numbers of an animation whose `fixView` is 1, ascending.
    std::vector<int> GetFixViewSteps(int animation) const;
    // The first cell of an animation (its steps in order, each step's
    // cells in order) that uses texture `Ix`; false when there is none.
    bool FindCellWithTexture(int animation, int Ix, CAnimationCell& cell) const;
    // The first cell of the first step of an animation.
    bool GetFirstCell(int animation, CAnimationCell& cell) const;

    // The template of a cell's picture, or null when `Ix` or `Sx` name no
    // loaded texture or rectangle.
    CSprite* GetTemplate(int Ix, int Sx) const;

    // Draws one cell into `parent`: a new sprite with the picture of its
    // template, placed, scaled, turned, faded, flipped and blended by the
    // rule, added at z-order int(pz x 10000). Null (nothing added) for a
    // cell with a negative `Ix` or one naming no loaded picture.
    CSprite* DrawCell(CNode* parent, const CAnimationCell& cell, const CAnimationDrawRule& rule) const;

    // Blend function of a cell's `ef`, and whether it is the default one.
    static CBlendFunc GetBlendFunc(int ef);
    static bool isDefaultBlend(int ef);
    // al x 255 x (opacity / 255) as a byte: the low 8 bits of the value
    // truncated toward zero.
    static uint8_t GetCellOpacity(float al, uint8_t opacity);
    // int(pz x 10000), kept inside the range of int.
    static int GetCellZOrder(float pz);
    // A value truncated toward zero and kept inside the range of int (0 for
    // a value that is not a number), so that no file value makes the
    // conversion undefined.
    static int ToInt(double value);

    tinyxml2::XMLDocument* m_Document = nullptr;
    tinyxml2::XMLElement* m_Root = nullptr;
    // Per texture: one template sprite per rectangle (retained).
    std::vector<std::vector<CSprite*>> m_Sprites;
    std::vector<std::string> m_TexturePaths;
    int32_t m_TextureCount = 0;
    std::vector<int32_t> m_RectCounts;

protected:
    const tinyxml2::XMLElement* GetAnimationElement(int animation) const;
    const tinyxml2::XMLElement* GetStepElement(int animation, int step) const;
};
