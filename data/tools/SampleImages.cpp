// Writes the sample pictures of the game data, drawn here by code, into a folder:
//
//   mv_sample_images <output folder> [scale]
//
// The build runs it with the folder that it packs into the main archive; each file's
// name is its entry name there. A scale above 1 renders every picture that many times
// larger, to look at it closely (the build never passes one).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/tools/SampleImages.h"

namespace {

struct SampleImage {
    const char* mFileName;
    int mWidth;
    int mHeight;
    void (*mDraw)(SampleData::Canvas&);
};

// Every picture: its entry name, its size in pixels (= design units) and its drawing.
const SampleImage kImages[] = {
    // The window icon, found by the engine under this name at the archive's root.
    {"idi_main_icon.png", 64, 64, SampleData::DrawMainIcon},
    // The first screen's pictures.
    {"images/test_card.png", 256, 192, SampleData::DrawTestCard},
    {"images/sprite.png", 64, 64, SampleData::DrawSprite},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output folder> [scale]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    int scale = 1;
    if (argc == 3) {
        scale = std::atoi(argv[2]);
        if (scale < 1 || scale > 32) {
            std::fprintf(stderr, "%s: the scale must be 1 to 32\n", argv[0]);
            return 2;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const SampleImage& image : kImages) {
        SampleData::Canvas canvas(image.mWidth * scale, image.mHeight * scale, static_cast<float>(image.mWidth),
                                  static_cast<float>(image.mHeight));
        image.mDraw(canvas);
        std::string message;
        const std::filesystem::path file = folder / image.mFileName;
        std::filesystem::create_directories(file.parent_path(), error);
        if (!canvas.WritePng(file.string(), message)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], message.c_str());
            return 1;
        }
    }
    return 0;
}
