/*
 * Decides what a key press does in the search field or the abbreviation field. virtualKey first
 * reduces a Qt key code to a layout-independent number, and keyCommand then looks that number up
 * in one constant table together with the modifier. The result names an action and says whether
 * the field still gets the key; carrying out the action is left to the caller.
 */
#include "wordsearch/KeyCommands.h"

#include <QtCore/qnamespace.h>

#include <array>

namespace qw::wordsearch {
namespace {

enum class Mod { None, Alt, Ctrl };

// One line of the key table: the key, its modifier, and its action in the
// abbreviation field and in the search field.
struct Line {
    Mod mod;
    int vk;
    KeyAction steno;
    KeyAction such;
};

using A = KeyAction;
constexpr int key(char c) { return int(c); }

// No pair of modifier and key occurs twice, so the order of the lines does not matter. Nothing
// swallows the key, while PassOn leaves it to the field: Ctrl+1 toggles a level in the
// abbreviation field but reaches the search field as an ordinary key.
constexpr std::array kTable = {
    Line{Mod::None, VkEnter, A::Kontrolle, A::Search},
    Line{Mod::None, VkUp, A::GridUp, A::GridUp},
    Line{Mod::None, VkDown, A::GridDown, A::GridDown},
    Line{Mod::Alt, VkUp, A::PreviousHeadword, A::PreviousHeadword},
    Line{Mod::Alt, VkDown, A::NextHeadword, A::NextHeadword},
    Line{Mod::Alt, VkPlus, A::NewEntry, A::PreviousHeadword},
    Line{Mod::Alt, VkMinus, A::Nothing, A::NextHeadword},
    Line{Mod::Alt, key('L'), A::FocusLand, A::Nothing},
    Line{Mod::Alt, key('R'), A::FocusRegion, A::Nothing},
    Line{Mod::Alt, key('S'), A::FocusSprache, A::Nothing},
    Line{Mod::Ctrl, VkUp, A::ZoomUp, A::ZoomUp},
    Line{Mod::Ctrl, VkPlus, A::ZoomUp, A::ZoomUp},
    Line{Mod::Ctrl, VkDown, A::ZoomDown, A::ZoomDown},
    Line{Mod::Ctrl, VkMinus, A::ZoomDown, A::ZoomDown},
    Line{Mod::Ctrl, key('G'), A::ToggleGrundlinien, A::ToggleGrundlinien},
    Line{Mod::Ctrl, key('H'), A::ToggleHilfslinien, A::ToggleHilfslinien},
    Line{Mod::Ctrl, key('K'), A::ToggleKerning, A::ToggleKerning},
    Line{Mod::Ctrl, key('R'), A::ToggleRaster, A::ToggleRaster},
    Line{Mod::Ctrl, Vk222, A::ToggleRaster, A::ToggleRaster},
    Line{Mod::Ctrl, key('7'), A::ToggleRaster, A::PassOn},
    Line{Mod::Ctrl, Vk191, A::KerningAndRaster, A::KerningAndRaster},
    Line{Mod::Ctrl, key('W'), A::ToggleWolke, A::ToggleWolke},
    Line{Mod::Ctrl, key('Z'), A::ToggleZufall, A::PassOn},
    Line{Mod::Ctrl, key('1'), A::ToggleStufe1, A::PassOn},
    Line{Mod::Ctrl, key('2'), A::ToggleStufe2, A::PassOn},
    Line{Mod::Ctrl, key('3'), A::ToggleStufe3, A::PassOn},
    Line{Mod::Ctrl, key('A'), A::Bereinigen, A::PassOn},
    Line{Mod::Ctrl, key('Y'), A::RautenLoeschen, A::PassOn},
    Line{Mod::Ctrl, key('N'), A::NewEntry, A::PassOn},
    Line{Mod::Ctrl, key('S'), A::ChangeOrNew, A::PassOn},
    Line{Mod::Ctrl, key('L'), A::DeleteEntry, A::PassOn},
};

} // namespace

int virtualKey(int k) {
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkEnter;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Down: return VkDown;
    // The plus key: "+" on German keyboards, "=" / "+" on US ones.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    // On German keyboards this is Shift with the plus key, so holding Shift does not change the
    // command; the underscore does the same for minus.
    case Qt::Key_Asterisk: return VkPlus;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VkMinus;
    // Right of the letters: "#'" on German keyboards, "/?" on US ones.
    case Qt::Key_NumberSign:
    case Qt::Key_Slash:
    case Qt::Key_Question: return Vk191;
    // "Ä" on German keyboards, "'" / '"' on US ones.
    case Qt::Key_Adiaeresis:
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return Vk222;
    default: break;
    }
    // Qt numbers these keys by their capital ASCII characters, so they match key('L') and the like
    // unchanged. The 0 returned for other keys matches no line of the table.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    return 0;
}

KeyCommand keyCommand(KeyField field, int vk, bool alt, bool ctrl, bool typesCharacter) {
    // Alt wins when both modifiers are held: Ctrl+Alt+L is looked up as Alt+L.
    const Mod mod = alt ? Mod::Alt : ctrl ? Mod::Ctrl : Mod::None;
    for (const Line& l : kTable) {
        if (l.mod != mod || l.vk != vk) continue;
        const KeyAction a = field == KeyField::Stenokuerzel ? l.steno : l.such;
        return KeyCommand{a, a != KeyAction::PassOn};
    }
    // Alt combinations outside the table are swallowed in both fields, whereas unknown Ctrl
    // combinations fall through to the default and are passed on.
    if (mod == Mod::Alt) return KeyCommand{KeyAction::Nothing, true};
    // Reached only by keys without a table line, so Enter starts a search and is not taken for
    // typed text.
    if (mod == Mod::None && typesCharacter && field == KeyField::Suchfeld) return KeyCommand{KeyAction::MarkWhite, false};
    return KeyCommand{};
}

} // namespace qw::wordsearch
