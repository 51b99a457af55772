#pragma once
// Icon files (.ico): a directory of pictures of the same icon at several sizes. Each
// picture is either a whole PNG file (decoded by the PNG loader) or a bitmap without
// its file header: an info header, the colour pixels bottom-up and a 1-bit mask. Of the
// bitmaps only the 32-bit uncompressed kind is read; others are passed over.
//
// The reader picks the largest picture of at most kMaxIconSide pixels a side, by the
// size the picture itself declares (the directory's size bytes are not trusted), and
// falls back to the next smaller one when a picture does not decode. Every offset and
// size is checked against the length of the file: a damaged directory gives no icon, a
// damaged picture is passed over, and nothing is read outside the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/ImageLib.h"

namespace ImageLib {

// Largest side of an icon picture that is used.
constexpr int kMaxIconSide = 256;
// Largest icon file that is read from disk.
constexpr std::size_t kMaxIconFileSize = std::size_t(16) << 20;

// The largest usable picture of an icon file held in memory; null when there is none.
std::unique_ptr<Image> DecodeIco(const void* data, std::size_t size);

// The same for an icon file on disk (a file-system path, UTF-8); null when the file
// can't be read, is larger than kMaxIconFileSize or holds no usable picture.
std::unique_ptr<Image> ReadIcoFile(const std::string& path);

}  // namespace ImageLib
