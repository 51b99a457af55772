// The application base: construction, set-up, settings, command line, string table,
// the operation table's small answers and the sound shortcuts.

#include "engine/app/AppBase.h"

#include <cmath>
#include <cstring>

#include "engine/app/ICursorManager.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/AppInputListener.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/Rect.h"
#include "engine/app/core/Settings.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/TapEffect.h"
#include "engine/widgets/WidgManInputListener.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/CommandLine.h"

namespace Engine {

namespace {

// Volumes are stored as whole percentages.
int VolumeToPercent(float volume)
{
    // Rounds to the nearest whole percent instead of truncating, so a stored 0.6999 becomes 70,
    // not 69. LoadSettings divides by 100 again, so values round-trip through the settings.
    return static_cast<int>(std::lround(volume * 100.0f));
}

// Checks plain ASCII ranges only, whatever the locale, so accented or other letters are rejected.
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

AppBase::AppBase() = default;

// The loader wait and the clearing of the globals happen only if they still refer to this object,
// so a later registered instance is left alone. The back render target is released before deferred
// deletions run.
AppBase::~AppBase()
{
    // The background loader reaches the application through TheApplication.
    if (TheApplication == this)
        WaitForResourceLoader();
    if (mBackRenderTarget)
        mBackRenderTarget.reset();
    RunDeferredDeletions();
    if (GetStringTable() == &mStringTable)
        SetStringTable(nullptr);
    if (TheApplication == this)
        TheApplication = nullptr;
}

// Registers this object as TheApplication and installs its string table, then resets every field
// to its default; Init later replaces the volumes with the stored settings. Always returns true.
bool AppBase::InitDefaults(const std::shared_ptr<AppBase>& self)
{
    InitScreenManager();
    TheApplication = this;
    SetStringTable(&mStringTable);

    mAppName = L"GameApp";
    mCompanyName.clear();
    mProductName = "Product";
    mWidth = 1024;
    mHeight = 768;
    mMasterVolume = 1.0f;
    mMusicVolume = 0.7f;
    mSoundVolume = 0.7f;
    mMuteCount = 0;
    mFocusMuteCount = 0;
    mCommandLineParsed = false;
    mAppThread = std::thread::id();
    mAtlasOnly = false;
    mNativeOnly = false;
    mLanguageOverride.clear();
    mRequestedCutscene.clear();
    mRequestedScene.clear();
    mHasRequestedCutscene = false;
    mHasRequestedScene = false;

    mActive = true;
    mMinimized = false;
    mUpdateEnabled = true;
    mQuit = false;
    mClosed = false;
    mLoading = false;
    mLoadingAborted = false;
    mUseBackRenderTarget = true;
    mFrameCounter = 0;
    mSecondAccumulator = 0.0f;
    mFramesPerSecond = 0;
    mLastFrameTime = 0.0f;
    mSpeedFactor = 1.0f;
    mReminderCountdown = std::numeric_limits<float>::max();

    std::shared_ptr<InputManager> input = System::GetInputManager();
    // A TapEffect exists only when the input manager reports touch, and Init adds it as a listener
    // only in that case.
    if (input && input->IsTouchPresent())
        mTapEffect = std::make_shared<TapEffect>();
    mWidgetManager = std::make_shared<WidgetManager>(this);
    mResourceManager = System::GetResourceManager();
    SetTheResourceManager(mResourceManager);
    return true;
}

void AppBase::Init()
{
    // The calling thread is recorded as the app thread before the quit check, so it is set even
    // when Init returns early.
    mAppThread = std::this_thread::get_id();
    if (IsQuitting())
        return;

    // The volumes are pushed twice: first with the defaults so the devices have a level, then
    // again after LoadSettings replaces them. While a player profile exists, music and sound are
    // left to it, since SetMusicVolume and SetSoundVolume would write into that profile.
    SetMasterVolume(mMasterVolume);
    if (!GetCurrentPlayerProfile()) {
        SetMusicVolume(mMusicVolume);
        SetSoundVolume(mSoundVolume);
    }
    LoadSettings();
    // The loaded settings take effect now, not at the next change.
    SetMasterVolume(mMasterVolume);
    // LoadSettings may restore mMuteCount from the stored Muted flag. In that case SetMasterVolume
    // has already sent zero, and here the music is also paused.
    if (IsMuted()) {
        if (std::shared_ptr<MusicInterface> music = System::GetMusicInterface())
            music->PauseAllMusic();
    }
    if (!GetCurrentPlayerProfile()) {
        SetMusicVolume(mMusicVolume);
        SetSoundVolume(mSoundVolume);
    }

    // Parsing happens only once, because ParseCommandLine sets the flag even when it finds no
    // arguments.
    if (!mCommandLineParsed)
        ParseCommandLine();

    // Without OS services, mRandomSeed keeps whatever value it already had.
    if (std::shared_ptr<OSServices> os = System::GetOSServices())
        mRandomSeed = os->GetTimeMs();
    SeedRandom(mRandomSeed);

    TRect<int> area(0, 0, mWidth, mHeight);
    if (mWidgetManager)
        mWidgetManager->Resize(area, area);
    // Listeners are added in this order: widget manager, then application, then the tap effect if
    // present.
    if (std::shared_ptr<InputManager> input = System::GetInputManager()) {
        input->AddListener(std::make_shared<WidgManInputListener>(mWidgetManager));
        input->AddListener(std::make_shared<AppInputListener>(this));
        if (mTapEffect)
            input->AddListener(mTapEffect);
    }
    if (mWidgetManager)
        mWidgetManager->Resize(area, area);
}

// ---- Volumes and muting ----------------------------------------------------------------

float AppBase::GetMasterVolume()
{
    return mMasterVolume;
}

// A current profile's value replaces the cached one. Without a profile, the last set or loaded
// value is returned.
float AppBase::GetMusicVolume()
{
    if (std::shared_ptr<PlayerProfile> profile = GetCurrentPlayerProfile())
        mMusicVolume = profile->GetMusicVolume();
    return mMusicVolume;
}

float AppBase::GetSoundVolume()
{
    if (std::shared_ptr<PlayerProfile> profile = GetCurrentPlayerProfile())
        mSoundVolume = profile->GetSoundVolume();
    return mSoundVolume;
}

bool AppBase::IsMuted()
{
    return mMuteCount > 0;
}

// The requested level is always stored, but zero is sent to both devices while any mute is active,
// so Mute and Unmute can reapply mMasterVolume unchanged.
void AppBase::SetMasterVolume(float volume)
{
    mMasterVolume = volume;
    float sent = mMuteCount > 0 ? 0.0f : volume;
    if (std::shared_ptr<SoundManager> sound = System::GetSoundManager())
        sound->SetMasterVolume(sent);
    if (std::shared_ptr<MusicInterface> music = System::GetMusicInterface())
        music->SetMasterVolume(sent);
}

namespace {

// A channel's volume: kept, sent to its device and stored in the current player's profile.
template <class Device>
void ApplyVolume(float& kept, float volume, const std::shared_ptr<Device>& device,
                 void (PlayerProfile::*store)(float))
{
    // The cached value is updated first; the device and the profile are each skipped when absent.
    kept = volume;
    if (device)
        device->SetVolume(volume);
    if (std::shared_ptr<PlayerProfile> profile = GetCurrentPlayerProfile())
        (profile.get()->*store)(volume);
}

}  // namespace

void AppBase::SetMusicVolume(float volume)
{
    ApplyVolume(mMusicVolume, volume, System::GetMusicInterface(), &PlayerProfile::SetMusicVolume);
}

void AppBase::SetSoundVolume(float volume)
{
    ApplyVolume(mSoundVolume, volume, System::GetSoundManager(), &PlayerProfile::SetSoundVolume);
}

// Mutes nest. Each call adds one, and mutes caused by focus are also counted apart so SaveSettings
// can keep only the others. Example: a user mute and then a focus loss give a count of 2 and a
// focus count of 1, so Muted is saved as 1.
void AppBase::Mute(bool fromFocus)
{
    ++mMuteCount;
    if (fromFocus)
        ++mFocusMuteCount;
    SetMasterVolume(mMasterVolume);
    if (std::shared_ptr<MusicInterface> music = System::GetMusicInterface())
        music->PauseAllMusic();
}

void AppBase::Unmute(bool fromFocus)
{
    // Extra unmutes are ignored, so the count never goes below zero; the focus count drops only
    // for a focus unmute while it is positive.
    if (mMuteCount > 0) {
        --mMuteCount;
        if (fromFocus && mFocusMuteCount > 0)
            --mFocusMuteCount;
    }
    SetMasterVolume(mMasterVolume);
    if (std::shared_ptr<MusicInterface> music = System::GetMusicInterface())
        music->ResumeAllMusic();
}

// ---- Settings ------------------------------------------------------------------------------

void AppBase::LoadSettings()
{
    // Volumes are stored as percentages with defaults 100, 70 and 70. Muted is restored as a mute
    // count, and negative values become zero.
    std::shared_ptr<ProfileManager> config = System::GetProfileManager();
    if (!config)
        return;
    int value = 0;
    config->GetInt("MasterVolume", value, 100);
    mMasterVolume = value / 100.0f;
    config->GetInt("MusicVolume", value, 70);
    mMusicVolume = value / 100.0f;
    config->GetInt("SfxVolume", value, 70);
    mSoundVolume = value / 100.0f;
    config->GetInt("Muted", value, 0);
    mMuteCount = value > 0 ? value : 0;
    config->GetInt("CustomCursors", value, 1);
    if (std::shared_ptr<ICursorManager> cursors = System::GetCursorManager())
        cursors->SetUseGameCursors(value != 0);
    // InProgress is written as 1 and saved at once; SaveSettings writes 0. A stored 1 therefore
    // means SaveSettings has not run since the last load.
    config->SetInt("InProgress", 1);
    config->Save();
}

void AppBase::SaveSettings()
{
    std::shared_ptr<ProfileManager> config = System::GetProfileManager();
    if (!config)
        return;
    config->SetInt("MasterVolume", VolumeToPercent(mMasterVolume));
    config->SetInt("MusicVolume", VolumeToPercent(mMusicVolume));
    config->SetInt("SfxVolume", VolumeToPercent(mSoundVolume));
    // Only mutes not caused by focus are saved, as 0 or 1. A missing cursor manager saves
    // CustomCursors as 0.
    config->SetInt("Muted", mMuteCount - mFocusMuteCount > 0 ? 1 : 0);
    std::shared_ptr<ICursorManager> cursors = System::GetCursorManager();
    config->SetInt("CustomCursors", cursors && cursors->GetUseGameCursors() ? 1 : 0);
    config->SetInt("InProgress", 0);
    config->Save();
}

// ---- Command line -------------------------------------------------------------------------

bool AppBase::HandleCommandLine(int argc, char** argv)
{
    // argv[0] is included; null entries are skipped. The result is always true.
    for (int i = 0; i < argc; ++i) {
        if (argv != nullptr && argv[i] != nullptr)
            HandleSwitch(argv[i]);
    }
    return true;
}

void AppBase::HandleSwitch(const char* argument)
{
    if (argument == nullptr)
        return;
    // -dds_only is an alias of -native_only. Unrecognised arguments are ignored.
    if (std::strcmp(argument, "-atlas_only") == 0) {
        mAtlasOnly = true;
    } else if (std::strcmp(argument, "-native_only") == 0 || std::strcmp(argument, "-dds_only") == 0) {
        mNativeOnly = true;
    } else if (std::strncmp(argument, "-lang=", 6) == 0) {
        // The code becomes part of archive and folder names: two letters only.
        const char* code = argument + 6;
        // For example, "-lang=de" sets "de", while "-lang=deu" or "-lang=d1" is ignored and any
        // earlier override stays.
        if (std::strlen(code) == 2 && IsAsciiLetter(code[0]) && IsAsciiLetter(code[1]))
            mLanguageOverride = code;
    }
}

std::string AppBase::GetProcessCommandLine()
{
    return Platform::GetCommandLineText();
}

void AppBase::ParseCommandLine()
{
    mCommandLineParsed = true;
    std::string text = GetProcessCommandLine();
    std::size_t start = 0;
    // Skips the program name. If the text starts with a quote, the name ends at the closing quote,
    // and the arguments start after the next space. Example: "\"my app.exe\" a=1" yields "a=1". An
    // unclosed quote or no space means no arguments.
    if (!text.empty() && text[0] == '"') {
        std::size_t close = text.find('"', 1);
        if (close == std::string::npos)
            return;
        start = close + 1;
    }
    std::size_t space = text.find(' ', start);
    if (space == std::string::npos)
        return;
    ParseCommandText(text.substr(space + 1));
}

void AppBase::ParseCommandText(const std::string& text)
{
    // A cutscene request, checked first, or a scene request takes the whole text, and no switches
    // are parsed then.
    if (HandleCutsceneRequest(text) || HandleSceneRequest(text))
        return;
    std::string name;
    std::string value;
    bool quoted = false;
    bool inValue = false;
    auto finish = [&]() {
        // Empty names are dropped, so repeated spaces or a bare "=value" produce no call.
        if (!name.empty())
            HandleCommandSwitch(name, value);
        name.clear();
        value.clear();
        inValue = false;
    };
    // Quotes toggle grouping and are never stored. Example: a=1 "b=two words" gives (a, 1) and (b,
    // two words). Every '=' is dropped, so a=b=c gives value "bc".
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            if (!quoted)
                finish();
        } else if (c == ' ' && !quoted) {
            finish();
        } else if (c == '=') {
            inValue = true;
        } else if (inValue) {
            value += c;
        } else {
            name += c;
        }
    }
    finish();
}

