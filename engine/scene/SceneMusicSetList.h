#pragma once
// The music set list is a scene file: this installs the scene layer's reader in the
// sound layer (SetMusicSetListReader), which turns the children of the list's "_root"
// into music sets.

namespace Engine {

void InstallSceneMusicSetListReader();

}  // namespace Engine
