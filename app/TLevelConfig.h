#pragma once
// One stage of a level: its length, point goals (also for expert mode), texts and the
// schedule of arriving customers ("Customers": pairs of arrival time and customer
// record name, the name optionally followed by an integer argument in parentheses,
// for instance "5,ClientVampire,20,ClientZombie(1)").

#include <memory>
#include <string>
#include <vector>

#include "app/TBaseConfig.h"

class TApplication;

class TLevelConfig : public TBaseConfig {
public:
    // Fails without a schedule or with an odd number of schedule pieces; a pair whose
    // time or argument is not a number is left out.
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    // The goals and the patience modifier of the mode being played.
    float GetGoalPoints(bool expertMode) const { return expertMode ? mHardGoalPoints : mGoalPoints; }
    float GetExpertPoints(bool expertMode) const { return expertMode ? mHardExpertPoints : mExpertPoints; }
    float GetPatienceModifier(bool expertMode) const { return expertMode ? mHardPatienceModifier : 0.0f; }
    // The same in the application's mode (expert mode off without an application).
    float GetGoalPoints(const std::shared_ptr<TApplication>& app) const;
    float GetExpertPoints(const std::shared_ptr<TApplication>& app) const;
    float GetPatienceModifier(const std::shared_ptr<TApplication>& app) const;

    float mTime = 180.0f;
    float mGoalPoints = 5000.0f;
    float mExpertPoints = 7000.0f;
    float mHardGoalPoints = 5000.0f;
    float mHardExpertPoints = 7000.0f;
    float mHardPatienceModifier = 0.0f;
    // Entry i of each describes the i-th scheduled customer.
    std::vector<float> mCustomerTimes;
    std::vector<std::string> mCustomerNames;
    std::vector<int> mCustomerArgs;
    std::string mBriefingText;
    std::string mWinText;
    std::string mLoseText;
    std::string mCutscene;
};
