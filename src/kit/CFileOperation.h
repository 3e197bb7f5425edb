#pragma once

#include <cstddef>
#include <string>

// The plain file functions of the game. Paths are full paths unless said
// otherwise; every buffer they hand back is a new heap block the caller
// releases with free(). Failures are results (0, -1 or null), never messages.

// 1 when the path is not null, not empty and the file opens for reading;
// else 0.
int FileOperationCheck(const char* path);

// The whole file in a new heap buffer; `size` (when not null) receives the
// number of bytes, the file system's size of the file. Null when the file
// does not pass FileOperationCheck (size untouched), or when its size or its
// content cannot be read. An empty file gives a non-null buffer of 0 bytes.
unsigned char* FileOperationRead(const char* path, int* size);

// Creates or truncates the file and writes `size` bytes of `data`; a
// negative size writes nothing. -1 when the file cannot be opened or the
// bytes cannot be written (also for a null path, or null data with a positive
// size); else the number of bytes written (0 for a negative size).
int FileOperationSave(const char* path, const void* data, int size);

// 1 when the file existed and was removed; else 0.
int FileOperationDelete(const char* path);

// A new heap copy of the text after the last "." of the path (empty when it
// has none); null for a null path.
char* FileOperationGetFilenameExtension(const char* path);

// Reads a packed animation asset (".ans.lz": a 4-byte little-endian unpacked
// size, then one LZO1X stream) from the application package through the
// engine's file utilities and unpacks it into a new heap buffer; `size` (when
// not null) receives the unpacked size on success. Null on any failure: no
// asset, a damaged container (see FileOperationLZOReadBuffer).
unsigned char* FileOperationLZORead(const char* path, int* size = nullptr);

// The same unpacking of a container already in memory. The stream is
// unpacked with the bounded decompressor, never writing past the size the
// header announces; the container is refused (null) when it is shorter than
// its header, when the header announces more than kLZOContainerMaxSize bytes,
// when the stream is damaged or holds bytes after its end, or when it unpacks
// to any length but the header's. `outSize` (when not null) receives the
// unpacked size on success.
unsigned char* FileOperationLZOReadBuffer(const unsigned char* data, size_t size, size_t* outSize);
constexpr size_t kLZOContainerMaxSize = 64u * 1024u * 1024u;

// Unpacks the container file `source` (a full path or an asset name) into
// the file `destination`; the number of bytes written, or -1. Kept for the
// tools; the game does not call it.
int FileOperationLZODecompress(const char* source, const char* destination);

// The documents folder the activity names; when the activity gives none (no
// Java side running, as in desktop builds) the engine's documents folder set
// by the host or the test.
std::string FileOperationGetDocumentFolder();

// The documents-folder path rule: the name follows the folder directly when
// the folder ends with "/" or "\", otherwise after a "/". No folder at all
// gives the empty path, which names no file, so nothing lands in the file
// system's root or the working directory by accident.
std::string FileOperationJoinPath(const std::string& folder, const char* name);

// FileOperationJoinPath(FileOperationGetDocumentFolder(), name).
std::string FileOperationGetDocumentPath(const char* name);
