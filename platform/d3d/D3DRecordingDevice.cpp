/*
 * Keeps one process-wide script and call log for every recording device, behind one mutex that
 * each function here takes. Tests edit the script, read or clear the log and swap the library
 * entry points. Devices append to the log and take their refusals, caps and cooperative levels
 * from the script. Each scripted refusal is used up by the call it fails.
 */
#include "platform/d3d/D3DRecordingDevice.h"

#include <mutex>

#include "platform/Libraries.h"

namespace Platform {

namespace {

// The one lock guards both the script and the log.
struct Recording {
    std::mutex lock;
    D3DRecordingScript script;
    std::vector<D3DCall> calls;
};

// A function-local static, built on first use.
Recording& TheRecording()
{
    static Recording recording;
    return recording;
}

// Spends one unit of a count: with 2 it returns true twice (2 to 1, then 1 to 0), then false,
// leaving the count at 0; a zero or negative count is never changed.
bool TakeOne(int& count)
{
    if (count <= 0)
        return false;
    --count;
    return true;
}

}  // namespace

void ResetD3DRecording()
{
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    r.script = D3DRecordingScript();
    r.calls.clear();
}

void EditD3DRecordingScript(const std::function<void(D3DRecordingScript&)>& edit)
{
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    edit(r.script);
}

D3DDeviceCaps D3DRecordingScriptCaps()
{
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.script.caps;
}

std::vector<D3DCall> D3DRecordedCalls()
{
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.calls;
}

void ClearD3DRecordedCalls()
{
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    r.calls.clear();
}

// Any other SDK version gets null, and no system is made.
IDirect3D9* RecordingDirect3DCreate9(std::uint32_t sdkVersion)
{
    if (sdkVersion != D3D9_SDK_VERSION)
        return nullptr;
    return &D3DSystem::Make(D3DSystem::Kind::Recording)->face9;
}

IDirect3D8* RecordingDirect3DCreate8(std::uint32_t sdkVersion)
{
    if (sdkVersion != D3D8_SDK_VERSION)
        return nullptr;
    return &D3DSystem::Make(D3DSystem::Kind::Recording)->face8;
}

void UseD3DRecordingDevices(bool recording)
{
    RegisterLibraryProc("d3d9.dll", "Direct3DCreate9",
                        recording ? reinterpret_cast<ProcAddress>(&RecordingDirect3DCreate9)
                                  : reinterpret_cast<ProcAddress>(&Direct3DCreate9));
    RegisterLibraryProc("d3d8.dll", "Direct3DCreate8",
                        recording ? reinterpret_cast<ProcAddress>(&RecordingDirect3DCreate8)
                                  : reinterpret_cast<ProcAddress>(&Direct3DCreate8));
}

// Checks logCalls under the lock, then copies the arguments and data without it and locks again
// only to append. Data is copied only when both the pointer and the size are non-zero.
void D3DRecordingDevice::Note(const char* call, std::initializer_list<std::int64_t> args, const void* data,
                              std::size_t bytes)
{
    {
        Recording& r = TheRecording();
        std::lock_guard<std::mutex> guard(r.lock);
        if (!r.script.logCalls)
            return;
    }
    D3DCall entry;
    entry.name = call;
    entry.args.assign(args.begin(), args.end());
    if (data != nullptr && bytes > 0) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        entry.data.assign(p, p + bytes);
    }
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    r.calls.push_back(std::move(entry));
}

// Each kind spends its own count; a kind not listed is never refused.
bool D3DRecordingDevice::Refuses(Refusal refusal)
{
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    switch (refusal) {
    case Refusal::Reset:
        return TakeOne(r.script.failResets);
    case Refusal::CreateTexture:
        return TakeOne(r.script.failTextureCreations);
    case Refusal::Lock:
        return TakeOne(r.script.failLocks);
    case Refusal::EndScene:
        return TakeOne(r.script.failEndScenes);
    }
    return false;
}

// Logged before the refusal check, so a refused creation still shows in the log. Note must run
// before the guard below: std::mutex is not recursive. Caps are copied only on success.
HRESULT D3DRecordingDevice::CreateDevice(const D3DDeviceSettings& settings)
{
    Note("CreateDevice", {settings.width, settings.height, settings.windowed, settings.swapInterval, mBehaviorFlags},
         nullptr, 0);
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    if (TakeOne(r.script.failDeviceCreations))
        return D3DERR_NOTAVAILABLE;
    SetCaps(r.script.caps);
    return D3D_OK;
}

// Each call consumes one scripted answer; with none left this returns D3D_OK.
HRESULT D3DRecordingDevice::ScriptedCooperativeLevel()
{
    Recording& r = TheRecording();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.script.cooperativeLevels.empty())
        return D3D_OK;
    const HRESULT level = r.script.cooperativeLevels.front();
    r.script.cooperativeLevels.pop_front();
    // An answer of "usable" from the script also ends a lost spell.
    if (level == D3D_OK && mLevel == D3DERR_DEVICELOST)
        mLevel = D3DERR_DEVICENOTRESET;
    return level;
}

}  // namespace Platform
