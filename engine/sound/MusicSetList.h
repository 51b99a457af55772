#pragma once
// The music set list is a scene file ("properties\MusicSetList.xml"): each child clip of
// its "_root" is a set, named by the clip; the set's children are its flags and songs,
// a song's position giving its play counts. Scenes are read by a layer above this one,
// which installs the reader here; the music interface turns what it reads into sets.

#include <functional>
#include <string>
#include <vector>

namespace Engine {

// One clip of the set list: its name, position and children.
struct TMusicSetListClip {
    std::string mName;
    float mX = 0.0f;
    float mY = 0.0f;
    std::vector<TMusicSetListClip> mChildren;
};

// Reads the scene at `path` into the children of its "_root"; false when the file
// does not load.
using MusicSetListReader = std::function<bool(const std::string& path, std::vector<TMusicSetListClip>& sets)>;

// Installs the reader (an empty function removes it).
void SetMusicSetListReader(MusicSetListReader reader);

// The installed reader's result; false (with a warning in the log) when none is
// installed.
bool ReadMusicSetList(const std::string& path, std::vector<TMusicSetListClip>& sets);

}  // namespace Engine
