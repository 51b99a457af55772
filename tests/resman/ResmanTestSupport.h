#pragma once
// Shared fixtures of the resource manager's tests: a recording renderer whose images
// and textures are counted and remember how they were loaded, a sound manager fake
// with a limited number of ids, and a fixture with a private archive folder, a system
// object holding them and a fresh manager.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/manager/ResourceManager.h"
#include "engine/sound/DSoundManager.h"
#include "tests/app/AppTestSupport.h"
#include "tests/renderer/RecordingRenderer.h"
#include "tests/resources/ArchiveFixtures.h"

namespace ResmanTest {

using Engine::ResourceManager;
using ImageRes = Engine::ResourceManager::ImageRes;

// A texture that remembers what it was asked to load; files "load" while the
// renderer says so.
class TestTexture : public RendererTest::FakeTexture {
public:
    explicit TestTexture(bool filesLoad) : FakeTexture(1, 1) { imageResult = filesLoad; }
    bool Create(int w, int h) override
    {
        mWidth = w;
        mHeight = h;
        created = true;
        return true;
    }
    bool LoadImageFile(const std::string& path, int w, int h) override
    {
        loadedPath = path;
        mWidth = w;
        mHeight = h;
        return imageResult;
    }

    std::string loadedPath;
    bool created = false;
};

// An image that is loaded once a file was loaded into it or it was placed in a
// loaded atlas texture.
class TestImage : public RendererTest::FakeImage {
public:
    TestImage() { texture.reset(); }
    bool IsLoaded() override { return loaded; }
    bool LoadFromFile(const std::string& path, const std::string& secondName) override
    {
        loadedPath = path;
        alphaPath = secondName;
        loaded = true;
        return true;
    }
    bool SetTexture(std::shared_ptr<Engine::ImageTexture> t) override
    {
        texture = std::move(t);
        return true;
    }
    void SetSource(const std::string& path, const std::string& secondName) override
    {
        Image::SetSource(path, secondName);
        loaded = true;
    }

    bool loaded = false;
    std::string loadedPath;
    std::string alphaPath;
};

// The recording renderer with counted images and textures, and a real re-entrant
// lock (the loader thread takes it).
class ResourceRenderer : public RendererTest::RecordingRenderer {
public:
    std::shared_ptr<Engine::Image> CreateImage() override
    {
        ++imagesMade;
        return std::make_shared<TestImage>();
    }
    std::shared_ptr<Engine::ImageTexture> CreateTexture() override
    {
        ++texturesMade;
        return std::make_shared<TestTexture>(textureFilesLoad);
    }
    void Lock() override { mutex.lock(); }
    void Unlock() override { mutex.unlock(); }

    std::atomic<int> imagesMade{0};
    std::atomic<int> texturesMade{0};
    bool textureFilesLoad = true;
    std::recursive_mutex mutex;
};

// A sound manager with `idCount` ids; loads of the names in `failing` fail.
class FakeSounds : public Engine::DSoundManager {
public:
    using DSoundManager::LoadSound;
    int GetFreeSoundId() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (unsigned id = 0; id < idCount; ++id) {
            if (!used.count(id))
                return static_cast<int>(id);
        }
        return -1;
    }
    bool LoadSound(unsigned id, const std::string& name) override
    {
        if (beforeLoad)
            beforeLoad(name);
        std::lock_guard<std::mutex> lock(mutex);
        loads.push_back(name);
        if (failing.count(name))
            return false;
        used.insert(id);
        return true;
    }
    void ReleaseSound(unsigned id) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        used.erase(id);
        released.push_back(id);
    }

    std::function<void(const std::string&)> beforeLoad;  // runs on the loading thread
    std::mutex mutex;
    unsigned idCount = 256;
    std::set<unsigned> used;
    std::set<std::string> failing;
    std::vector<std::string> loads;
    std::vector<unsigned> released;
};

// A private archive folder, a system object with the renderer and the sounds above,
// and a fresh manager (the system's).
class ResourceTest : public ArchiveFixtures::PakTest {
protected:
    void SetUp() override
    {
        PakTest::SetUp();
        system.MakeServices();
        system.mRenderer = renderer;
        system.mSoundManager = sounds;
        system.mResourceManager = manager;
    }
    void TearDown() override
    {
        system.mResourceManager.reset();
        manager.reset();
        PakTest::TearDown();
    }

    // Writes a manifest into the archive folder and reads it.
    bool Manifest(const std::string& body, const std::string& name = "m.xml")
    {
        WriteFile(name, body);
        return manager->LoadManifest(name);
    }
    // A manifest of one "Resources" section.
    bool Group(const std::string& group, const std::string& items)
    {
        return Manifest("<ResourceManifest><Resources id=\"" + group + "\">" + items + "</Resources></ResourceManifest>");
    }
    ImageRes* Image(const std::string& id) { return manager->FindImageRes(id); }
    TestImage* LoadedImage(const std::string& id)
    {
        return dynamic_cast<TestImage*>(manager->GetImagePtr(id));
    }

    std::shared_ptr<ResourceRenderer> renderer = std::make_shared<ResourceRenderer>();
    std::shared_ptr<FakeSounds> sounds = std::make_shared<FakeSounds>();
    std::shared_ptr<ResourceManager> manager = std::make_shared<ResourceManager>();
    AppTest::TestSystem system;
};

}  // namespace ResmanTest
