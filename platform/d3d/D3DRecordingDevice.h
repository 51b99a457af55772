#pragma once
// A device for tests: it keeps every state and every object as a real device does (the
// same rules for Reset, locks and read-back, render targets kept in memory) but draws
// nothing. It logs each call made through a face and answers from a script: the
// cooperative level, refused device creations, Resets, texture creations, locks and
// EndScenes, and the caps.
//
// Tests register its entry points in the library table (UseD3DRecordingDevices) in
// place of the OpenGL device's.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d/D3DDevice.h"

namespace Platform {

struct D3DCall {
    std::string name;
    std::vector<std::int64_t> args;
    std::vector<std::uint8_t> data;  // the vertices of a draw, a matrix, a material
};

struct D3DRecordingScript {
    // Answers of TestCooperativeLevel, one per call, in order (D3D_OK,
    // D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET); when they run out the device answers
    // by its own state (usable, or not reset after a failed Reset).
    std::deque<HRESULT> cooperativeLevels;
    // How many of the next calls of each kind fail.
    int failDeviceCreations = 0;
    int failResets = 0;
    int failTextureCreations = 0;
    int failLocks = 0;
    int failEndScenes = 0;
    D3DDeviceCaps caps;
    // Off, the calls are not logged (the device keeps its state all the same): a
    // benchmark's frames leave no log behind.
    bool logCalls = true;
};

// Empties the script and the log.
void ResetD3DRecording();
void EditD3DRecordingScript(const std::function<void(D3DRecordingScript&)>& edit);
D3DDeviceCaps D3DRecordingScriptCaps();
std::vector<D3DCall> D3DRecordedCalls();
void ClearD3DRecordedCalls();

// The entry points of the recording device.
IDirect3D9* RecordingDirect3DCreate9(std::uint32_t sdkVersion);
IDirect3D8* RecordingDirect3DCreate8(std::uint32_t sdkVersion);
// Registers the recording entry points under "d3d9.dll" and "d3d8.dll" (true) or the
// OpenGL device's again (false).
void UseD3DRecordingDevices(bool recording);

class D3DRecordingDevice final : public D3DDeviceBase {
public:
    explicit D3DRecordingDevice(std::uint32_t behaviorFlags) : mBehaviorFlags(behaviorFlags) {}

    void Note(const char* call, std::initializer_list<std::int64_t> args, const void* data,
              std::size_t bytes) override;
    bool Refuses(Refusal refusal) override;
    bool KeepsTargetsInMemory() const override { return true; }

protected:
    HRESULT CreateDevice(const D3DDeviceSettings& settings) override;
    HRESULT ScriptedCooperativeLevel() override;

private:
    std::uint32_t mBehaviorFlags;
};

}  // namespace Platform
