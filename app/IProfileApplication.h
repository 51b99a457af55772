#pragma once
// What the player profiles, the profile manager and the trophy manager ask of the
// game's application: the play state that the progress keys follow, the profile mode,
// the trophy manager, and three operations of the engine's application. The game's
// application implements it; tests give their own.

#include <cstdio>
#include <memory>
#include <string>

class TTrophyManager;

class IProfileApplication {
public:
    virtual ~IProfileApplication() = default;

    // The current level and stage numbers of the game.
    virtual int GetCurrentLevel() = 0;
    virtual int GetCurrentStage() = 0;
    // Endless mode is being played: the point keys take their endless variants.
    virtual bool IsEndless() = 0;
    // The current game profile plays in expert mode.
    virtual bool IsExpertMode() = 0;
    // The descriptor's profile mode: 0 local, 1 touch, 2 signed-in players, -1 by the
    // input mode.
    virtual int GetProfileMode() = 0;
    // Empty when the application has none.
    virtual std::shared_ptr<TTrophyManager> GetTrophyManager() = 0;

    // The engine application's volume setters and text table.
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetSoundVolume(float volume) = 0;
    virtual std::wstring GetString(const std::string& key) = 0;

    // "Level_%02d" of the number: the name of a level's record and key prefix.
    static std::string GetLevelName(int level)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Level_%02d", level);
        return name;
    }
};