namespace {

bool TakeRequest(const std::string& text, const char* keyword, std::string& out)
{
    std::size_t at = text.find(keyword);
    if (at == std::string::npos)
        return false;
    // The keyword may match anywhere in the text, and it is case-sensitive. One character after it
    // is skipped. Example: "/cutscene intro " yields "intro". A bare "/cutscene" yields an empty
    // name but still counts as a request.
    std::size_t start = at + std::strlen(keyword) + 1;  // the keyword and one separator
    out = start < text.size() ? Trim(text.substr(start), " \t\r\n") : std::string();
    return true;
}

}  // namespace

bool AppBase::HandleCutsceneRequest(const std::string& text)
{
    if (!TakeRequest(text, "/cutscene", mRequestedCutscene))
        return false;
    mHasRequestedCutscene = true;
    return true;
}

bool AppBase::HandleSceneRequest(const std::string& text)
{
    if (!TakeRequest(text, "/HO", mRequestedScene))
        return false;
    mHasRequestedScene = true;
    return true;
}

// ---- String table -------------------------------------------------------------------------

void AppBase::SetString(const std::string& key, const std::wstring& value)
{
    mStringTable.SetString(key, value);
}

bool AppBase::LookupString(const std::string& key, std::wstring& out)
{
    return mStringTable.LookupString(key, out);
}

