// Songs by music resource id: the resource manager knows the file of each.

#include "engine/resources/IResourceManager.h"
#include "engine/sound/MusicInterface.h"

namespace Engine {

bool MusicInterface::LoadMusicResource(int id, const std::string& resourceId)
{
    std::shared_ptr<IResourceManager> resources = GetTheResourceManager();
    if (!resources)
        return false;
    std::string path;
    try {
        path = resources->GetMusic(resourceId);
    } catch (const ResourceManagerException&) {
        return false;
    }
    return LoadMusic(id, path);
}

}  // namespace Engine
