#pragma once
// Where a pooled copy is in its life: fresh from the template, switched on by its user, or switched
// off again and so free for the pool to hand out.

namespace decant {

enum class ObjPoolerStatus {
    DontKnow = 0, // just made, never switched on or off
    Active = 1,
    Inactive = 2, // free: the only status the pool hands out again
};

} // namespace decant
