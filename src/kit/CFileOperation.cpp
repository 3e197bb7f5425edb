/*
 * Reads, writes, deletes and unpacks whole files and builds paths in the document folder. Failures
 * come back as null, 0, -1 or an empty string, depending on the function. File buffers and the
 * extension copy are handed to the caller, who has to release them with std::free. Unpacking goes
 * from the packed file through a memory buffer to the saved copy, and a failing stage ends the
 * chain.
 */
#include "kit/CFileOperation.h"

#include "kit/CKitEnvironment.h"
#include "platform/files/CFileUtils.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Tests by opening for reading, so a file that exists but cannot be opened counts as absent.
int FileOperationCheck(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return 0;
    std::fclose(file);
    return 1;
}

unsigned char* FileOperationRead(const char* path, int* size)
{
    if (!FileOperationCheck(path))
        return nullptr;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // The size is reported as an int, so a file longer than INT_MAX is refused rather than cut
    // short.
    if (length < 0 || length > INT_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    // One spare byte so that an empty file still gives a buffer.
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (buffer == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
    const bool failed = got != static_cast<size_t>(length) || std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::free(buffer);
        return nullptr;
    }
    // The zero after the data lets text be used as a C string; it is not counted in the size,
    // which is set on success only.
    buffer[length] = 0;
    if (size != nullptr)
        *size = static_cast<int>(length);
    return buffer;
}

int FileOperationSave(const char* path, const void* data, int size)
{
    if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0))
        return -1;
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return -1;
    // A negative size counts as 0, which creates or empties the file and returns 0.
    const int length = size > 0 ? size : 0;
    bool failed = false;
    if (length > 0)
        failed = std::fwrite(data, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length);
    // Buffered bytes may reach the disk only at closing, so a failed write can first show up here.
    if (std::fclose(file) != 0)
        failed = true;
    return failed ? -1 : length;
}

int FileOperationDelete(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    return std::remove(path) == 0 ? 1 : 0;
}

char* FileOperationGetFilenameExtension(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // The last dot counts: "a.tar.gz" gives "gz". Without a dot the result is an allocated empty
    // string, not null.
    const char* dot = std::strrchr(path, '.');
    const char* extension = dot != nullptr ? dot + 1 : "";
    const size_t length = std::strlen(extension);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, extension, length + 1);
    return copy;
}

unsigned char* FileOperationLZORead(const char* path, int* size)
{
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    std::vector<uint8_t> packed;
    if (!CFileUtils::getInstance()->getFileData(path, packed))
        return nullptr;
    size_t unpacked = 0;
    unsigned char* buffer = FileOperationLZOReadBuffer(packed.data(), packed.size(), &unpacked);
    if (buffer != nullptr && size != nullptr)
        *size = static_cast<int>(unpacked);
    return buffer;
}

int FileOperationLZODecompress(const char* source, const char* destination)
{
    int size = 0;
    unsigned char* buffer = FileOperationLZORead(source, &size);
    if (buffer == nullptr)
        return -1;
    // The destination is opened only once unpacking has succeeded, so an unreadable source leaves
    // an existing destination untouched.
    const int written = FileOperationSave(destination, buffer, size);
    std::free(buffer);
    return written;
}

std::string FileOperationGetDocumentFolder()
{
    const char* (*documentFolder)() = CKitEnvironment::getInstance()->m_DocumentFolder;
    const char* folder = documentFolder ? documentFolder() : nullptr;
    // A hook that is not set, returns null or returns an empty string falls back to the platform's
    // documents path.
    if (folder != nullptr && folder[0] != '\0')
        return folder;
    return CFileUtils::getInstance()->getDocumentsPath();
}

std::string FileOperationJoinPath(const std::string& folder, const char* name)
{
    // Without this check an empty folder would turn "name" into "/name", at the root of the file
    // system.
    if (folder.empty() || name == nullptr)
        return std::string();
    const char last = folder.back();
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + "/" + name;
}

std::string FileOperationGetDocumentPath(const char* name)
{
    return FileOperationJoinPath(FileOperationGetDocumentFolder(), name);
}
