#pragma once

namespace qw::wordsearch {

// The key commands of the search field and the abbreviation field.

enum class KeyField { Stenokuerzel, Suchfeld };

enum class KeyAction {
    PassOn,        // the field gets the key
    Nothing,       // consumed without an action
    Kontrolle,     // control outline
    Search,        // start a search
    GridUp,
    GridDown,
    MarkWhite,     // a typed character in the search field (the key goes on)
    PreviousHeadword,
    NextHeadword,
    NewEntry,      // new entry if possible, else the check message
    ChangeOrNew,   // change, else new, else the check message
    DeleteEntry,   // delete if possible, else the selection message
    FocusLand,
    FocusRegion,
    FocusSprache,
    ZoomUp,
    ZoomDown,
    ToggleGrundlinien,
    ToggleHilfslinien,
    ToggleKerning,
    ToggleRaster,
    KerningAndRaster,
    ToggleWolke,
    ToggleZufall,
    ToggleStufe1,
    ToggleStufe2,
    ToggleStufe3,
    Bereinigen,
    RautenLoeschen,
};

struct KeyCommand {
    KeyAction action = KeyAction::PassOn;
    bool consumed = false;
    bool operator==(const KeyCommand&) const = default;
};

// Key numbers of the table: Enter 13, Up 38, Down 40, plus 187, minus 189,
// 191 and 222 for the two keys right of the letters, letters and digits as
// their capital characters; 0 for a key without a number.
enum VirtualKey : int {
    VkEnter = 13,
    VkUp = 38,
    VkDown = 40,
    VkPlus = 187,
    VkMinus = 189,
    Vk191 = 191,
    Vk222 = 222,
};

// The table number of a Qt key code, the same on German and US layouts.
int virtualKey(int qtKey);

// What a key does in a field. alt and ctrl are the modifiers (Shift does
// not count); typesCharacter: the key types a character into the field.
KeyCommand keyCommand(KeyField field, int vk, bool alt, bool ctrl, bool typesCharacter);

} // namespace qw::wordsearch
