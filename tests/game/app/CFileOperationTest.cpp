/*
 * Checks the file helpers in a real temporary folder and the LZO container reader on good,
 * damaged, cut and random input. A container is a four-byte unpacked size, lowest byte first,
 * followed by the compressed stream. The tests pack generated text, so the expected bytes are
 * known, and some announce a size that the stream does not have. The reader must return exactly
 * the announced bytes, or null with the caller's size untouched. Returned blocks belong to the
 * caller and are held by owners that call free.
 */
#include "CAppTestFolder.h"

#include "kit/CFileOperation.h"

#include <gtest/gtest.h>
#include <lzo1x.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using apptest::CDocumentsFolder;

// The helpers return malloc-style blocks, so a unique_ptr with its default delete would release
// them the wrong way.
struct CFreeDeleter {
    void operator()(void* block) const { std::free(block); }
};
using CHeapBytes = std::unique_ptr<unsigned char, CFreeDeleter>;

std::vector<unsigned char> bytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// A container as the game's tools make them: the unpacked size, then one
// LZO1X-1 stream.
std::vector<unsigned char> makeContainer(const std::vector<unsigned char>& plain, uint32_t header)
{
    // LZO needs lzo_init before other calls, and repeating it is allowed. These checks are EXPECT
    // because ASSERT works only in functions returning void.
    EXPECT_EQ(lzo_init(), LZO_E_OK);
    // LZO makes incompressible input slightly larger, and this is its worst case: 1600 bytes need
    // 1600 + 100 + 67 = 1767.
    std::vector<unsigned char> packed(plain.size() + plain.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packedSize = packed.size();
    EXPECT_EQ(lzo1x_1_compress(plain.data(), plain.size(), packed.data(), &packedSize, work.data()), LZO_E_OK);
    // packedSize now holds the stream's real length, so the unused end of the worst-case buffer
    // stays out of the container.
    std::vector<unsigned char> container(4 + packedSize);
    // Lowest byte first: a size of 300 (0x012c) is stored as 2c 01 00 00.
    for (int i = 0; i < 4; ++i)
        container[i] = static_cast<unsigned char>(header >> (8 * i));
    std::copy(packed.begin(), packed.begin() + static_cast<long>(packedSize), container.begin() + 4);
    return container;
}

// Announces the true size; the overload above lets a test announce a different one.
std::vector<unsigned char> makeContainer(const std::vector<unsigned char>& plain)
{
    return makeContainer(plain, static_cast<uint32_t>(plain.size()));
}

// Animation-like text: repetitive enough for LZO to find matches, varied
// enough to have literals.
std::vector<unsigned char> sampleDocument(size_t rows)
{
    // With no rows the text is still the 11 bytes of the two tags, so the plain data is not empty.
    std::string text = "<ani>";
    // The remainders make the numbers change from row to row: row 100 has rx 188 (700 % 512) and
    // ry 20 (1300 % 256).
    for (size_t i = 0; i < rows; ++i)
        text += "<SpDt rx=\"" + std::to_string(i * 7 % 512) + "\" ry=\"" + std::to_string(i * 13 % 256) + "\"/>";
    text += "</ani>";
    return bytesOf(text);
}

CHeapBytes unpack(const std::vector<unsigned char>& container, size_t* size)
{
    return CHeapBytes(FileOperationLZOReadBuffer(container.data(), container.size(), size));
}

} // namespace

