#include "engine/scene/particles/ParticleSystem.h"

#include <cstring>
#include <istream>
#include <iterator>

#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Particles {

namespace {

// The item that holds the description in both archive forms, and the signature a
// binary archive starts with (after its length).
const char kInfoItem[] = "<thePSinfo";
const char kBinarySignature[] = "serialization::archive";

bool ReadWholeFile(const std::string& path, std::string& out)
{
    Engine::ipakstream buffer;
    if (!buffer.open(Engine::Utf8ToWide(path)))
        return false;
    std::istream in(&buffer);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The text of <name>...</name> after `from`; empty when there is none.
std::string ItemText(const std::string& file, std::string::size_type from, const std::string& name)
{
    const std::string open = "<" + name + ">";
    const std::string::size_type start = file.find(open, from);
    if (start == std::string::npos)
        return std::string();
    const std::string::size_type begin = start + open.size();
    const std::string::size_type end = file.find("</" + name + ">", begin);
    return end == std::string::npos ? std::string() : file.substr(begin, end - begin);
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(const ParticleSystem* source)
{
    if (source) {
        mInfo = source->mInfo;
        mFolder = source->mFolder;
        mTexture = source->mTexture;
    }
}

bool ParticleSystem::LoadFromFile(const char* path, bool loadTexture)
{
    const std::string file = path ? path : "";
    mFolder = Engine::GetFileDir(file) + "\\";
    std::string content;
    if (!ReadWholeFile(file, content))
        return false;
    const std::string::size_type info = content.find(kInfoItem);
    if (info != std::string::npos) {
        mInfo.mTextureName = ItemText(content, info, "mTextureName");
    } else if (content.find(kBinarySignature) < 32) {
        mInfo.mTextureName.clear();
    } else {
        return false;
    }
    if (loadTexture)
        LoadTexture();
    return true;
}

std::string ParticleSystem::GetTexturePath() const
{
    return Engine::CollapseDotSegments(mFolder + mInfo.mTextureName);
}

bool ParticleSystem::LoadTexture()
{
    std::shared_ptr<Engine::ResourceManager> resources = Engine::System::GetResourceManager();
    Engine::Image* image = resources ? resources->GetImagePtr(GetTexturePath()) : nullptr;
    if (!image)
        return false;
    mTexture = image;
    return true;
}

}  // namespace Particles
