#pragma once
// The numbers of one upgrade step ("value=" entries, in order). Records scale their
// behaviour by the first one.

#include <memory>
#include <vector>

#include "app/TSet.h"

class TValueSet : public TSet {
public:
    static std::shared_ptr<TValueSet> Create(const std::vector<float>& values = {});
    virtual void Init(std::shared_ptr<TValueSet> self, const std::vector<float>& values);

    std::vector<float> mValues;
};
