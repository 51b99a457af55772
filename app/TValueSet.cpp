/*
 * Create makes a shared value set, then Init passes that set its own pointer through SetSelf and
 * copies the step's numbers.
 */
#include "app/TValueSet.h"

std::shared_ptr<TValueSet> TValueSet::Create(const std::vector<float>& values)
{
    auto set = std::make_shared<TValueSet>();
    // Init runs after make_shared because the set's own shared pointer only exists once
    // make_shared has returned.
    set->Init(set, values);
    return set;
}

void TValueSet::Init(std::shared_ptr<TValueSet> self, const std::vector<float>& values)
{
    SetSelf(self);
    mValues = values;
}
