#pragma once
// The base of everything an item can come from: a request, a guest's luggage, the cat
// an intruder leaves. Items keep their source weakly to tell where they came from.

class TItemSource {
public:
    virtual ~TItemSource() = default;
};
