#pragma once
// Opening an Ogg Vorbis stream with vorbisfile, shared by the sound effects (decoded
// whole) and the music (streamed).

#include <vorbis/vorbisfile.h>

namespace Platform {

// True when every page of the stream behind `source` belongs to one of the logical
// streams that begin it: one link, no chain. Reads the whole stream through the
// callbacks and seeks back to its start; false as well when the stream cannot be read
// or seeked.
bool OggIsOneLink(void* source, const ov_callbacks& callbacks);

// ov_open_callbacks, except that a chained stream opens as a plain stream, without
// seeking (vorbisfile then decodes link after link but knows no length). vorbisfile's
// survey of the links of a seekable chain keeps memory it never frees when a later link
// is damaged; a single link never takes that path.
int OpenOggVorbis(void* source, OggVorbis_File* vorbis, ov_callbacks callbacks);

}  // namespace Platform
