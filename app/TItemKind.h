#pragma once
// The 25 item and request kinds of the hotel, numbered 0 ("Luggage") to 24
// ("Sleepwalk"). Requests, luggage, the chest, the cat, rooms and guests name things
// by these numbers; level files name them by the kind's text.

#include <string>

struct TItemKind {
    // Category bits.
    enum ECategory {
        kNone = 0,     // made and finished by the guest and intruder logic
        kLaundry = 1,  // shown and removed differently by rooms
        kCarried = 2,  // carried by the player and handed over
        kAction = 4    // served by an action on the guest itself
    };

    int mKind;
    int mCategory;
    std::string mName;
};

// The row of that kind, or null.
const TItemKind* FindItemKind(int kind);
// Exact, case-sensitive match of the whole name; on success the row's kind goes to
// *kind, otherwise *kind is left as it was.
bool FindItemKindByName(int* kind, const std::string& name);

// The kinds by name, for the code that makes or serves a particular one.
struct EItemKind {
    enum TYPE {
        Luggage = 0, Potion, Drink, Food, Book, Cash, Gift, Perfume, Charm, Laundry, LaundrySpecial,
        Reception, Trap, IgorMess, IgorPool, Cat, Granny, GrannyAnnoy, WakeUp, Elvis, ElvisAnnoy,
        DevilAnnoy, Yeti, Flasher, Sleepwalk
    };
};
