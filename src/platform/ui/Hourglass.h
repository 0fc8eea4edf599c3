#pragma once

namespace alv {

// The hourglass pointer as a switch, not a count: SetBusy shows it however
// often it is called, SetNormal restores the normal pointer at once. Without a
// window system both only keep the state.
class Hourglass {
public:
    static void SetBusy();
    static void SetNormal();
    static bool IsBusy();
};

} // namespace alv
