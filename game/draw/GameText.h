// A text of the string table by its id: null while no table is loaded or for an id it lacks.
// A text that asks for a tap or a drag says instead what the device the player last used does.
#pragma once

#include "framework/AppPlaybook.h"
#include "game/controller/CAIGame.h"

namespace game_text {

// The touch wording's id, then its mouse, keyboard and pad wordings (0: the touch one stays).
struct DeviceWording {
    int touch, mouse, keys, pad;
};

inline constexpr DeviceWording kDeviceWordings[] = {
    {321, 652, 653, 654}, {322, 655, 656, 657}, {360, 658, 659, 660}, {361, 661, 662, 663},
    {452, 664, 665, 666}, {454, 667, 668, 669}, {842, 670, 671, 672}, {1151, 673, 674, 675},
    {755, 676, 677, 678}, {1155, 679, 0, 0},    {508, 680, 0, 0},     {812, 681, 0, 0},
};

inline int ForDevice(int id)
{
    const InputDevice device = LastInputDevice();
    if (device == InputDevice::Touch)
        return id;
    for (const DeviceWording& w : kDeviceWordings) {
        if (w.touch != id)
            continue;
        const int other = device == InputDevice::Mouse ? w.mouse : device == InputDevice::Keys ? w.keys : w.pad;
        return other ? other : id;
    }
    return id;
}

inline wchar_t* Text(int id)
{
    CStringManager* strings = CAIGame::GetStringManager();
    return strings ? strings->GetString(ForDevice(id)) : nullptr;
}

}  // namespace game_text