std::wstring AppBase::GetString(const std::string& key)
{
    return mStringTable.GetString(key);
}

std::wstring AppBase::GetStringOr(const std::string& key, const std::string& fallback)
{
    // The fallback is converted from UTF-8 only when the key is missing.
    std::wstring text;
    if (LookupString(key, text))
        return text;
    return Utf8ToWide(fallback);
}

// ---- Small answers of the operation table ---------------------------------------------

std::wstring AppBase::GetAppName()
{
    return mAppName;
}

int AppBase::GetWidth()
{
    return mWidth;
}

int AppBase::GetHeight()
{
    return mHeight;
}

std::string AppBase::GetCompanyName()
{
    return mCompanyName;
}

std::string AppBase::GetProductName()
{
    return mProductName;
}

bool AppBase::WantsFullscreen()
{
    // Fullscreen is forced whenever windowed mode is not allowed; otherwise it needs to be both
    // allowed and wanted.
    return !mWindowedAllowed || (mFullscreenAllowed && mFullscreenWanted);
}

void AppBase::OnFullscreenChanged(bool)
{
    // The new state is ignored; the hook runs on every change.
    OnFullscreenChangedHook();
}

void AppBase::SetFullscreenAllowed(bool allowed)
{
    mFullscreenAllowed = allowed;
}

