/*
 * Unpacks and parses an animation file into an XML document, makes a retained template sprite for
 * every texture rectangle, and draws single cells from them. LoadFile sets m_Root and then has
 * LoadImage fill the vectors that share the texture number as their index. Animation, step and
 * cell lookups start from m_Root on each call, so before a successful load they come back empty.
 * DrawCell picks a template by the cell's Ix and Sx and adds a fresh sprite to the parent, leaving
 * the template unchanged.
 */
#include "kit/CAnimationFile.h"

#include "kit/CFileOperation.h"
#include "platform/scene/CNode.h"
#include "platform/scene/CSprite.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kTexture = "IDt";
const char* const kRectangle = "SpDt";
const char* const kAnimation = "ADt";
const char* const kStep = "SDt";
const char* const kCell = "CDt";

// The `index`-th child element named `name` (0-based), or null.
const tinyxml2::XMLElement* nthChild(const tinyxml2::XMLElement* parent, const char* name, int index)
{
    // Accepting a null parent lets lookups be chained: GetStepElement passes on whatever
    // GetAnimationElement found, and a missing animation simply becomes a missing step.
    if (parent == nullptr || index < 0) {
        return nullptr;
    }
    int n = 0;
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(name); e != nullptr;
         e = e->NextSiblingElement(name)) {
        if (n == index) {
            return e;
        }
        ++n;
    }
    return nullptr;
}

int countChildren(const tinyxml2::XMLElement* parent, const char* name)
{
    int n = 0;
    if (parent != nullptr) {
        for (const tinyxml2::XMLElement* e = parent->FirstChildElement(name); e != nullptr;
             e = e->NextSiblingElement(name)) {
            ++n;
        }
    }
    return n;
}

bool endsWith(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    // The length test must come first, because text.size() - n is unsigned and would wrap around
    // for a text shorter than the ending.
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

} // namespace

CAnimationFile::CAnimationFile() = default;

