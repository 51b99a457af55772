#pragma once
// The music interface on the music library (platform/music): songs are streamed from
// the archives through TAudiereFile and played on the library's output device.

#include <string>

#include "engine/sound/MusicInterface.h"
#include "platform/music/MusicLibrary.h"

namespace Engine {

class AudiereMusicInterface : public MusicInterface {
public:
    // Takes a reference to the output device, opening it on first use; without an
    // audio device every load answers false.
    AudiereMusicInterface();
    ~AudiereMusicInterface() override;

    bool LoadMusic(int id, const std::string& path) override;
    bool LoadMusicResource(int id, const std::string& resourceId) override;
    void Update(float dt) override;

    bool HasDevice() const { return static_cast<bool>(mDevice); }

private:
    Platform::MusicRefPtr<Platform::MusicDevice> mDevice;
};

}  // namespace Engine
