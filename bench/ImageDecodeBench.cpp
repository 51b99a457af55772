// Image decoding throughput. PNG and JPEG: our loaders against the libraries' own simplest
// use on the same files (libpng's simplified png_image API into BGRA, libjpeg's plain
// decompress loop), each alone and as a ratio measured in alternation (ratio = the
// library's time / our time: above 1 ours is faster, 1.0 is parity). The alternating
// runs take turns at going first and are timed in thread CPU time, so that a busy
// machine's pauses between time slices count for neither side. GIF and PVRTC:
// megapixels per second.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <random>

#include "engine/resources/ImageLib.h"
#include "engine/resources/PvrFile.h"
#include "tests/resources/ImageFileWriters.h"

using namespace ImageTestFiles;

namespace {

constexpr int kSize = 512;

// A picture with smooth areas, edges and some noise, like game art.
std::vector<std::uint32_t> TestPicture() {
    std::vector<std::uint32_t> argb;
    std::mt19937 random(5);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int r = (x * 255) / kSize;
            const int g = (y * 255) / kSize;
            const int b = ((x / 32 + y / 32) & 1) ? 200 : 40;
            const int noise = int(random() % 8);
            const int a = (x - kSize / 2) * (x - kSize / 2) + (y - kSize / 2) * (y - kSize / 2) < 200 * 200 ? 255 : 0;
            argb.push_back((std::uint32_t(a) << 24) | (std::uint32_t(std::min(255, r + noise)) << 16) |
                           (std::uint32_t(g) << 8) | std::uint32_t(b));
        }
    return argb;
}

const Bytes& PngFile() {
    static const Bytes file = WritePngRgba(kSize, kSize, TestPicture());
    return file;
}

const Bytes& JpegFile() {
    static const Bytes file = [] {
        Bytes rgb;
        for (std::uint32_t p : TestPicture()) rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
        return WriteJpeg(kSize, kSize, 3, rgb, 90);
    }();
    return file;
}

const Bytes& GifFile() {
    static const Bytes file = [] {
        GifLayout layout;
        layout.screenWidth = kSize;
        layout.screenHeight = kSize;
        for (std::uint32_t i = 0; i < 256; ++i) layout.globalTable.push_back(i * 0x010101u);
        GifFrame frame;
        frame.width = kSize;
        frame.height = kSize;
        for (std::uint32_t p : TestPicture()) frame.indices.push_back(std::uint8_t(((p >> 16) & 0xF0) | ((p >> 4) & 0x0F)));
        layout.frames.push_back(frame);
        return WriteGif(layout);
    }();
    return file;
}

bool OurPng() {
    ImageLib::MemoryImageSource source(PngFile().data(), PngFile().size());
    auto image = ImageLib::DecodePng(source);
    benchmark::DoNotOptimize(image.get());
    return image != nullptr;
}

bool LibraryPng() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, PngFile().data(), PngFile().size())) return false;
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    benchmark::DoNotOptimize(pixels.data());
    return ok;
}

bool OurJpeg() {
    ImageLib::MemoryImageSource source(JpegFile().data(), JpegFile().size());
    auto image = ImageLib::DecodeJpeg(source);
    benchmark::DoNotOptimize(image.get());
    return image != nullptr;
}

bool LibraryJpeg() {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, JpegFile().data(), JpegFile().size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // Left uninitialised, as our decoder leaves its pixel array before the library fills it.
    const std::unique_ptr<JSAMPLE[]> pixels(
        new JSAMPLE[std::size_t(cinfo.output_width) * cinfo.output_height * cinfo.output_components]);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.get() + std::size_t(cinfo.output_scanline) * cinfo.output_width * cinfo.output_components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
    return true;
}

void SetPixelRate(benchmark::State& state, std::int64_t pixelsPerIteration) {
    state.counters["Mpix"] =
        benchmark::Counter(double(pixelsPerIteration) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

template <bool (*Decode)()>
void BM_Decode(benchmark::State& state) {
    for (auto _ : state)
        if (!Decode()) state.SkipWithError("decoding failed");
    SetPixelRate(state, std::int64_t(kSize) * kSize);
}

// The CPU time this thread has used.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both decoders in alternation, so that both see the same machine load; they take turns
// at going first.
template <bool (*Ours)(), bool (*Library)()>
void BM_Ratio(benchmark::State& state) {
    double ours = 0;
    double library = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const double start = ThreadSeconds();
            if ((turn == 0) == oursFirst) {
                Ours();
                ours += ThreadSeconds() - start;
            } else {
                Library();
                library += ThreadSeconds() - start;
            }
        }
        oursFirst = !oursFirst;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1e3 / n;
    state.counters["library_ms"] = library * 1e3 / n;
    state.counters["ratio"] = ours > 0 ? library / ours : 0;
}

BENCHMARK_TEMPLATE(BM_Decode, OurPng)->Name("Png/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Decode, LibraryPng)->Name("Png/LibpngSimplified")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Ratio, OurPng, LibraryPng)->Name("Png/SpeedOverLibpng")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Decode, OurJpeg)->Name("Jpeg/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Decode, LibraryJpeg)->Name("Jpeg/LibjpegLoop")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Ratio, OurJpeg, LibraryJpeg)->Name("Jpeg/SpeedOverLibjpeg")->Unit(benchmark::kMillisecond);

void BM_Gif(benchmark::State& state) {
    for (auto _ : state) {
        ImageLib::MemoryImageSource source(GifFile().data(), GifFile().size());
        auto image = ImageLib::DecodeGif(source);
        if (!image) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image.get());
    }
    SetPixelRate(state, std::int64_t(kSize) * kSize);
}
BENCHMARK(BM_Gif)->Name("Gif/Decode")->Unit(benchmark::kMillisecond);

void BM_Pvrtc(benchmark::State& state) {
    const bool twoBit = state.range(0) == 2;
    Bytes data(PvrtcDataSize(twoBit, kSize, kSize));
    std::mt19937 random(3);
    for (auto& b : data) b = std::uint8_t(random());
    std::vector<unsigned char> out(std::size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        DecompressPvrtc(data.data(), twoBit, kSize, kSize, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    SetPixelRate(state, std::int64_t(kSize) * kSize);
}
BENCHMARK(BM_Pvrtc)->Name("Pvrtc/Decompress")->Arg(4)->Arg(2)->ArgName("bpp")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
