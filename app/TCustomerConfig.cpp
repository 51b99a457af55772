/*
 * Reads a customer record on top of the character base's fields and turns its "Requests" text into
 * timed request entries, each optionally weighted by a chance. The game mode's ResolveRequestKind
 * decides which names become entries. The record fails when the base fails, when the list is empty
 * or odd, or when nothing resolves.
 */
#include "app/TCustomerConfig.h"

#include <boost/lexical_cast.hpp>

#include "engine/app/core/StringUtils.h"
#include "engine/scene/Variable.h"

bool TCustomerConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!TCharacterConfig::Load(variable))
        return false;
    variable->GetMemberString("Template", &mTemplate, std::string());
    variable->GetMemberFloat("Patience", &mPatience, 30.0f);
    variable->GetMemberFloat("PatiencePenalty", &mPatiencePenalty, 30.0f);
    variable->GetMemberInt("Color", &mColor, 0);

    std::string list;
    variable->GetMemberString("Requests", &list, std::string());
    if (list.empty())
        return false;
    std::vector<std::string> pieces;
    Engine::Split(list, pieces, ",", true);
    // An odd count leaves a delay without a name: "2,Drink,3" splits into three pieces and fails.
    if (pieces.empty() || pieces.size() % 2 != 0)
        return false;

    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        TRequestConfig entry;
        const std::string& request = pieces[i + 1];
        std::string name = request;
        const std::string::size_type open = request.find('(');
        if (open != std::string::npos) {
            // The chance runs to the piece's last character, which closes it.
            const std::string::size_type end = request.size() - 1;
            // For "Food(0.5)": open is 4 and end is 8, so substr(5, 3) gives "0.5" and the name
            // becomes "Food". For "Food(" end equals open, so an empty string is cast and throws.
            entry.mChance = boost::lexical_cast<float>(end > open ? request.substr(open + 1, end - open - 1) : "");
            name = request.substr(0, open);
        }
        // Even pieces are delays and odd pieces are names, so a delay always comes before its
        // name.
        entry.mDelay = boost::lexical_cast<float>(pieces[i]);
        if (ResolveRequestKind(name, &entry.mKind))
            mRequests.push_back(entry);
    }
    return !mTemplate.empty() && !mRequests.empty();
}