void AppBase::SetWindowedAllowed(bool allowed)
{
    mWindowedAllowed = allowed;
}

void AppBase::SetFullscreenWanted(bool wanted)
{
    mFullscreenWanted = wanted;
}

bool AppBase::IsLoadingResources()
{
    return mLoading;
}

bool AppBase::UsesBackRenderTarget()
{
    return mUseBackRenderTarget;
}

std::shared_ptr<IZoomManager> AppBase::CreateZoomManager()
{
    return std::make_shared<WinZoomManager>();
}

std::shared_ptr<WidgetManager> AppBase::GetWidgetManager()
{
    return mWidgetManager;
}

bool AppBase::CanShowWindowedOption()
{
    // The windowed option is hidden while resources are loading, even when AllowsWindowedOption
    // agrees.
    return AllowsWindowedOption() && !mLoading;
}

void AppBase::ShowMessage(const std::string& text)
{
    if (std::shared_ptr<OSServices> os = System::GetOSServices())
        os->ShowMessage(text);
}

// ---- Sound shortcuts -----------------------------------------------------------------------

std::shared_ptr<SoundInstance> AppBase::PlaySample(int soundId, bool looping)
{
    // The result is null when there is no sound manager or no instance for the id. The other
    // overloads differ only in setting pan, and volume, before Play.
    std::shared_ptr<SoundManager> sound = System::GetSoundManager();
    if (!sound)
        return nullptr;
    std::shared_ptr<SoundInstance> instance = sound->GetSoundInstance(soundId);
    if (instance)
        instance->Play(looping, true);
    return instance;
}