int CAnimationFile::ToInt(double value)
{
    // Only NaN differs from itself. It has to be caught here, since both range tests below are
    // false for it and it would reach the cast, which is undefined for NaN.
    if (!(value == value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

CAnimationFile::~CAnimationFile()
{
    UnloadFile();
}

std::string CAnimationFile::GetTexturePath(const char* path, CAnimationPathRule rule)
{
    if (path == nullptr) {
        path = "";
    }
    // snprintf cuts a longer path to kMaxTexturePath characters, and the ending is tested on the
    // cut text, so a path that loses its ".pvr.gz" to the cut keeps the name as it is.
    char buffer[kMaxTexturePath + 1];
    if (rule == CAnimationPathRule::MONSTER) {
        // With this rule "../a/b.png" becomes "monster/a/b.png", while "b.png" becomes
        // "monster/battle/b.png". Only one leading "../" is taken off.
        if (std::strncmp(path, "../", 3) == 0) {
            std::snprintf(buffer, sizeof buffer, "monster/%s", path + 3);
        } else {
            std::snprintf(buffer, sizeof buffer, "monster/battle/%s", path);
        }
    } else {
        std::snprintf(buffer, sizeof buffer, "monster/%s", path);
    }
    std::string result(buffer);
    // The packed GPU textures of the file's authoring tool ship as PNG.
    if (endsWith(result, ".pvr.gz")) {
        // Seven is the length of ".pvr.gz", so "monster/a.pvr.gz" turns into "monster/a.png".
        result.replace(result.size() - 7, 7, ".png");
    }
    return result;
}

bool CAnimationFile::LoadFile(const char* file, CAnimationPathRule rule)
{
    // Unloading first releases the sprites of an earlier load and sets m_Root to null, so each
    // failure return below leaves isLoaded() false.
    UnloadFile();
    int size = 0;
    unsigned char* bytes = FileOperationLZORead(file, &size);
    if (bytes == nullptr) {
        return false;
    }
    m_Document = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError error =
        m_Document->Parse(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    // Parse works on its own copy of the text, so the buffer can go before the result is checked,
    // and both outcomes free it.
    std::free(bytes);
    if (error != tinyxml2::XML_SUCCESS) {
        return false;
    }
    m_Root = m_Document->FirstChildElement();
    if (m_Root == nullptr) {
        return false;
    }
    // LoadImage dereferences m_Root without a check, so it may run only after the null test above.
    LoadImage(rule);
    return true;
}

void CAnimationFile::UnloadFile()
{
    for (std::vector<CSprite*>& sprites : m_Sprites) {
        for (CSprite* sprite : sprites) {
            // LoadImage stores null for a sprite that could not be made. The release gives back
            // the reference it took for the others.
            if (sprite != nullptr) {
                sprite->release();
            }
        }
    }
    m_Sprites.clear();
    m_TexturePaths.clear();
    m_RectCounts.clear();
    m_TextureCount = 0;
    // m_Root points into the document, so it must be dropped together with it. With everything
    // cleared, a second call finds nothing to release and deletes a null pointer, which is
    // harmless.
    m_Root = nullptr;
    delete m_Document;
    m_Document = nullptr;
}

void CAnimationFile::LoadImage(CAnimationPathRule rule)
{
    m_TextureCount = countChildren(m_Root, kTexture);
    // LoadFile has just emptied these vectors through UnloadFile, so assign overwrites no retained
    // pointer. Sizing them by the same element name as the loop below keeps t inside their bounds.
    m_Sprites.assign(static_cast<size_t>(m_TextureCount), std::vector<CSprite*>());
    m_TexturePaths.assign(static_cast<size_t>(m_TextureCount), std::string());
    m_RectCounts.assign(static_cast<size_t>(m_TextureCount), 0);
    size_t t = 0;
    for (const tinyxml2::XMLElement* texture = m_Root->FirstChildElement(kTexture); texture != nullptr;
         texture = texture->NextSiblingElement(kTexture), ++t) {
        // A texture without a path attribute gives null here, which GetTexturePath treats as an
        // empty path, leaving just the folder prefix.
        m_TexturePaths[t] = GetTexturePath(texture->Attribute("path"), rule);
        m_RectCounts[t] = GetElementCountSpDt(texture);
        std::vector<CSprite*>& sprites = m_Sprites[t];
        sprites.reserve(static_cast<size_t>(m_RectCounts[t]));
        for (const tinyxml2::XMLElement* rect = texture->FirstChildElement(kRectangle); rect != nullptr;
             rect = rect->NextSiblingElement(kRectangle)) {
            const float w = static_cast<float>(rect->IntAttribute("rw", 0));
            const float h = static_cast<float>(rect->IntAttribute("rh", 0));
            CSprite* sprite = CSprite::create(
                m_TexturePaths[t], CRect(static_cast<float>(rect->IntAttribute("rx", 0)),
                                         static_cast<float>(rect->IntAttribute("ry", 0)), w > 0 ? w : 0,
                                         h > 0 ? h : 0));
            if (sprite != nullptr) {
                // The vector holds plain pointers, so this reference is what keeps the template
                // alive until UnloadFile.
                sprite->retain();
            }
            // A slot per rectangle even when the sprite could not be made, so
            // that the numbers of the later rectangles stay right.
            sprites.push_back(sprite);
        }
    }
}

int CAnimationFile::GetElementCountSpDt(const tinyxml2::XMLElement* texture)
{
    return countChildren(texture, kRectangle);
}

const tinyxml2::XMLElement* CAnimationFile::GetAnimationElement(int animation) const
{
    return nthChild(m_Root, kAnimation, animation);
}

const tinyxml2::XMLElement* CAnimationFile::GetStepElement(int animation, int step) const
{
    return nthChild(GetAnimationElement(animation), kStep, step);
}

int CAnimationFile::GetSDtCount(int animation) const
{
    return countChildren(GetAnimationElement(animation), kStep);
}

std::unique_ptr<CAnimationCell[]> CAnimationFile::GetElementCDt(int animation, int step, int* count) const
{
    if (count != nullptr) {
        *count = 0;
    }
    const tinyxml2::XMLElement* stepElement = GetStepElement(animation, step);
    const int n = countChildren(stepElement, kCell);
    // A missing animation, a missing step and a step without cells all count as 0, so past this
    // return stepElement is known to be non-null.
    if (n == 0) {
        return nullptr;
    }
    const int fixView = stepElement->IntAttribute("fixView", 0);
    std::unique_ptr<CAnimationCell[]> cells(new CAnimationCell[static_cast<size_t>(n)]);
    int i = 0;
    for (const tinyxml2::XMLElement* e = stepElement->FirstChildElement(kCell); e != nullptr && i < n;
         e = e->NextSiblingElement(kCell), ++i) {
        CAnimationCell& c = cells[static_cast<size_t>(i)];
        c.Ix = e->IntAttribute("Ix", 0);
        c.Sx = e->IntAttribute("Sx", 0);
        c.px = e->IntAttribute("px", 0);
        c.py = e->IntAttribute("py", 0);
        c.pz = e->FloatAttribute("pz", 0);
        // DrawCell uses these zeros as they stand: a cell lacking al is drawn with opacity 0, and
        // one lacking sX or sY with scale 0.
        c.al = e->FloatAttribute("al", 0);
        c.sc = e->FloatAttribute("sc", 0);
        c.ro = e->FloatAttribute("ro", 0);
        c.fh = e->IntAttribute("fh", 0);
        c.fv = e->IntAttribute("fv", 0);
        c.ef = e->IntAttribute("ef", 0);
        c.oX = e->IntAttribute("oX", 0);
        c.oY = e->IntAttribute("oY", 0);
        c.dX = e->IntAttribute("dX", 0);
        c.dY = e->IntAttribute("dY", 0);
        c.sX = e->FloatAttribute("sX", 0);
        c.sY = e->FloatAttribute("sY", 0);
        c.fixView = fixView;
    }
    if (count != nullptr) {
        *count = n;
    }
    return cells;
}

std::vector<int> CAnimationFile::GetFixViewSteps(int animation) const
{
    std::vector<int> steps;
    const tinyxml2::XMLElement* animationElement = GetAnimationElement(animation);
    if (animationElement == nullptr) {
        return steps;
    }
    int n = 0;
    for (const tinyxml2::XMLElement* e = animationElement->FirstChildElement(kStep); e != nullptr;
         e = e->NextSiblingElement(kStep), ++n) {
        // n advances for unmarked steps too, so the stored numbers can be passed as the step of
        // GetElementCDt. Marks of 0, 1, 0, 1 give steps 1 and 3.
        if (e->IntAttribute("fixView", 0) == 1) {
            steps.push_back(n);
        }
    }
    return steps;
}

bool CAnimationFile::FindCellWithTexture(int animation, int Ix, CAnimationCell& cell) const
{
    const int steps = GetSDtCount(animation);
    for (int s = 0; s < steps; ++s) {
        int count = 0;
        std::unique_ptr<CAnimationCell[]> cells = GetElementCDt(animation, s, &count);
        for (int i = 0; i < count; ++i) {
            if (cells[static_cast<size_t>(i)].Ix == Ix) {
                // Copied out because the array is freed when this round ends. When no cell
                // matches, the caller's cell is left untouched.
                cell = cells[static_cast<size_t>(i)];
                return true;
            }
        }
    }
    return false;
}

bool CAnimationFile::GetFirstCell(int animation, CAnimationCell& cell) const
{
    int count = 0;
    std::unique_ptr<CAnimationCell[]> cells = GetElementCDt(animation, 0, &count);
    // With a count of 0 the array pointer is null, so this test must precede cells[0].
    if (count == 0) {
        return false;
    }
    cell = cells[0];
    return true;
}

CSprite* CAnimationFile::GetTemplate(int Ix, int Sx) const
{
    // The sign is tested before the cast, as a negative number would turn into a huge index. An Ix
    // equal to the texture count is already out of range.
    if (Ix < 0 || Ix >= m_TextureCount || static_cast<size_t>(Ix) >= m_Sprites.size()) {
        return nullptr;
    }
    const std::vector<CSprite*>& sprites = m_Sprites[static_cast<size_t>(Ix)];
    if (Sx < 0 || Sx >= m_RectCounts[static_cast<size_t>(Ix)] || static_cast<size_t>(Sx) >= sprites.size()) {
        return nullptr;
    }
    // May still be null, for a rectangle whose sprite could not be made. No reference is added, so
    // the pointer is valid only until UnloadFile.
    return sprites[static_cast<size_t>(Sx)];
}

CBlendFunc CAnimationFile::GetBlendFunc(int ef)
{
    CBlendFunc blend;
    // 12, 17 and 18 add the picture to the background. 13 multiplies the picture by the background
    // before adding what its alpha lets through. 14 brightens without passing full: picture 0.5 on
    // background 0.4 gives 0.5 x 0.6 + 0.4 = 0.7. Other values blend as for colours already
    // multiplied by alpha.
    switch (ef) {
    case 12:
    case 17:
    case 18:
        blend.src = vcblend::ONE;
        blend.dst = vcblend::ONE;
        break;
    case 13:
        blend.src = vcblend::DST_COLOR;
        blend.dst = vcblend::ONE_MINUS_SRC_ALPHA;
        break;
    case 14:
        blend.src = vcblend::ONE_MINUS_DST_COLOR;
        blend.dst = vcblend::ONE;
        break;
    default:
        blend.src = vcblend::ONE;
        blend.dst = vcblend::ONE_MINUS_SRC_ALPHA;
        break;
    }
    return blend;
}

bool CAnimationFile::isDefaultBlend(int ef)
{
    // This list must match the cases of GetBlendFunc. A value added only there would still count
    // as default here, and DrawCell would replace its blend whenever the rule tints.
    return !(ef == 12 || ef == 13 || ef == 14 || ef == 17 || ef == 18);
}

uint8_t CAnimationFile::GetCellOpacity(float al, uint8_t opacity)
{
    const float value = al * 255.0f * (static_cast<float>(opacity) / 255.0f);
    // Through a signed 64-bit value: a negative opacity keeps its low bits as
    // the unsigned conversion would, and no file value is undefined.
    if (!(value > -9.0e18f && value < 9.0e18f)) {
        // The negated test also catches NaN, for which both comparisons are false. The limits lie
        // just inside the signed 64-bit range, so the cast below is defined.
        return 0;
    }
    // Values wrap instead of being clamped. At full player opacity, al 0.5 gives 127.5 and so 127,
    // while al -0.1 gives -25.5, truncated to -25, whose low byte is 231.
    return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(value)) & 0xFFu);
}

int CAnimationFile::GetCellZOrder(float pz)
{
    // A pz of 0.25 gives 2500. Cells whose pz differ by less than 0.0001 can share a z-order:
    // 0.00005 and 0.00009 both become 0.
    return ToInt(static_cast<double>(pz * 10000.0f));
}

CSprite* CAnimationFile::DrawCell(CNode* parent, const CAnimationCell& cell, const CAnimationDrawRule& rule) const
{
    if (parent == nullptr || cell.Ix < 0) {
        return nullptr;
    }
    const CSprite* templateSprite = GetTemplate(cell.Ix, cell.Sx);
    if (templateSprite == nullptr || templateSprite->getTexture() == nullptr) {
        return nullptr;
    }
    // The new sprite takes over just the texture and rectangle, so one template can serve many
    // cells and players at once.
    CSprite* sprite = CSprite::createWithTexture(templateSprite->getTexture(), templateSprite->getTextureRect());
    if (sprite == nullptr) {
        return nullptr;
    }

    // File coordinates grow downward; the base point is where the file's
    // origin lands. Computed wide so that no file value overflows.
    const double x = (rule.isFlipX ? static_cast<double>(rule.baseX) - cell.px
                                   : static_cast<double>(cell.px) - rule.baseX) +
                     rule.offset.x;
    const double y = (rule.isFlipY ? static_cast<double>(cell.py) - rule.baseY
                                   : static_cast<double>(rule.baseY) - cell.py) +
                     rule.offset.y;
    // For base (100, 200) and a cell at px 30, py 50, the unflipped position is (-70, 150) and the
    // one flipped both ways (70, -150), each before the offset. ToInt then cuts the sum to whole
    // points toward zero.
    sprite->setPosition(CPoint(static_cast<float>(ToInt(x)), static_cast<float>(ToInt(y))));

    if (cell.sX != 1) {
        sprite->setScaleX(cell.sX);
    }
    if (cell.sY != 1) {
        sprite->setScaleY(cell.sY);
    }
    if (cell.ro != 0) {
        // Mirroring reverses the sense of a turn, so 30 becomes 330, the same angle as -30. A
        // vertical flip alone leaves the rotation as it is.
        sprite->setRotation(rule.isFlipX && rule.isRotationMirrored ? 360 - cell.ro : cell.ro);
    }
    // At al 1 or more with full player opacity the call is skipped, so the byte wrap of
    // GetCellOpacity cannot dim such a cell.
    if (cell.al < 1 || rule.opacity != 255) {
        sprite->setOpacity(GetCellOpacity(cell.al, rule.opacity));
    }

    // A mirrored player shows the cell's picture the other way round: what
    // the file left unflipped is flipped, and the reverse.
    auto isFlipped = [&rule](bool mirrored, int32_t value) {
        // isFlipOnPositiveOnly plays no part once mirrored. A value of -1 is then left unflipped,
        // just as it is for an unmirrored player with that flag set.
        if (mirrored) {
            return value == 0;
        }
        return rule.isFlipOnPositiveOnly ? value > 0 : value != 0;
    };
    sprite->setFlipX(isFlipped(rule.isFlipX, cell.fh));
    sprite->setFlipY(isFlipped(rule.isFlipY, cell.fv));

    // Cells with a special blend keep their own colours and blend function even while the player
    // is tinted. A lower tintLevel takes out green and blue, pushing the picture toward red.
    if (rule.isTinted && isDefaultBlend(cell.ef)) {
        sprite->setColor(CColor3B(255, rule.tintLevel, rule.tintLevel));
        CBlendFunc blend;
        blend.src = vcblend::SRC_ALPHA;
        blend.dst = vcblend::ONE_MINUS_SRC_ALPHA;
        sprite->setBlendFunc(blend);
    } else {
        sprite->setBlendFunc(GetBlendFunc(cell.ef));
    }

    parent->addChild(sprite, GetCellZOrder(cell.pz));
    return sprite;
}
