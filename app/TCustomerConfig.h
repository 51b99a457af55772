#pragma once
// A customer record: the template its character is built from, its patience, colour
// tag and requests. "Requests" holds pairs of a time value and a request name, the
// name optionally followed by its chance in parentheses: "2,Drink,3,Food(0.5)". The
// game mode's record turns names into request kinds; names it does not know are left
// out. A delay or chance that is not a number throws boost::bad_lexical_cast out of
// Load (the configuration loader drops the record).

#include <string>
#include <vector>

#include "app/TCharacterConfig.h"
#include "app/TRequestConfig.h"

class TCustomerConfig : public TCharacterConfig {
public:
    // Fails without a template, without requests, with an odd request list, or when
    // no request name resolves.
    bool Load(std::shared_ptr<Engine::Variable> variable) override;
    virtual bool ResolveRequestKind(const std::string& name, int* kind) = 0;

    std::string mTemplate;
    float mPatience = 30.0f;
    float mPatiencePenalty = 30.0f;
    int mColor = 0;
    std::vector<TRequestConfig> mRequests;
};
