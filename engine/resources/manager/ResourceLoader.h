#pragma once
// The background loader: one thread at a time loads every queued resource group in
// turn while the main thread goes on drawing (a loading screen). Groups are queued
// with cResGroup::QueueLoad; a run starts with StartResourceLoaderThread, tells the
// application how many resources are coming, loads each group through the
// application's group loader and ends with the application's loader-finished signal.
//
// The busy flag is the hand-over between the threads: the main thread touches the
// queue only while it is clear, and only the loader clears it, after its last use of
// the queue. Queueing during a run waits for the run to end.

#include "engine/app/core/Thread.h"

namespace Engine {

// StartResourceLoaderThread.
bool StartQueuedResourceLoading();

// False when nothing is queued. Otherwise starts a run and answers whether the
// thread started; when it can't, the queued groups are loaded on the calling thread
// and the loader-finished signal is given all the same.
bool StartResourceLoaderThread();

// Whether a run is pending or running.
bool IsResourceLoaderBusy();

// Asks a run in progress to stop at its next resource and waits until it has ended.
// The groups it did not reach stay unloaded. Returns at once when idle, and when
// called on the loader thread itself.
void WaitForResourceLoader();
// True while WaitForResourceLoader asks the run to stop: group loads end at their
// next resource.
bool IsResourceLoaderStopping();

// The function that starts the loader thread (Engine::StartThread unless a test put
// another in place; null puts StartThread back).
using ResourceLoaderThreadStarter = bool (*)(ThreadFunction function, void* argument, int priority);
void SetResourceLoaderThreadStarter(ResourceLoaderThreadStarter starter);

}  // namespace Engine
