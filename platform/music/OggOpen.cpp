/*
 * Tells whether an Ogg stream is a single link, and opens it with vorbisfile as seekable only when
 * it is. OggIsOneLink reads every page through the caller's callbacks and then seeks back to the
 * start. OpenOggVorbis calls it before ov_open_callbacks, so a chained or unreadable stream is
 * handed to vorbisfile without its seek and tell callbacks.
 */
#include "platform/music/OggOpen.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Platform {

bool OggIsOneLink(void* source, const ov_callbacks& callbacks)
{
    if (!callbacks.read_func || !callbacks.seek_func || callbacks.seek_func(source, 0, SEEK_SET) != 0)
        return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::vector<long> serials;  // the logical streams that begin the file
    bool starting = true;
    bool oneLink = true;
    constexpr long kChunk = 16384;
    for (;;) {
        ogg_page page;
        const int got = ogg_sync_pageout(&sync, &page);
        if (got == 1) {
            const long serial = ogg_page_serialno(&page);
            // Begin-of-stream pages count as the file's own streams only while they lead the file.
            // After the first other page, any page with an unknown serial ends the scan as a
            // chain, including a later begin page of a new link.
            if (starting && ogg_page_bos(&page)) {
                serials.push_back(serial);
                continue;
            }
            starting = false;
            if (std::find(serials.begin(), serials.end(), serial) == serials.end()) {
                oneLink = false;
                break;
            }
            continue;
        }
        // Bytes that form no page are skipped, and pageout is asked again.
        if (got < 0)
            continue;  // bytes that are no page: vorbisfile skips them too
        char* buffer = ogg_sync_buffer(&sync, kChunk);
        if (!buffer) {
            oneLink = false;
            break;
        }
        const std::size_t read = callbacks.read_func(buffer, 1, kChunk, source);
        if (read == 0)
            break;
        ogg_sync_wrote(&sync, static_cast<long>(read));
    }
    ogg_sync_clear(&sync);
    // The stream is rewound even when a chain was found early. A failed rewind also makes the
    // answer false.
    return callbacks.seek_func(source, 0, SEEK_SET) == 0 && oneLink;
}

int OpenOggVorbis(void* source, OggVorbis_File* vorbis, ov_callbacks callbacks)
{
    if (callbacks.seek_func && !OggIsOneLink(source, callbacks)) {
        if (callbacks.seek_func(source, 0, SEEK_SET) != 0)
            return OV_EREAD;
        // With no seek or tell callback, vorbisfile opens the stream as unseekable.
        callbacks.seek_func = nullptr;
        callbacks.tell_func = nullptr;
    }
    return ov_open_callbacks(source, vorbis, nullptr, 0, callbacks);
}

}  // namespace Platform
