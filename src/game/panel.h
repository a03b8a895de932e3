// The icon panel's variables and its list copy, shared by the panel's two pages (gen_13.cpp:
// the slides, the open, the selection loop, the close, the build and the first set-ups;
// gen_14.cpp: the other command set-ups).
//
// A slot holds a panel id: 0xFFFF empty (the first one ends the list), 0 to 22 a command icon,
// 23 to 25 an entry of `extra_items` (value id - 23), 26 and above an object (id - 26); an
// inventory item n is listed as n + 26. Each slot has a handler, a near offset in the game's
// code segment that the selection loop calls with BX = the slot, SI = 2 x the slot, DS = the
// game's data and ES = `panel_page`; it returns CF = 0 to keep the panel open, CF = 1 to close
// it (AX = 0x8000: without the slide-out).
#pragma once

#include "gm.h"

namespace panel {

// Code-segment words.
inline constexpr u16 kPanelStripSeg = 0xD57E;  // the 320 x 32 strip in video memory, 112-byte rows
inline constexpr u16 kPanelPage = 0xD582;      // the page on display while the panel is open

// Data-segment variables.
inline constexpr u16 kPanelPassCount = 0xB607;   // u8: passes of the selection loop
inline constexpr u16 kPanelOffset = 0xB608;      // 0 top, 0x4980 bottom (row 168)
inline constexpr u16 kHighlightX = 0xB60A;       // the highlighted slot is highlight_x / 32
inline constexpr u16 kPanelHandlers = 0xB60C;    // ten handler offsets
inline constexpr u16 kPanelSlotIds = 0xB620;     // ten panel ids
inline constexpr u16 kInteractionKind = 0xB634;  // the slot of the interaction command chosen
inline constexpr u16 kClickHandler = 0xB636;     // the handler of every slot with an id of 23 or more
inline constexpr u16 kFirstObject = 0xB638;      // the first object of a two-object command; 0xFFFF none
inline constexpr u16 kHighlightDelay = 0xB63A;
inline constexpr u16 kHighlightIndex = 0xB63C;
inline constexpr u16 kHighlightColours = 0xB63E;  // 24 x {red, green, blue}
inline constexpr u16 kCommandHandlers = 0xB686;   // 23 handler offsets by command id
inline constexpr u16 kSelectionMark = 0xBC10;     // a Sprite
inline constexpr u16 kObjectIcons = 0x524E;       // the icon number of object n at + 2n
inline constexpr u16 kInventory = 0x5225;
inline constexpr u16 kExtraItems = 0x5239;
inline constexpr u16 kPlayerStream = 0x2C3B;  // player_object's command stream word
inline constexpr u16 kSlots = 10;
inline constexpr u16 kCommandIds = 23;

// The slot handlers that the panel's own routines install.
inline constexpr u16 kEmptySlotHandler = 0xDE96;
inline constexpr u16 kInventorySwitch = 0xE0C0;

// The list copy of the inventory and extra_items set-ups, up to their fill: the words of the
// list at DS:list, each plus `add`, into the slots (ES = the game's data), up to the first
// 0xFFFF (AX = 0xFFFF, DI at the slot, CX = the slots left) or after ten words (CX = 0).
inline void copy_list_to_slots(u16 game_ds, u16 list, u16 add) {
    using namespace gm;
    ES = game_ds;
    SI = list;
    DI = kPanelSlotIds;
    CX = kSlots;
    for (;;) {
        lodsw();
        cmp16(AX, 0xFFFF);
        if (je()) return;
        AX += add;
        stosw();
        if (!loop()) return;
        POLL();
    }
}

}  // namespace panel