// Takes one file through its whole life, so each step relies on the state the step before it left
// on disk.
TEST(CFileOperationTest, CheckReadSaveDeleteInTheDocumentsFolder)
{
    CDocumentsFolder folder;
    const std::string path = folder.file("data.bin");

    EXPECT_EQ(FileOperationCheck(nullptr), 0);
    EXPECT_EQ(FileOperationCheck(""), 0);
    EXPECT_EQ(FileOperationCheck(path.c_str()), 0);

    // A value no read could report, so finding it unchanged shows that the size was not written.
    int size = -77;
    EXPECT_EQ(FileOperationRead(path.c_str(), &size), nullptr);
    EXPECT_EQ(size, -77) << "a missing file leaves the size untouched";

    // The zero bytes inside would cut the record short if it were handled as a C string.
    const unsigned char bytes[] = {1, 0, 2, 0, 0, 255, 7};
    EXPECT_EQ(FileOperationSave(path.c_str(), bytes, sizeof(bytes)), static_cast<int>(sizeof(bytes)));
    EXPECT_EQ(FileOperationCheck(path.c_str()), 1);
    CHeapBytes read(FileOperationRead(path.c_str(), &size));
    ASSERT_NE(read, nullptr);
    // Stops the test on a wrong size, as memcmp would otherwise read past the returned block.
    ASSERT_EQ(size, static_cast<int>(sizeof(bytes)));
    EXPECT_EQ(std::memcmp(read.get(), bytes, sizeof(bytes)), 0);

    // Saving again truncates: a shorter record leaves nothing of the longer.
    EXPECT_EQ(FileOperationSave(path.c_str(), bytes, 2), 2);
    EXPECT_EQ(folder.read("data.bin"), std::vector<unsigned char>({1, 0}));

    // A negative length writes an empty file and reports 0.
    EXPECT_EQ(FileOperationSave(path.c_str(), bytes, -5), 0);
    EXPECT_TRUE(folder.read("data.bin").empty());
    CHeapBytes empty(FileOperationRead(path.c_str(), &size));
    // Null alone tells a missing file from an empty one, so an empty read must still return a
    // block.
    EXPECT_NE(empty, nullptr) << "an empty file is read, not refused";
    EXPECT_EQ(size, 0);

    EXPECT_EQ(FileOperationDelete(path.c_str()), 1);
    EXPECT_FALSE(folder.exists("data.bin"));
    // The file is already gone, and that is reported as 0, the same as for a null path.
    EXPECT_EQ(FileOperationDelete(path.c_str()), 0);
    EXPECT_EQ(FileOperationDelete(nullptr), 0);
}

TEST(CFileOperationTest, SaveFailsWhereNoFileCanBeMade)
{
    CDocumentsFolder folder;
    const unsigned char bytes[] = {1, 2, 3};
    // Missing parent folders are not created, so saving below one fails.
    EXPECT_EQ(FileOperationSave(folder.file("no/such/folder/x.sav").c_str(), bytes, 3), -1);
    EXPECT_EQ(FileOperationSave(nullptr, bytes, 3), -1);
    EXPECT_EQ(FileOperationSave("", bytes, 3), -1);
    // A null buffer with a positive length is refused, and the last check shows that no empty file
    // is left behind.
    EXPECT_EQ(FileOperationSave(folder.file("x.sav").c_str(), nullptr, 3), -1);
    EXPECT_FALSE(folder.exists("x.sav"));
}

TEST(CFileOperationTest, FilenameExtensionIsTheTextAfterTheLastDot)
{
    // Only the last dot counts, so "n_1_01.ans.lz" gives "lz". A name without a dot and one ending
    // in a dot both give an empty string; null is kept for a null path.
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"monster/battle/n_1_01.ans.lz", "lz"}, {"notice_3.png", "png"}, {"noextension", ""},
        {"trailing.", ""},                       {"", ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<char, CFreeDeleter> extension(FileOperationGetFilenameExtension(c.path));
        ASSERT_NE(extension, nullptr) << c.path;
        EXPECT_STREQ(extension.get(), c.extension) << c.path;
    }
    EXPECT_EQ(FileOperationGetFilenameExtension(nullptr), nullptr);
}

