#pragma once
// The base of everything that raises requests (every character). A request keeps its
// source weakly.

class TRequestSource {
public:
    virtual ~TRequestSource() = default;
};
