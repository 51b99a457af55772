#pragma once
// The fixture of the scene-file tests: the hand-written files of tests/scene/data
// mounted through the archive layer beside a private folder the tests write into, a
// resource manager whose fonts are fake fonts, sample images, fonts, sounds and a
// particle system, an
// application of 1024 x 768 for screen alignment, and the log in a folder of its own.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleTemplates.h"
#include "tests/app/AppTestSupport.h"
#include "tests/particles/ParticleTestSupport.h"
#include "tests/resman/ResmanTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace SceneTest {

// Fonts "load" as fake fonts.
class FontResources : public Engine::ResourceManager {
public:
    bool LoadFont(FontRes* record) override
    {
        record->mFont = std::make_shared<FakeFont>();
        return true;
    }
};

class SceneFileTest : public ResmanTest::ResourceTest {
protected:
    void SetUp() override
    {
        manager = std::make_shared<FontResources>();
        ResourceTest::SetUp();
        system.mSoundManager = recording;
        Particles::RegisterParticleTemplates(*manager);
        WriteFile("particles/spark.xml", ParticleTest::WriteXml(ParticleTest::PlainInfo()));
        ASSERT_TRUE(Engine::PakMount(MV_SCENE_DATA_DIR, nullptr, true));
        ASSERT_TRUE(Group("G", "<Image path=\"a\" id=\"IMAGE_A\" W=\"64\" H=\"32\"/>"
                               "<Image path=\"b\" id=\"IMAGE_B\" W=\"16\" H=\"16\"/>"
                               "<Image path=\"sheet\" id=\"IMAGE_SHEET\" W=\"64\" H=\"32\" cols=\"4\" rows=\"2\" "
                               "anim=\"loop\" framedelay=\"10\"/>"
                               "<Font path=\"f\" id=\"FONT_DEFAULT\"/><Font path=\"g\" id=\"FONT_OTHER\"/>"
                               "<Sound path=\"click\" id=\"SOUND_CLICK\"/>"
                               "<Particle path=\"particles/spark.xml\" id=\"PARTICLE_SPARK\"/>"));
        ASSERT_TRUE(manager->LoadResources("G"));
        app = AppTest::MakeApp<>();
        AppTest::UseAppDataFolder(logFolder);
        Engine::RestartLogFiles();
    }
    void TearDown() override
    {
        app.reset();
        Engine::SetAppDataFolder(L"");
        ResourceTest::TearDown();
    }

    // Loads a scene written into the private folder.
    bool LoadText(const std::string& text, const std::string& name = "s.xml")
    {
        WriteFile(name, text);
        return scene->Load(name);
    }
    // A scene file of one root section holding the text.
    bool LoadRoot(const std::string& body) { return LoadText("<scene><root>" + body + "</root></scene>"); }

    std::string Log() const
    {
        std::ifstream in(logFolder.Path() / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Engine::Clip::Handle Find(const std::string& path) const { return scene->FindClip(path); }

    std::shared_ptr<RecordingSounds> recording = std::make_shared<RecordingSounds>();
    std::shared_ptr<AppTest::TestApp> app;
    AppTest::TempFolder logFolder{"scene-log"};
    std::shared_ptr<Engine::Scene> scene = Engine::Scene::Create();
};

}  // namespace SceneTest