std::shared_ptr<SoundInstance> AppBase::PlaySample(int soundId, int pan, bool looping)
{
    std::shared_ptr<SoundManager> sound = System::GetSoundManager();
    if (!sound)
        return nullptr;
    std::shared_ptr<SoundInstance> instance = sound->GetSoundInstance(soundId);
    if (instance) {
        instance->SetPan(pan);
        instance->Play(looping, true);
    }
    return instance;
}

std::shared_ptr<SoundInstance> AppBase::PlaySample(int soundId, int pan, float volume, bool looping)
{
    std::shared_ptr<SoundManager> sound = System::GetSoundManager();
    if (!sound)
        return nullptr;
    std::shared_ptr<SoundInstance> instance = sound->GetSoundInstance(soundId);
    if (instance) {
        instance->SetPan(pan);
        instance->SetVolume(volume);
        instance->Play(looping, true);
    }
    return instance;
}

void AppBase::PlaySound(const std::string& resourceId, int pan, float volume, bool looping)
{
    // Without a resource manager the id is -1, and it is still passed on.
    int soundId = mResourceManager ? mResourceManager->GetSoundId(resourceId) : -1;
    PlaySample(soundId, pan, volume, looping);
}

void AppBase::PlaySound(const std::string& resourceId)
{
    int soundId = mResourceManager ? mResourceManager->GetSoundId(resourceId) : -1;
    // Plays without setting pan or volume, and not looping.
    PlaySample(soundId, false);
}

void AppBase::PlaySample(const std::string& soundResourceId)
{
    // This string overload of PlaySample only forwards to PlaySound, unlike the id overloads.
    PlaySound(soundResourceId);
}

void AppBase::ReleaseSample(SoundInstance* instance)
{
    // Null instances are ignored.
    if (instance != nullptr)
        instance->Release();
}

}  // namespace Engine
