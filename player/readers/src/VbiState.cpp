/*
 * Gives every caller the same VbiState, built on the first call.
 */
#include "readers/VbiState.h"

VbiState& SharedVbiState() {
    static VbiState state;
    return state;
}
