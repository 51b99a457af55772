#pragma once
// One request of a customer record: its kind (an item-kind number), the time value
// the customer hands to the request when it starts it, and the chance that a
// customer made from the record has it. Built by the customer record from its
// "Requests" list.

#include "app/TBaseConfig.h"

class TRequestConfig : public TBaseConfig {
public:
    TRequestConfig() = default;
    TRequestConfig(int kind, float delay, float chance) : mKind(kind), mDelay(delay), mChance(chance) {}
    TRequestConfig(const TRequestConfig&) = default;
    TRequestConfig& operator=(const TRequestConfig&) = default;

    int mKind = -1;
    float mDelay = 0.0f;
    float mChance = 1.0f;
};