TEST(CFileOperationTest, DocumentsFolderPathRule)
{
    // A separator is added only when the folder does not end in one, and a backslash counts as
    // well. An empty folder gives an empty path, not a bare "option.sav" that would land in the
    // working directory.
    struct Case {
        const char* folder;
        const char* expected;
    } cases[] = {
        {"/data/docs/", "/data/docs/option.sav"},
        {"/data/docs", "/data/docs/option.sav"},
        {"C:\\docs\\", "C:\\docs\\option.sav"},
        {"/", "/option.sav"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileOperationJoinPath(c.folder, "option.sav"), c.expected) << c.folder;
    EXPECT_EQ(FileOperationJoinPath("/data", nullptr), "");

    CDocumentsFolder folder;
    // The folder object has made itself the game's documents folder, so both sides must build the
    // same path.
    EXPECT_EQ(FileOperationGetDocumentPath("qoffset.sav"), folder.file("qoffset.sav"));
}

TEST(CFileOperationTest, ContainerUnpacksToTheAnnouncedBytes)
{
    // From the bare tags to more than 400,000 bytes, a size that also needs the third byte of the
    // header.
    for (size_t rows : {0u, 1u, 40u, 20000u}) {
        const std::vector<unsigned char> plain = sampleDocument(rows);
        size_t size = 0;
        CHeapBytes unpacked = unpack(makeContainer(plain), &size);
        ASSERT_NE(unpacked, nullptr) << rows;
        ASSERT_EQ(size, plain.size());
        EXPECT_EQ(std::memcmp(unpacked.get(), plain.data(), plain.size()), 0);
    }
}

TEST(CFileOperationTest, ContainerRefusesDamagedHeadersAndStreams)
{
    // 300 rows of at most 25 bytes plus the tags make no more than 7511 bytes, so the header-only
    // case can spell the length in two bytes and two zeros.
    const std::vector<unsigned char> plain = sampleDocument(300);
    const uint32_t length = static_cast<uint32_t>(plain.size());
    // In the size cases the stream is valid and only the announced size is wrong. One byte too few
    // would let the output overrun its block and one too many would leave it partly unfilled, so
    // both are refused: header and stream must agree exactly.
    struct Case {
        const char* what;
        std::vector<unsigned char> container;
    } cases[] = {
        {"header one byte short (the stream would overrun it)", makeContainer(plain, length - 1)},
        {"header far too small", makeContainer(plain, 16)},
        {"header one byte long", makeContainer(plain, length + 1)},
        {"header above the cap", makeContainer(plain, static_cast<uint32_t>(kLZOContainerMaxSize) + 1)},
        {"header at the top of the range", makeContainer(plain, 0xffffffffu)},
        {"header at the cap but a short stream", makeContainer(plain, static_cast<uint32_t>(kLZOContainerMaxSize))},
        {"header only", {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8), 0, 0}},
        {"shorter than a header", {1, 0, 0}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        size_t size = 12345;
        EXPECT_EQ(unpack(c.container, &size), nullptr) << c.what;
        EXPECT_EQ(size, 12345u) << c.what;
    }

    std::vector<unsigned char> trailing = makeContainer(plain);
    // The announced bytes still unpack in full here, so the refusal rests on the leftover input
    // alone.
    trailing.push_back(0x11);
    EXPECT_EQ(unpack(trailing, nullptr), nullptr) << "bytes after the stream's end";
    EXPECT_EQ(FileOperationLZOReadBuffer(nullptr, 100, nullptr), nullptr);
}

TEST(CFileOperationTest, TruncatedContainersAreRefusedAtEveryCut)
{
    const std::vector<unsigned char> whole = makeContainer(sampleDocument(200));
    // Stops short of the full length, which would be valid. Cuts 0 to 3 break the header and later
    // ones the stream, down to a loss of just the last byte of LZO's end marker.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // A copy of exactly the cut size lets AddressSanitizer notice a read past the end, which a
        // shorter length over the whole buffer would hide.
        std::vector<unsigned char> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_EQ(unpack(part, nullptr), nullptr) << "cut at " << cut << " of " << whole.size();
    }
}

