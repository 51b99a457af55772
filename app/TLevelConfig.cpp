/*
 * Loads one stage from a record: the base values, length, point goals with their expert-mode
 * variants, texts and the customer schedule. The schedule text is split into three parallel lists,
 * one entry per customer. The mode getters pick the hard values when the application reports
 * expert mode.
 */
#include "app/TLevelConfig.h"

#include <boost/lexical_cast.hpp>

#include "app/TApplication.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Variable.h"

bool TLevelConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!TBaseConfig::Load(variable))
        return false;
    variable->GetMemberFloat("Time", &mTime, 180.0f);
    variable->GetMemberFloat("GoalPoints", &mGoalPoints, 5000.0f);
    variable->GetMemberFloat("ExpertPoints", &mExpertPoints, 7000.0f);
    // The hard goals fall back to the normal goals just read, so a record without them gives
    // expert mode the same targets.
    variable->GetMemberFloat("HardGoalPoints", &mHardGoalPoints, mGoalPoints);
    variable->GetMemberFloat("HardExpertPoints", &mHardExpertPoints, mExpertPoints);
    variable->GetMemberFloat("HardPatienceModifier", &mHardPatienceModifier, 0.0f);
    variable->GetMemberString("BriefingText", &mBriefingText, std::string());
    variable->GetMemberString("WinText", &mWinText, std::string());
    variable->GetMemberString("LoseText", &mLoseText, std::string());
    variable->GetMemberString("Cutscene", &mCutscene, std::string());

    std::string schedule;
    variable->GetMemberString("Customers", &schedule, std::string());
    if (schedule.empty())
        return false;
    std::vector<std::string> pieces;
    Engine::Split(schedule, pieces, ",", true);
    // An odd count means some time has no customer after it; the whole load fails rather than
    // pairing the wrong pieces.
    if (pieces.empty() || pieces.size() % 2 != 0)
        return false;

    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        const std::string& customer = pieces[i + 1];
        try {
            const float time = boost::lexical_cast<float>(pieces[i]);
            std::string name = customer;
            int argument = 0;
            const std::string::size_type open = customer.find('(');
            if (open != std::string::npos) {
                // The argument runs to the piece's last character, which closes it.
                const std::string::size_type end = customer.size() - 1;
                // For "ClientZombie(1)", open is 12 and end is 14, so substr(13, 1) gives "1" and
                // the name becomes "ClientZombie". When '(' is the piece's last character the
                // empty text fails the cast and the pair is dropped.
                argument = boost::lexical_cast<int>(end > open ? customer.substr(open + 1, end - open - 1) : "");
                name = customer.substr(0, open);
            }
            // The pushes come only after both casts succeeded, so a failing pair adds nothing to
            // any of the lists.
            mCustomerTimes.push_back(time);
            mCustomerNames.push_back(name);
            mCustomerArgs.push_back(argument);
        } catch (const boost::bad_lexical_cast&) {
            // The pair is left out whole; the three lists stay aligned.
        }
    }
    return true;
}

namespace {

bool IsExpert(const std::shared_ptr<TApplication>& app)
{
    return app && app->IsExpertMode();
}

}  // namespace

float TLevelConfig::GetGoalPoints(const std::shared_ptr<TApplication>& app) const
{
    return GetGoalPoints(IsExpert(app));
}

float TLevelConfig::GetExpertPoints(const std::shared_ptr<TApplication>& app) const
{
    return GetExpertPoints(IsExpert(app));
}

float TLevelConfig::GetPatienceModifier(const std::shared_ptr<TApplication>& app) const
{
    return GetPatienceModifier(IsExpert(app));
}
