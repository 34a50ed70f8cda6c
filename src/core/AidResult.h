#pragma once
// What became of an aid the player asked for (undo, shuffle, the different-colour permission, the
// extra bottle, a restart, skip, previous): applied, or refused and why. The interface shows a toast
// for a refusal, and whatever counts the aids counts only the applied ones.

#include <string_view>

namespace decant {

enum class AidResult {
    Applied,
    NoLevel,          // no board (or no generator) is on screen to take it
    NotReady,         // the board is still setting up, or the level is already won
    PourRunning,      // a pour is under way; try again when it has ended
    NothingToUndo,    // no move since the level started (or since the last undo)
    NothingToShuffle, // no bottle holds two layers or more
    AlreadyAdded,     // the extra bottle of this level was added already (or none is offered)
    AlreadyEnabled,   // pouring onto another colour is allowed already
    AtFirstLevel,     // there is no level before this one
    Unavailable,      // the level is not set up for this aid (nothing wired to carry it out)
};

constexpr bool IsApplied(AidResult result) {
    return result == AidResult::Applied;
}

// "Applied", "NothingToUndo", ...: for log lines and for choosing a toast's text.
constexpr std::string_view AidResultName(AidResult result) {
    switch (result) {
    case AidResult::Applied:
        return "Applied";
    case AidResult::NoLevel:
        return "NoLevel";
    case AidResult::NotReady:
        return "NotReady";
    case AidResult::PourRunning:
        return "PourRunning";
    case AidResult::NothingToUndo:
        return "NothingToUndo";
    case AidResult::NothingToShuffle:
        return "NothingToShuffle";
    case AidResult::AlreadyAdded:
        return "AlreadyAdded";
    case AidResult::AlreadyEnabled:
        return "AlreadyEnabled";
    case AidResult::AtFirstLevel:
        return "AtFirstLevel";
    case AidResult::Unavailable:
        return "Unavailable";
    }
    return "Unknown";
}

} // namespace decant