TEST(CFileOperationTest, RandomBytesNeverOverrunTheAnnouncedSize)
{
    // The fixed seed gives the same 3000 inputs on every run, so a failure can be repeated.
    std::mt19937 random(20261227);
    const std::vector<unsigned char> valid = makeContainer(sampleDocument(100));
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> bytes;
        if (round % 2 == 0) {
            // Noise after a plausible header.
            bytes.resize(4 + random() % 600);
            for (unsigned char& b : bytes)
                b = static_cast<unsigned char>(random());
            // Sizes below 4096 are far under the cap, so the noise reaches the decompressor and is
            // not turned away at the header.
            const uint32_t header = static_cast<uint32_t>(random() % 4096);
            std::memcpy(bytes.data(), &header, 4);
        } else {
            // A valid container with a few bytes flipped.
            bytes = valid;
            // One to four flips. The mask is 1 to 255 and not 0, so each flip changes the byte it
            // hits.
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                bytes[random() % bytes.size()] ^= static_cast<unsigned char>(1 + random() % 255);
        }
        size_t size = 0;
        CHeapBytes unpacked = unpack(bytes, &size);
        // Both outcomes are allowed, as a flip in literal text can still leave a stream that
        // unpacks. Only the size of a success is checked.
        if (unpacked != nullptr) {
            // Read from the altered bytes, because a flip may have changed the header itself.
            const uint32_t header = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8)
                | (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
            EXPECT_EQ(size, header);
        }
    }
}

TEST(CFileOperationTest, LZOReadFromAFileAndDecompressIntoAnother)
{
    CDocumentsFolder folder;
    const std::vector<unsigned char> plain = sampleDocument(500);
    folder.write("n_1_01.ans.lz", makeContainer(plain));

    int size = 0;
    CHeapBytes unpacked(FileOperationLZORead(folder.file("n_1_01.ans.lz").c_str(), &size));
    ASSERT_NE(unpacked, nullptr);
    ASSERT_EQ(size, static_cast<int>(plain.size()));
    EXPECT_EQ(std::memcmp(unpacked.get(), plain.data(), plain.size()), 0);

    // Decompressing into a file returns the number of unpacked bytes, and a missing source gives
    // -1 and no output file, as the last lines check.
    EXPECT_EQ(FileOperationLZODecompress(folder.file("n_1_01.ans.lz").c_str(), folder.file("n_1_01.xml").c_str()),
              static_cast<int>(plain.size()));
    EXPECT_EQ(folder.read("n_1_01.xml"), plain);

    size = -1;
    EXPECT_EQ(FileOperationLZORead(folder.file("missing.ans.lz").c_str(), &size), nullptr);
    EXPECT_EQ(FileOperationLZORead(nullptr, &size), nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(FileOperationLZODecompress(folder.file("missing.ans.lz").c_str(), folder.file("out").c_str()), -1);
    EXPECT_FALSE(folder.exists("out"));
}

TEST(CFileOperationTest, LZOReadTakesPackageAssetsByName)
{
    CDocumentsFolder folder;
    // The assets root is shared by the process, so the old one is kept to be put back.
    const std::string previousRoot = CFileUtils::getInstance()->getAssetsRoot();
    std::filesystem::create_directories(folder.file("monster/battle"));
    const std::vector<unsigned char> plain = sampleDocument(50);
    folder.write("monster/battle/n_7_02.ans.lz", makeContainer(plain));
    CFileUtils::getInstance()->setAssetsRoot(folder.path());

    int size = 0;
    CHeapBytes unpacked(FileOperationLZORead("monster/battle/n_7_02.ans.lz", &size));
    // Climbs out of the assets root through ".." and must be refused. It shares size with the good
    // read above, so the later check also shows that a refusal leaves the size alone.
    EXPECT_EQ(FileOperationLZORead("monster/../../etc/passwd", &size), nullptr);
    // Restored before the assertions, since a failing ASSERT leaves the test at once and later
    // tests would keep the temporary root.
    CFileUtils::getInstance()->setAssetsRoot(previousRoot);

    ASSERT_NE(unpacked, nullptr);
    ASSERT_EQ(size, static_cast<int>(plain.size()));
    EXPECT_EQ(std::memcmp(unpacked.get(), plain.data(), plain.size()), 0);
}
