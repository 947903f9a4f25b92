// How the 54 frames are counted: 18 cam phases for each of 3 lift settings.
#pragma once

namespace valvetrain {

inline constexpr int kPhases = 18;       // cam positions in one turn, 20 degrees apart
inline constexpr int kLiftSettings = 3;  // groups of kPhases frames, largest valve lift first
inline constexpr int kFrameSlots = kPhases * kLiftSettings;
inline constexpr int kFrameHolders = kFrameSlots;  // Image1 .. Image54, one for each slot

// Slot = phase + 18 * lift setting: the frames of one setting stand together, in phase order.
constexpr int SlotOf(int phase, int lift_setting) { return phase + kPhases * lift_setting; }
constexpr int PhaseOf(int slot) { return slot % kPhases; }
constexpr int LiftSettingOf(int slot) { return slot / kPhases; }

// Holder number N (1..54) holds the picture of slot N - 1.
constexpr int SlotOfHolder(int number) { return number - 1; }
constexpr int HolderOfSlot(int slot) { return slot + 1; }

}  // namespace valvetrain
