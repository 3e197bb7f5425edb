/*
 * Tests the reading side of animation files: unpacking a packed fixture, turning a texture name
 * into a package path, deriving opacity and z-order from a cell's numbers, and looking up steps,
 * cells and sprite templates. The path and value tests call static functions and need no package,
 * while the last test loads the effect fixture from the assets folder that CAnimTest lays out
 * first. Lookups outside the file are expected to give zero or null rather than fail.
 */
#include "CAnimTestSupport.h"

#include "kit/CAnimationFile.h"
#include "kit/CFileOperation.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vcanimtest {
namespace {

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from taking the line for a
    // function declaration. An unreadable path gives an empty vector, which the caller has to test
    // for.
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The packed fixtures are what the tool makes of the XML beside them: a
// fixture edited without packing it again is caught here.
TEST(CAnimationFixtures, EachPackedFileUnpacksToItsSource)
{
    for (const char* name : {"effect", "monster", "broken", "noelement"}) {
        const std::vector<unsigned char> source = readFile(fixturePath(std::string(name) + ".xml"));
        ASSERT_FALSE(source.empty()) << name;
        int size = 0;
        unsigned char* unpacked = FileOperationLZORead(fixturePath(std::string(name) + ".ans.lz").c_str(), &size);
        ASSERT_NE(unpacked, nullptr) << name;
        // The sizes must match before memcmp runs over source.size() bytes, or it could read past
        // the end of the unpacked buffer.
        ASSERT_EQ(static_cast<size_t>(size), source.size()) << name;
        EXPECT_EQ(std::memcmp(unpacked, source.data(), source.size()), 0) << name;
        std::free(unpacked);
    }
}

struct CPathCase {
    const char* path;
    CAnimationPathRule rule;
    const char* expected;
};

// EFFECT puts "monster/" in front and keeps a leading "../" as it is. MONSTER puts
// "monster/battle/" in front and lets a leading "../" climb to "monster/". A final ".pvr.gz"
// becomes ".png", but the same letters inside a name stay.
TEST(CAnimationFilePaths, TexturePathsFollowEachPlayersRule)
{
    const std::vector<CPathCase> cases = {
        {"effect/hit.png", CAnimationPathRule::EFFECT, "monster/effect/hit.png"},
        {"../effect/hit.png", CAnimationPathRule::EFFECT, "monster/../effect/hit.png"},
        {"effect/hit.pvr.gz", CAnimationPathRule::EFFECT, "monster/effect/hit.png"},
        {"body.png", CAnimationPathRule::MONSTER, "monster/battle/body.png"},
        {"../common/shadow.pvr.gz", CAnimationPathRule::MONSTER, "monster/common/shadow.png"},
        {"..body.png", CAnimationPathRule::MONSTER, "monster/battle/..body.png"},
        {"a.pvr.gz.png", CAnimationPathRule::MONSTER, "monster/battle/a.pvr.gz.png"},
        {"", CAnimationPathRule::EFFECT, "monster/"},
        {nullptr, CAnimationPathRule::MONSTER, "monster/battle/"},
    };
    for (const CPathCase& c : cases) {
        EXPECT_EQ(CAnimationFile::GetTexturePath(c.path, c.rule), c.expected) << (c.path ? c.path : "(null)");
    }
    // A path is held in at most 254 characters.
    const std::string longPath(400, 'x');
    // The prefix counts towards the limit: "monster/battle/" takes 15 characters, so 239 of the
    // 400 remain.
    EXPECT_EQ(CAnimationFile::GetTexturePath(longPath.c_str(), CAnimationPathRule::MONSTER),
              "monster/battle/" + std::string(254 - 15, 'x'));
}

TEST(CAnimationFileValues, OpacityAndZOrderOfACell)
{
    struct COpacityCase {
        float al;
        uint8_t layer;
        uint8_t expected;
    };
    // The product is cut, not rounded: 0.5 * 187 = 93.5 gives 93. Outside a byte it wraps: 2 * 255
    // = 510 leaves 254, and -127 leaves 129.
    for (const COpacityCase& c : {COpacityCase{0.5f, 187, 93}, COpacityCase{0.5f, 255, 127},
                                  COpacityCase{0, 255, 0}, COpacityCase{1, 0, 0},
                                  // Out-of-range values keep their low 8 bits.
                                  COpacityCase{2, 255, 254}, COpacityCase{-0.5f, 255, 129}}) {
        EXPECT_EQ(CAnimationFile::GetCellOpacity(c.al, c.layer), c.expected) << c.al << " " << int(c.layer);
    }
    EXPECT_EQ(CAnimationFile::GetCellZOrder(0.0005f), 5);
    EXPECT_EQ(CAnimationFile::GetCellZOrder(-0.0002f), -2);
    EXPECT_EQ(CAnimationFile::GetCellZOrder(0), 0);
    // A result too large for an int stops at the limit; a plain cast of such a float would be
    // undefined.
    EXPECT_EQ(CAnimationFile::GetCellZOrder(1e12f), INT_MAX);
    EXPECT_EQ(CAnimationFile::GetCellZOrder(-1e12f), INT_MIN);
    EXPECT_EQ(CAnimationFile::ToInt(-2.9), -2);
}

class CAnimationFileTest : public CAnimTest {};

TEST_F(CAnimationFileTest, ReadsTheCellsOfAStepWithAbsentAttributesAsZero)
{
    CAnimationFile file;
    ASSERT_TRUE(file.LoadFile(kEffectFile, CAnimationPathRule::EFFECT));
    EXPECT_EQ(file.GetSDtCount(0), 3);
    EXPECT_EQ(file.GetSDtCount(1), 1);
    EXPECT_EQ(file.GetSDtCount(3), 0);
    EXPECT_EQ(file.GetSDtCount(4), 0);
    EXPECT_EQ(file.GetSDtCount(-1), 0);
    int count = -1;
    std::unique_ptr<CAnimationCell[]> cells = file.GetElementCDt(0, 1, &count);
    ASSERT_EQ(count, 2);
    const CAnimationCell& c = cells[0];
    EXPECT_EQ(c.Ix, 0);
    EXPECT_EQ(c.Sx, 1);
    EXPECT_EQ(c.px, 700);
    EXPECT_EQ(c.py, 210);
    EXPECT_FLOAT_EQ(c.al, 0.5f);
    EXPECT_FLOAT_EQ(c.sc, 3);
    EXPECT_FLOAT_EQ(c.ro, 45);
    EXPECT_EQ(c.oX, 9);
    EXPECT_EQ(c.dY, 9);
    EXPECT_FLOAT_EQ(c.sX, 2);
    EXPECT_EQ(c.fixView, 1);
    // This assignment frees the first array, so the reference c must not be used from here on.
    cells = file.GetElementCDt(0, 2, &count);
    ASSERT_EQ(count, 7);
    const CAnimationCell& bare = cells[5];
    EXPECT_EQ(bare.Ix, 0);
    EXPECT_FLOAT_EQ(bare.al, 0);
    EXPECT_FLOAT_EQ(bare.sX, 0);
    EXPECT_FLOAT_EQ(bare.sY, 0);
    EXPECT_EQ(bare.fixView, 0);
    // A step without cells, a missing step and a missing animation.
    EXPECT_EQ(file.GetElementCDt(2, 1, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(file.GetElementCDt(0, 3, &count), nullptr);
    EXPECT_EQ(file.GetElementCDt(9, 0, &count), nullptr);
    EXPECT_EQ(file.GetTemplate(0, 1)->getTextureRect(), CRect(32, 0, 16, 16));
    // The file has three textures, so index 3 is the first one out of range. Texture 0 has two
    // rectangles, so rectangle 2 is out of range as well.
    EXPECT_EQ(file.GetTemplate(3, 0), nullptr);
    EXPECT_EQ(file.GetTemplate(0, 2), nullptr);
    EXPECT_EQ(file.GetTemplate(-1, 0), nullptr);
    EXPECT_EQ(file.GetTemplate(1, -1), nullptr);
    file.UnloadFile();
    EXPECT_FALSE(file.isLoaded());
    EXPECT_EQ(file.GetSDtCount(0), 0);
    EXPECT_EQ(file.GetTemplate(0, 0), nullptr);
}

} // namespace
} // namespace vcanimtest
