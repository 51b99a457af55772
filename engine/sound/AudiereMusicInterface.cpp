#include "engine/sound/AudiereMusicInterface.h"

#include <memory>
#include <mutex>

#include "engine/app/core/Log.h"
#include "engine/sound/AudiereMusicSource.h"
#include "engine/sound/TAudiereFile.h"

namespace Engine {

namespace {

// The output device is shared by every music interface: the first opens it. The
// shared reference is weak, so that the device (and the audio output under it)
// closes with the last interface at shutdown instead of at static destruction.
std::mutex gDeviceLock;
Platform::MusicDevice* gDevice = nullptr;
int gDeviceUsers = 0;

Platform::MusicRefPtr<Platform::MusicDevice> AcquireDevice()
{
    std::lock_guard<std::mutex> guard(gDeviceLock);
    if (!gDevice) {
        Platform::MusicRefPtr<Platform::MusicDevice> opened(Platform::AdrOpenDevice(nullptr, nullptr));
        if (!opened) {
            MV_LOG(ELogLevel::Warning, "No audio device: music is not played");
            return opened;
        }
        gDevice = opened.get();
        gDevice->Ref();  // held while any interface uses it
    }
    ++gDeviceUsers;
    return Platform::MusicRefPtr<Platform::MusicDevice>(gDevice);
}

void ReleaseDevice()
{
    std::lock_guard<std::mutex> guard(gDeviceLock);
    if (gDeviceUsers > 0 && --gDeviceUsers == 0 && gDevice) {
        gDevice->Unref();
        gDevice = nullptr;
    }
}

}  // namespace

AudiereMusicInterface::AudiereMusicInterface() : mDevice(AcquireDevice()) {}

AudiereMusicInterface::~AudiereMusicInterface()
{
    // The songs' streams go before the device reference.
    UnloadAllMusic();
    const bool hadDevice = static_cast<bool>(mDevice);
    mDevice = Platform::MusicRefPtr<Platform::MusicDevice>();
    if (hadDevice)
        ReleaseDevice();
}

bool AudiereMusicInterface::LoadMusic(int id, const std::string& path)
{
    if (!mDevice)
        return false;
    Platform::MusicRefPtr<TAudiereFile> file(new TAudiereFile(path));
    if (!file->Found()) {
        if (file->Damaged())
            MV_LOG(ELogLevel::Warning, "Music %s could not be read: the archive entry is damaged", path.c_str());
        return false;
    }
    Platform::MusicRefPtr<Platform::MusicSampleSource> source(Platform::AdrOpenSampleSourceFromFile(file.get()));
    if (!source) {
        MV_LOG(ELogLevel::Warning, "Music %s could not be opened: it is damaged or neither Ogg Vorbis nor MP3",
               path.c_str());
        return false;
    }
    // Damage past the start shows only while the song plays: told once, by its name.
    source->SetOnDamage([path] {
        MV_LOG(ELogLevel::Warning, "Music %s is damaged: a part of its data can't be decoded and is not played",
               path.c_str());
    });
    int channels = 0;
    int sampleRate = 0;
    Platform::MusicSampleFormat format;
    source->GetFormat(channels, sampleRate, format);
    Platform::MusicRefPtr<Platform::MusicOutputStream> stream(Platform::AdrOpenSound(mDevice.get(), source.get(), true));
    if (!stream)
        return false;
    AddSong(id, std::make_shared<AudiereMusicSource>(stream.get()), sampleRate);
    return true;
}

bool AudiereMusicInterface::LoadMusicResource(int id, const std::string& resourceId)
{
    if (!mDevice)
        return false;
    return MusicInterface::LoadMusicResource(id, resourceId);
}

void AudiereMusicInterface::Update(float dt)
{
    if (mDevice)
        MusicInterface::Update(dt);
}

}  // namespace Engine
