#include "app/TItemKind.h"

#include <array>

namespace {

// Built on first use, so a lookup from another static initialiser finds it filled.
const std::array<TItemKind, 25>& Table()
{
    static const std::array<TItemKind, 25> table = {{
        {0, 2, "Luggage"},      {1, 2, "Potion"},      {2, 2, "Drink"},        {3, 2, "Food"},
        {4, 2, "Book"},         {5, 4, "Cash"},        {6, 2, "Gift"},         {7, 2, "Perfume"},
        {8, 2, "Charm"},        {9, 1, "Laundry"},     {10, 1, "LaundrySpecial"}, {11, 0, "Reception"},
        {12, 0, "Trap"},        {13, 0, "IgorMess"},   {14, 0, "IgorPool"},    {15, 2, "Cat"},
        {16, 0, "Granny"},      {17, 0, "GrannyAnnoy"}, {18, 4, "WakeUp"},     {19, 4, "Elvis"},
        {20, 0, "ElvisAnnoy"},  {21, 0, "DevilAnnoy"}, {22, 4, "Yeti"},        {23, 4, "Flasher"},
        {24, 0, "Sleepwalk"},
    }};
    return table;
}

// Filled before the entry point, as the program's other constant tables.
[[maybe_unused]] const auto& kTableAtStartUp = Table();

}  // namespace

const TItemKind* FindItemKind(int kind)
{
    for (const TItemKind& row : Table())
        if (row.mKind == kind)
            return &row;
    return nullptr;
}

bool FindItemKindByName(int* kind, const std::string& name)
{
    for (const TItemKind& row : Table())
        if (row.mName == name) {
            *kind = row.mKind;
            return true;
        }
    return false;
}
